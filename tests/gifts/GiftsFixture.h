/*
 * Gives the gift tests a fresh shipped database, registered screens and short helpers for working
 * the gifts screen through its controls. Helpers that write or read rows use the direct
 * connection, so a check sees what was really stored and not what a box shows. A test adds its
 * rows first, then opens the screen, then clicks and types. Prompts, opened documents and modal
 * dialogs are recorded by the base fixture.
 */
#pragma once
#include "support/AppTest.h"
#include "support/DocxInspect.h"
#include "support/Driver.h"

#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "gifts/Register.h"
#include "gifts/frmGifts.h"
#include "guests/Register.h"
#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// The gifts screen opened from the main screen inside the frame, driven through its
// controls; rows set up and checked straight in the database.
class GiftsTest : public AppTest {
protected:
    GiftsTest()
    {
        // A function-local static runs the registrations once per process, while the database is
        // installed anew for each test.
        static const bool once = (registerGuestsScreens(), registerGiftsScreens(), shell::registerHelpScreens(), true);
        (void)once;
        installShippedDatabase();
    }
    ~GiftsTest() override
    {
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        // Deferred deletions normally wait for an event loop, so they are forced through here,
        // while the frame member still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmGifts* openGifts()
    {
        // The frame has to exist before any screen is opened into it.
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        openMain();
        screen = qobject_cast<frmGifts*>(shell::openScreen("frmGifts"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // A family with its gift columns as stored.
    void giver(const QString& name, double index, const QString& first, const QString& second, const QVariant& arrived,
               const QVariant& sum, const QVariant& gift = QString(), const QVariant& avrg = {}, const QVariant& final = {})
    {
        addGuest(name, index, first, second, 1, final);
        // Rows are matched by name alone, so names must be unique within a test.
        direct().Execute("UPDATE Guests SET Arrived = ?, \"Sum\" = ?, Gift = ?, Avrg = ? WHERE Name = ?",
                         {arrived, sum, gift, avrg, name});
    }
    QVariant stored(const QString& name, const QString& column)
    {
        // The column is quoted because names such as Sum and Index mean something in SQL. A
        // missing row and a stored null both come back as a null value.
        const auto rows = direct().Rows(QString("SELECT \"%1\" FROM Guests WHERE Name = ?").arg(column), {name});
        return rows.empty() ? QVariant() : rows.front()[0];
    }
    QVariantList typesRow(double index)
    {
        const auto rows = direct().Rows("SELECT Arrived, \"Sum\", Avrg FROM Types WHERE \"Index\" = ?", {index});
        return rows.empty() ? QVariantList() : QVariantList{rows.front()[0], rows.front()[1], rows.front()[2]};
    }

    void click(const QString& button) { drive::click(screen, button); }
    void type(const QString& box, const QString& text) { drive::type(screen, box, text); }
    QString text(const QString& box)
    {
        // Works for combo boxes and line edits only.
        QWidget* w = drive::find(screen, box);
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        return qobject_cast<QLineEdit*>(w)->text();
    }
    QString sharedName()
    {
        // Reads the guest under the main screen's cursor; past either end the name is empty.
        auto& rs = frmVazaroz::instance()->rs();
        return rs.EOF_() || rs.BOF() ? QString() : rs.text("Name");
    }
    // The warnings shown since the last call.
    QStringList warnings() { return prompt.takeTexts(); }
    // Queues the answer, so call it before the action that prompts.
    void answerRate(const QString& rate) { prompt.answerInput(rate); }

    // The document the last report wrote.
    inspect::Document lastDocument()
    {
        EXPECT_FALSE(opened.isEmpty());
        return opened.isEmpty() ? inspect::Document{} : inspect::read(opened.back().toLocalFile());
    }

    std::unique_ptr<ui::FrameWindow> frame;
    // Set by openGifts and not owned; click, type and text need it.
    frmGifts* screen = nullptr;
};
