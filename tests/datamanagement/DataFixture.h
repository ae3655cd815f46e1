#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/db/DatabaseCopy.h"
#include "common/os/WholeFile.h"
#include "common/scheduler/FakeScheduler.h"
#include "datamanagement/Register.h"
#include "shell/StartupChain.h"
#include "shell/frmVazaroz.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

// The main screen with its details and database, a recording scheduler, and a diskette
// folder of the test's own (not made until a test makes it).
class DataFixture : public AppTest {
public:
    using AppTest::addGuest;
    using AppTest::dataFile;
    using AppTest::dataFolder;
    using AppTest::direct;
    using AppTest::modal;
    using AppTest::programEnds;
    using AppTest::prompt;

    DataFixture()
    {
        static const bool once = (registerDatamanagementScreens(), true);
        (void)once;
        qputenv("VAZAROZ_DISKETTE", stick().toLocal8Bit());
        write(dataFile("agree.txt"), "agree");
        write(dataFile("config.txt"), "דנה,יוסי,1/1/2099,,\r\n");
    }
    ~DataFixture() override
    {
        qunsetenv("VAZAROZ_DISKETTE");
    }

    QString stick() const { return m_stick.path() + "/A"; }
    QString stickFile(const QString& name) const { return stick() + "/" + name; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    frmVazaroz* start()
    {
        main = openMain();
        main->show();
        // The chain's cover would hide the buttons.
        EXPECT_TRUE(shelltest::completeStartupChain(main));
        return main;
    }

    // A meeting with a reminder, in the database the connection holds.
    static void addReminder(db::Connection& cn, const QString& name, const QString& day, const QString& hour)
    {
        cn.Execute("INSERT INTO Meetings (\"Type\", \"Name\", \"Date\", \"Hour\", \"Reminder\", \"RemDate\", \"RemHour\") "
                   "VALUES ('צלם', ?, ?, '09:00', 1, ?, ?)",
                   {name, day, day, hour});
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)", {name, day, hour});
    }
    // A reminder of the live database, with its task in place.
    void liveReminder(const QString& name, const QString& day, const QString& hour)
    {
        addReminder(direct(), name, day, hour);
        scheduler::FakeScheduler::TaskRecord r;
        r.day = QDate::fromString(day, Qt::ISODate);
        r.time = QTime::fromString(hour, "HH:mm");
        fake.addTask(name, r);
    }
    // A copy of the live database as it is now, at `path`, changed by `change`.
    void copyOfLive(const QString& path, const std::function<void(db::Connection&)>& change = {})
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), path), "");
        if (change) {
            db::Connection cn;
            cn.OpenFile(path);
            change(cn);
        }
    }

    // The tasks as name -> "day time".
    std::map<QString, QString> tasks() const
    {
        std::map<QString, QString> out;
        for (const auto& [name, r] : fake.tasks())
            out[name] = r.day.toString(Qt::ISODate) + " " + r.time.toString("HH:mm");
        return out;
    }
    int calls(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : fake.calls())
            n += c.startsWith(prefix);
        return n;
    }
    double count(const QString& table) { return direct().ScalarNumber("SELECT count(*) FROM \"" + table + "\""); }
    QStringList temporaries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(os::temporaryPrefix());
    }

    // Opens a dialog through the main screen's button and clicks its buttons in turn.
    void press(const char* mainButton, QStringList dialogButtons)
    {
        modal.expect([this, dialogButtons](QDialog* d) {
            opened = d->objectName();
            for (const QString& b : dialogButtons)
                if (d->isVisible())
                    drive::click(d, b);
            d->reject();
        });
        drive::click(main->findChild<QPushButton*>(mainButton));
    }

    QStringList guestNames()
    {
        QStringList names;
        for (const db::Row& r : direct().Rows("SELECT Name FROM Guests ORDER BY Name"))
            names << r[0].toString();
        return names;
    }

    scheduler::FakeScheduler fake;
    frmVazaroz* main = nullptr;
    QString opened; // the object name of the dialog the last press opened
    QTemporaryDir m_stick;
};
