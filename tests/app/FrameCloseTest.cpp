#include "support/AppTest.h"

#include "common/app/Planner.h"
#include "common/db/DatabaseCopy.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/WorkScreen.h"
#include "datamanagement/Register.h"
#include "gifts/Register.h"
#include "guests/Register.h"
#include "shell/Screens.h"
#include "shell/Startup.h"
#include "shell/frmVazaroz.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <memory>

// Closing the frame window with a work screen open: the screen unloads through its own
// unload while the database is still open, then the main screen unloads and ends.
class FrameClose : public AppTest {
protected:
    FrameClose()
    {
        static const bool once = (registerGuestsScreens(), registerGiftsScreens(), registerDatamanagementScreens(), true);
        (void)once;
        installShippedDatabase();
    }
    ~FrameClose() override
    {
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::setCopyFaultHook({});
    }

    frmVazaroz* openInFrame(const QString& screen)
    {
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        frmVazaroz* main = openMain();
        joinFrame(*frame, *main);
        EXPECT_NE(shell::openScreen(screen), nullptr);
        return main;
    }
    // Counts the whole copies into the backup slot from here on.
    void countCopies()
    {
        db::setCopyFaultHook([this](db::CopyStep step, int) {
            if (step == db::CopyStep::Rename)
                ++copies;
            return true;
        });
    }

    std::unique_ptr<ui::FrameWindow> frame;
    int copies = 0;
};

TEST_F(FrameClose, TheGiftsScreenStoresEveryPlaceBeforeTheProgramEnds)
{
    addGroup(1, "חתן", "חברים");
    addGuest("אבן", 1, "חתן", "חברים", 2);
    addGuest("גל", 1, "חתן", "חברים", 2);
    direct().Execute("UPDATE Guests SET Arrived = 2, \"Sum\" = 400, Avrg = 200, Place = 0, Place2 = 0, Place3 = 0 "
                     "WHERE Name = 'אבן'");
    direct().Execute("UPDATE Guests SET Arrived = 2, \"Sum\" = 200, Avrg = 100, Place = 0, Place2 = 0, Place3 = 0 "
                     "WHERE Name = 'גל'");
    openInFrame("frmGifts");
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(shell::currentScreen(), nullptr);
    QStringList places;
    for (const auto& r : direct().Rows("SELECT Name, Place, Place2, Place3 FROM Guests ORDER BY Name"))
        places << r[0].toString() + " " + r[1].toString() + r[2].toString() + r[3].toString();
    EXPECT_EQ(places, (QStringList{"אבן 111", "גל 222"}));
    // The backup slot holds the places the unload stored.
    db::Connection slot;
    slot.OpenFile(dataFile("Vazaroz2.mdb"));
    EXPECT_EQ(slot.ScalarNumber("SELECT Place FROM Guests WHERE Name = 'גל'"), 2);
}

TEST_F(FrameClose, TheImportScreenCopiesIntoTheSlotAndThenTheFrameDoes)
{
    frmVazaroz* main = openInFrame("frmCopy");
    countCopies();
    EXPECT_TRUE(frame->close());
    // The import screen's reopen with its copy, then the frame's own exit copy.
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(main->planner().isOpen());
    EXPECT_TRUE(frame->area()->subWindowList().isEmpty());
}
