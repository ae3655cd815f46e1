/*
 * Sets up what the preparations tests share: a clock fixed at 8:30 on 1 March 2025, a recording
 * scheduler, and a screen opened inside a frame window. Tests put rows into the database directly,
 * call open(), drive the screen, then read the rows back. The click, type, pick and control
 * helpers act on the screen opened last, so open() has to come before them.
 */
#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"
#include "support/TitlePicture.h"

#include "common/db/Recordset.h"
#include "common/os/Clock.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "preparations/Register.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>

// The expenses and meetings screens opened from the main screen inside the frame, driven
// through their controls, against the recording scheduler; rows checked in the database.
class PreparationsTest : public AppTest {
protected:
    // Without the recording scheduler, the screens make their tasks through at.
    explicit PreparationsTest(bool recording = true)
    {
        if (recording)
            m_fake.emplace();
        // A fixture is constructed for each test, while a function's static is initialized once,
        // so the screens are registered a single time per run.
        static const bool once = (registerPreparationsScreens(), true);
        (void)once;
        // This is "today" for the screens. The tests' expected dates and the 8:30 in the pickers
        // rest on it.
        os::Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(8, 30)));
    }
    ~PreparationsTest() override
    {
        // The screen goes first, then the report dialogs, which can outlive it. Members are
        // destroyed only after this body, so the recording scheduler and the frame are still there
        // while the screens close.
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSelect3" || w->objectName() == "frmSelect4")
                w->close();
        // Runs the deletions that closing has put off. No event loop is running here to do it, and
        // widgets left over would be found by the next test's search of the top-level windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        os::Clock::clearFixed();
    }

    // The frame and the main screen are made on the first call only; later calls open further
    // screens in the same frame. If the screen isn't of the asked class, the test is marked failed
    // and both the result and the screen member are null.
    template <class Screen>
    Screen* open(const QString& name)
    {
        if (!frame) {
            frame = std::make_unique<ui::FrameWindow>();
            frame->show();
            openMain();
        }
        auto* s = qobject_cast<Screen*>(shell::openScreen(name));
        EXPECT_NE(s, nullptr);
        screen = s;
        return s;
    }

    void addOffer(const QString& type, int index, const QString& name, const QVariant& price = {},
                  bool chosen = false, const QString& phone1 = {})
    {
        // An empty phone is stored as NULL, not as an empty text, and so is a price that isn't
        // given.
        direct().Execute("INSERT INTO Expenses (Type, \"Index\", Name, Price, Chosen, Phone1) VALUES (?, ?, ?, ?, ?, ?)",
                         {type, index, name, price, chosen, phone1.isEmpty() ? QVariant() : QVariant(phone1)});
    }
    void addMeeting(const QString& name, const QString& day, const QString& hour, const QString& type = "צלם",
                    bool accomplished = false)
    {
        direct().Execute("INSERT INTO Meetings (Type, Name, \"Date\", \"Hour\", Accomplished) VALUES (?, ?, ?, ?, ?)",
                         {type, name, day, hour, accomplished});
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return direct().Scalar(sql, params); }

    void click(const QString& button) { drive::click(screen, button); }
    void type(const QString& box, const QString& text) { drive::type(screen, box, text); }
    void pick(const QString& list, const QString& entry) { drive::pick(screen, list, entry); }
    template <class W = QLineEdit>
    W* control(const QString& name) { return drive::find<W>(screen, name); }
    QString text(const QString& box)
    {
        QWidget* w = control<QWidget>(box);
        // A list with nothing chosen reads as an empty string. A control that isn't a list has to
        // be a line edit, since it is used as one without a check.
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentIndex() >= 0 ? c->currentText() : QString();
        return qobject_cast<QLineEdit*>(w)->text();
    }
    bool enabled(const QString& name) { return control<QWidget>(name)->isEnabled(); }

    // Only for tests built with recording on. Otherwise m_fake is empty and must not be
    // dereferenced.
    scheduler::FakeScheduler& fake() { return *m_fake; }

    std::optional<scheduler::FakeScheduler> m_fake;
    std::unique_ptr<ui::FrameWindow> frame;
    QWidget* screen = nullptr;
};
