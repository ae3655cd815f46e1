// The check boxes and options of the other screens act the same when a screen reader
// toggles them through the accessibility interface as when they are clicked.
#include "support/Accessible.h"
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/ui/FrameWindow.h"
#include "guests/Register.h"
#include "guests/frmAdd.h"
#include "seating/frmList.h"
#include "shell/Screens.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

void registerGuestListScreens();

class AccessibleToggle : public AppTest {
protected:
    AccessibleToggle()
    {
        // The fixture is built anew for each test, but the comma expression in this static
        // registers the screens once per process.
        static const bool once = (registerGuestsScreens(), registerGuestListScreens(), true);
        (void)once;
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
    }
    ~AccessibleToggle() override
    {
        // The frame is a member and so outlives this body: the screen is unloaded while its window
        // still stands.
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        // Unloading may only queue a deletion with deleteLater, and no event loop runs between
        // tests to carry it out, so it is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<ui::FrameWindow> frame;
};

TEST_F(AccessibleToggle, GuestListSentBoxes)
{
    addGroup(1, "משפחה", "קרובים");
    addGuest("אבי", 1, "משפחה", "קרובים", 4);
    addGuest("בתיה", 1, "משפחה", "קרובים", 2);
    direct().Execute("UPDATE Guests SET Sent = -1 WHERE Name = 'אבי'");
    openMain();
    auto* list = qobject_cast<frmList*>(shell::openScreen("frmList"));
    ASSERT_NE(list, nullptr);
    // The two boxes exclude each other: checking one disables the other. The second toggle clears
    // chkSent again, without which chkNotSent would stay disabled and the third could not work.
    ASSERT_TRUE(drive::accessibleToggle(list->chkSent));
    EXPECT_TRUE(list->chkSent->isChecked());
    EXPECT_FALSE(list->chkNotSent->isEnabled());
    ASSERT_TRUE(drive::accessibleToggle(list->chkSent));
    EXPECT_TRUE(list->chkNotSent->isEnabled());
    ASSERT_TRUE(drive::accessibleToggle(list->chkNotSent));
    EXPECT_FALSE(list->chkSent->isEnabled());
}

TEST_F(AccessibleToggle, GroupsEditorOptions)
{
    addGroup(1, "חתן", "חברים");
    openMain();
    ASSERT_NE(shell::openScreen("frmAdd"), nullptr);
    // The handler must be in place before the click on cmdTypes at the end of the test, since that
    // click brings up the dialog.
    modal.expect([&](QDialog* d) {
        auto* opIndex = d->findChild<QRadioButton*>("opIndex");
        auto* opGroups = d->findChild<QRadioButton*>("opGroups");
        ASSERT_TRUE(opIndex && opGroups);
        ASSERT_TRUE(drive::accessibleToggle(opIndex));
        EXPECT_TRUE(opIndex->isChecked());
        EXPECT_TRUE(d->findChild<QPushButton*>("cmdUpdateIndex")->isVisibleTo(d));
        // Taking the texts also empties the list, so each later count of 1 stands for one new
        // prompt and not a running total.
        EXPECT_EQ(prompt.takeTexts().size(), 1);
        ASSERT_TRUE(drive::accessibleToggle(opGroups));
        EXPECT_TRUE(opGroups->isChecked());
        EXPECT_FALSE(opIndex->isChecked());
        EXPECT_TRUE(d->findChild<QPushButton*>("cmdUpdate")->isVisibleTo(d));
        EXPECT_FALSE(d->findChild<QPushButton*>("cmdUpdateIndex")->isVisibleTo(d));
        EXPECT_EQ(prompt.takeTexts().size(), 1);
        // A click on the option already set keeps it set, as before.
        drive::click(opGroups);
        EXPECT_TRUE(opGroups->isChecked());
        EXPECT_EQ(prompt.takeTexts().size(), 1);
        // Closes the dialog so that the click that opened it can return.
        d->reject();
    });
    drive::click(shell::currentScreen(), "cmdTypes");
}
