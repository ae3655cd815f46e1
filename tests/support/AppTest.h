#pragma once
#include "common/db/Connection.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class frmVazaroz;

// A fresh data folder, registry store and documents folder for each test, a scripted
// prompt and modal script (an unexpected box or dialog fails the test), a recording
// desktop opener, and a program end that does not end the test process.
class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;
    void TearDown() override;

    QString dataFolder() const { return m_home.path(); }
    QString dataFile(const QString& name) const { return m_home.path() + "/" + name; }
    QString documentsFolder() const { return m_docs.path(); }
    // Puts the shipped empty database in the data folder.
    void installShippedDatabase();
    // Makes the main screen and opens the database through it. In AppMain.cpp, which only the
    // test programs that link the shell have (the tests of src/common link no shell).
    frmVazaroz* openMain();
    // A connection of the test's own to the database, for setting up and checking rows.
    db::Connection& direct();
    // Adds a guest row straight into the database.
    void addGuest(const QString& name, double index, const QString& first, const QString& second,
                  double number, const QVariant& final = {}, const QVariant& notknown = {},
                  double table = 0, double table2 = 0);
    void addGroup(double index, const QString& first, const QString& second);

    ui::Prompt::Script prompt;
    ui::ModalScript modal;
    QList<QUrl> opened;   // addresses given to the desktop opener
    int programEnds = 0;  // times the program would have ended

private:
    friend struct AppMainPart;
    // The shell's part of the set-up (the program's end counted, not done), put in place by
    // AppMain.cpp where the program links the shell.
    static void (*&shellSetUp())(AppTest&);

    QTemporaryDir m_home, m_config, m_docs;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<db::Connection> m_direct;
};
