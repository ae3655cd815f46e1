/*
 * Runs the program from its start to its close against a local site. The site address, the
 * database and the details are put in place before startMainProgram, because the first activation
 * uses them later, from the event loop.
 */
#include "common/net/LocalSite.h"
#include "shell/StartupChain.h"
#include "support/AppTest.h"

#include "common/ui/FrameWindow.h"
#include "shell/Startup.h"
#include "shell/frmVazaroz.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

class Startup : public AppTest {};

TEST_F(Startup, ShowsTheMainScreenInTheFrameAndClosingTheFrameKeepsABackup)
{
    LocalSite site;
    site.put("/params.txt", ("," + site.base() + ",0,0").toUtf8());
    qputenv("VAZAROZ_PARAMS_URL", (site.base() + "/params.txt").toUtf8());
    installShippedDatabase();
    QFile config(dataFile("config.txt"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("דנה,יוסי,1/1/2099,,\r\n");
    config.close();

    ASSERT_EQ(startMainProgram(), -1);
    ui::FrameWindow* frame = ui::FrameWindow::instance();
    frmVazaroz* main = frmVazaroz::instance();
    ASSERT_TRUE(frame && main);
    EXPECT_EQ(frame->objectName(), "mdiMain");
    EXPECT_EQ(frame->windowTitle(), ""); // empty until the details are read
    ASSERT_TRUE(frame->windowOf(main));
    EXPECT_TRUE(frame->windowOf(main)->isMaximized());

    // The first activation runs from the event loop: the agreement, then the details.
    prompt.answer(ui::Answer::Yes);
    // The answer is queued beforehand because the question is asked while this wait handles
    // events.
    ASSERT_TRUE(shelltest::waitUntil([&] { return !main->bFirst; }));
    EXPECT_EQ(prompt.take().size(), 1u);
    EXPECT_EQ(frame->windowTitle(), "Velunor - החתונה של דנה ויוסי");

    frame->close();
    EXPECT_EQ(programEnds, 1);
    // Nothing earlier in the test makes this file, so finding it shows that closing the frame
    // wrote the copy.
    EXPECT_TRUE(QFile::exists(dataFile("Vazaroz2.mdb")));
    // Deleting the frame takes the main screen with it, so instance() is null afterwards.
    delete frame;
    EXPECT_EQ(frmVazaroz::instance(), nullptr);
}
