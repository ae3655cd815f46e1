/*
 * Runs the startup download against a local web site and checks what lands in the data folder, on
 * the main screen and in the site's list of requests. params.txt comes first and gives a start
 * page, a base address, a number of banners and a rotation period; then come the pictures, each as
 * .jpg and failing that as .gif, and after them the link files. start() prepares the folder and
 * opens the main screen, and activate() sets the chain off and waits for its end. A completed
 * chain clears bFirst and takes the cover away, while one stopped by a picture leaves both for the
 * next activation.
 */
#include "common/net/Download.h"
#include "common/net/LocalSite.h"
#include "shell/StartupChain.h"
#include "support/AppTest.h"
#include "support/SmallDisk.h"

#include "shell/AdBanner.h"
#include "shell/frmDetails.h"
#include "shell/frmVazaroz.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using shelltest::waitUntil;

class DownloadChain : public AppTest {
protected:
    // Puts an accepted agreement and complete details in place, so that neither the agreement
    // prompt nor the details dialog comes between the test and the chain. The address of
    // params.txt is set before the main screen is opened.
    frmVazaroz* start()
    {
        QFile agree(dataFile("agree.txt"));
        agree.open(QIODevice::WriteOnly);
        agree.write("agree");
        agree.close();
        QFile config(dataFile("config.txt"));
        config.open(QIODevice::WriteOnly);
        config.write("דנה,יוסי,1/1/2099,,\r\n");
        config.close();
        qputenv("VAZAROZ_PARAMS_URL", (site.base() + "/params.txt").toUtf8());
        return openMain();
    }
    // Activates the main screen and waits until the chain has ended one way or another.
    void activate(frmVazaroz* main)
    {
        // Form_Activate() returns while the downloads are still under way, hence the wait. If it
        // times out, the assertion fails the test but leaves only this helper: the caller's next
        // lines still run.
        main->Form_Activate();
        ASSERT_TRUE(waitUntil([&] { return !main->chainRunning(); }));
    }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one;
    // an empty link file is a valid result of the chain.
    QByteArray file(const QString& name) const
    {
        QFile f(dataFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& name) const { return QFile::exists(dataFile(name)); }
    void params(const QByteArray& text) { site.put("/params.txt", text); }
    // Asks for both signs, the cover and the disabled button. isVisibleTo(main) answers for the
    // cover itself, so it holds even when the main screen has not been shown.
    bool covered(frmVazaroz* main) const
    {
        return main->Cover->isVisibleTo(main) && !main->findChild<QPushButton*>("Command2")->isEnabled();
    }

    LocalSite site;
};

TEST_F(DownloadChain, CompleteChainSavesEveryFileAndUncovers)
{
    // No start page, a quoted base address that carries a folder, two banners and a period of
    // 3000. The files are then asked for under /b.
    params(",\"" + site.base().toUtf8() + "/b\",2,3000\r\n");
    site.put("/b/ad1.jpg", "JPEG-1");
    site.put("/b/ad2.gif", "GIF-2"); // its .jpg is a 404
    site.put("/b/ad1.txt", "http://example.com/one");
    // ad2.txt is a 404: no link for banner 2
    QFile old(dataFile("ad2.jpg"));
    // A leftover of the other kind: once banner 2 arrives as a .gif, this .jpg has to be gone, or
    // the banner would have two pictures.
    old.open(QIODevice::WriteOnly);
    old.write("an earlier run");
    old.close();

    auto* main = start();
    EXPECT_TRUE(covered(main));
    activate(main);

    EXPECT_FALSE(main->bFirst);
    EXPECT_TRUE(main->bPicturesLoaded);
    EXPECT_FALSE(covered(main));
    EXPECT_EQ(main->lNumOfFiles, 2);
    EXPECT_EQ(main->iPeriod, 3000);
    // Ends one past the last banner: 3 for two banners.
    EXPECT_EQ(main->iFileIndex, 3);
    EXPECT_EQ(main->banner->iFileIndex, 3);
    EXPECT_EQ(main->banner->Timer1->interval(), 3000);
    // The maximum is two steps per banner and two more, 2 * 2 + 2 = 6. The value is 5: one for
    // params.txt, two for pictures and two for links. The second try for banner 2 as a .gif adds
    // no step.
    EXPECT_EQ(main->Prog1->maximum(), 6);
    EXPECT_EQ(main->Prog1->value(), 5);
    EXPECT_EQ(file("ad1.jpg"), "JPEG-1");
    EXPECT_EQ(file("ad2.gif"), "GIF-2");
    EXPECT_FALSE(exists("ad2.jpg")); // exactly one picture per banner
    EXPECT_EQ(file("ad1.txt"), "http://example.com/one");
    EXPECT_EQ(file("ad2.txt"), "empty");
    EXPECT_EQ(site.requests, (QStringList{"/params.txt", "/b/ad1.jpg", "/b/ad2.jpg", "/b/ad2.gif", "/b/ad1.txt",
                                          "/b/ad2.txt"}));
    EXPECT_TRUE(opened.isEmpty()); // no start page
    EXPECT_FALSE(main->details()); // config.txt holds details

    // A later activation fetches nothing: no request is started, nor a chain.
    site.requests.clear();
    main->Form_Activate();
    EXPECT_FALSE(main->Inet1->busy());
    EXPECT_FALSE(main->chainRunning());
    EXPECT_TRUE(site.requests.isEmpty());
}

TEST_F(DownloadChain, MissingParametersFileIsTheOfflineStop)
{
    // Nothing has been put on the site, so the request for params.txt gets a 404.
    auto* main = start();
    activate(main);
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "יש להתחבר לאינטרנט לצורך הפעלת התוכנה");
    EXPECT_EQ(calls[0].title, "Velunor");
    EXPECT_EQ(calls[0].icon, ui::Icon::None);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(exists("Vazaroz2.mdb")); // ends without the backup copy
}

TEST_F(DownloadChain, PictureWithoutUsableLengthIsAskedForAsGif)
{
    // The items are also taken without quotes and without a line end.
    params("," + site.base().toUtf8() + ",1,0");
    // The picture is there but comes without a length, and that counts as not having it: the .gif
    // is asked for next.
    site.put("/ad1.jpg", "JPEG", LocalSite::Reply::None);
    site.put("/ad1.gif", "GIF");
    site.put("/ad1.txt", "");
    auto* main = start();
    activate(main);
    EXPECT_FALSE(main->bFirst);
    EXPECT_EQ(file("ad1.gif"), "GIF");
    EXPECT_FALSE(exists("ad1.jpg"));
    EXPECT_EQ(file("ad1.txt"), ""); // an empty link answer leaves an empty link file
    EXPECT_FALSE(main->banner->Timer1->isActive()); // a period of 0: no rotation
}

TEST_F(DownloadChain, FailingGifStopsTheChainUntilTheNextActivation)
{
    params("," + site.base().toUtf8() + ",1,1000");
    // Both forms of the picture fail, and there is no third to try. The chain ends without asking
    // for the link file, as the list of requests below shows.
    site.put("/ad1.jpg", "JPEG", LocalSite::Reply::Zero);
    site.put("/ad1.gif", "GIF", LocalSite::Reply::Garbage);
    site.put("/ad1.txt", "http://example.com");
    auto* main = start();
    activate(main);
    EXPECT_TRUE(main->bFirst);
    EXPECT_FALSE(main->bPicturesLoaded);
    EXPECT_TRUE(covered(main));
    EXPECT_EQ(site.requests, (QStringList{"/params.txt", "/ad1.jpg", "/ad1.gif"}));
    EXPECT_FALSE(exists("ad1.gif"));
    EXPECT_TRUE(prompt.calls().empty()); // no message

    // The next activation starts again from params.txt.
    site.put("/ad1.gif", "GIF");
    // Emptied so that first() below is the first request of the second run.
    site.requests.clear();
    activate(main);
    EXPECT_FALSE(main->bFirst);
    EXPECT_EQ(site.requests.first(), "/params.txt");
    // The first run had already moved the bar; a restart may not push it past its end.
    EXPECT_LE(main->Prog1->value(), main->Prog1->maximum());
}

TEST_F(DownloadChain, LinkAnswersTooLongOrRefused)
{
    params("," + site.base().toUtf8() + ",3,1000");
    for (int n = 1; n <= 3; ++n)
        site.put(QStringLiteral("/ad%1.jpg").arg(n), "J");
    // The two sides of the limit: a link of 801 bytes is kept as it is, one of 802 is replaced by
    // "empty".
    site.put("/ad1.txt", QByteArray(801, 'a'));
    site.put("/ad2.txt", QByteArray(802, 'b'));
    // The error page is short enough to pass for a link, so it has to be refused by its status.
    LocalSite::Reply error;
    error.status = 500;
    error.body = "server error page";
    site.put("/ad3.txt", error);
    auto* main = start();
    activate(main);
    EXPECT_FALSE(main->bFirst);
    EXPECT_EQ(file("ad1.txt"), QByteArray(801, 'a'));
    EXPECT_EQ(file("ad2.txt"), "empty");
    EXPECT_EQ(file("ad3.txt"), "empty");
}

// The scheme is compared without regard to case, so HTTPS in capitals opens. A file address and a
// bare program name open nothing, and the chain still completes.
TEST_F(DownloadChain, StartPageOpenedOnlyWhenItIsAWebAddress)
{
    struct Case {
        QByteArray page;
        bool opens;
    } cases[] = {{"http://example.com/start", true}, {"HTTPS://example.com/", true}, {"file:///etc/passwd", false},
                 {"calc.exe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        opened.clear();
        params(c.page + "," + site.base().toUtf8() + ",0,100\n");
        auto* main = start();
        activate(main);
        EXPECT_FALSE(main->bFirst);
        // With no banners the sum is 2 * 0 + 2 = 2, and params.txt is the one step made.
        EXPECT_EQ(main->Prog1->maximum(), 2);
        EXPECT_EQ(main->Prog1->value(), 1);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(opened[0].toString().toLower(), QString(c.page).toLower());
        }
    }
}

TEST_F(DownloadChain, ParametersThatCannotBeReadAreReportedAndTheChainGoesOn)
{
    // The number of banners is read before the period, and what was read before a bad item stays:
    // with the period 99999 the 3 has already been taken, while a number that is not one leaves 0.
    struct Case {
        QByteArray text;
        QString message;
        int files;
    } cases[] = {
        {"http://example.com/x,base", "הקובץ " + dataFile("params.txt") + " קצר מדי: חסרים בו פרטים", 0},
        {",b,3,99999", "הערך \"99999\" בקובץ " + dataFile("params.txt") + " מחוץ לתחום", 3},
        {",b,הרבה,1", "הערך \"הרבה\" בקובץ " + dataFile("params.txt") + " אינו מספר", 0},
        {",b,0,-5", "הערך \"-5\" בקובץ " + dataFile("params.txt") + " מחוץ לתחום", 0},
        {",b,99999999,1", "", 32766}, // fits but out of range: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        opened.clear();
        params(c.text);
        auto* main = start();
        // activate() is not used here, because it would fail the test on a timeout. The base
        // address "b" leads nowhere and one row asks for 32766 files, so whether the chain has
        // ended after the wait is not checked.
        main->Form_Activate();
        waitUntil([&] { return !main->chainRunning(); }, 3000);
        const QStringList shown = prompt.takeTexts();
        if (c.message.isEmpty())
            EXPECT_TRUE(shown.isEmpty());
        else
            EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_EQ(main->lNumOfFiles, c.files);
        Q_UNUSED(main);
    }
}

TEST_F(DownloadChain, HelperCompletesTheChainFromTheSampleSite)
{
    // start() is left out: the helper has to bring a newly opened main screen to the end of the
    // chain by itself.
    auto* main = openMain();
    ASSERT_TRUE(shelltest::completeStartupChain(main));
    EXPECT_EQ(main->lNumOfFiles, 3);
    EXPECT_TRUE(exists("ad1.jpg"));
    // Banner 3 is saved as a .gif and has no .jpg beside it.
    EXPECT_TRUE(exists("ad3.gif"));
    EXPECT_FALSE(exists("ad3.jpg"));
    EXPECT_TRUE(file("ad2.txt").startsWith("http://127.0.0.1:"));
    // config.txt was empty: the details dialog opens at the end of the chain.
    ASSERT_TRUE(main->details());
    EXPECT_TRUE(main->details()->isVisible());
    // Loading it shows that the saved bytes are a picture, which the file's existence does not.
    EXPECT_TRUE(QPixmap(dataFile("ad3.gif")).width() > 0);
}

TEST_F(DownloadChain, AnActivationWhileTheChainRunsStartsNothing)
{
    params("," + site.base().toUtf8() + ",1,100");
    site.put("/ad1.jpg", "J");
    site.put("/ad1.txt", "x");
    auto* main = start();
    main->Form_Activate();
    ASSERT_TRUE(main->chainRunning());
    // No event loop runs between the two calls, so the first chain is still waiting for its answer
    // here.
    main->Form_Activate();
    ASSERT_TRUE(waitUntil([&] { return !main->chainRunning(); }));
    EXPECT_FALSE(main->bFirst);
    EXPECT_EQ(site.requests.count("/params.txt"), 1);
    // params.txt, one picture and one link: a second chain would have asked for more.
    EXPECT_EQ(site.requests.size(), 3);
}

// A data folder that cannot take params.txt is not being offline.
TEST_F(DownloadChain, AFullOrReadOnlyFolderIsNamedNotTakenForOffline)
{
    // A valid file with no banners, so the one thing that can go wrong is saving it.
    params(",b,0,0\r\n");
    for (bool readOnly : {false, true}) {
        SmallDisk disk(64);
        if (!disk.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        auto* main = start();
        // start() wrote these two into the ordinary data folder. They must reach the small disk
        // before it is filled or made read-only, or the activation would find no agreement there.
        for (const char* name : {"agree.txt", "config.txt"})
            ASSERT_TRUE(QFile::copy(dataFile(name), disk.path() + "/" + name));
        if (readOnly)
            ASSERT_TRUE(disk.makeReadOnly());
        else
            disk.fill();
        qputenv("VAZAROZ_HOME", disk.path().toLocal8Bit());
        activate(main);
        qputenv("VAZAROZ_HOME", dataFolder().toLocal8Bit());
        const auto calls = prompt.take();
        ASSERT_EQ(calls.size(), 1u) << readOnly << prompt.unexpected().join("|").toStdString();
        EXPECT_TRUE(calls[0].text.contains(disk.path() + "/params.txt")) << calls[0].text.toStdString();
        EXPECT_TRUE(calls[0].text.contains(readOnly ? "התיקייה מוגנת מפני כתיבה" : "אין מקום פנוי בדיסק"))
            << calls[0].text.toStdString();
        EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
        // The count runs on over both passes: 1 after the full disk, 2 after the read-only one.
        // The message differs from the offline one, but the program ends all the same.
        EXPECT_EQ(programEnds, readOnly ? 2 : 1);
    }
}

// Each downloaded file has a cap (the README states them): nothing past it is saved.
TEST_F(DownloadChain, FilesPastTheirCapsAreRefused)
{
    // A complete and valid line by itself. The 64 * 1024 blanks added to it below make the answer
    // too long, and it is then treated as if none had come.
    QByteArray huge = "," + site.base().toUtf8() + ",1,0\r\n";
    params(huge + QByteArray(64 * 1024, ' '));
    auto* main = start();
    activate(main);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"יש להתחבר לאינטרנט לצורך הפעלת התוכנה"});
    EXPECT_FALSE(exists("params.txt"));

    // A picture past its cap is asked for as a .gif; one past it too ends the chain.
    params(huge);
    // The .jpg is refused at exactly 4 * 1024 * 1024 bytes. The .gif is one byte longer and comes
    // without a length, so its size shows only in the bytes received.
    site.put("/ad1.jpg", QByteArray(4 * 1024 * 1024, 'j'));
    site.put("/ad1.gif", QByteArray(4 * 1024 * 1024 + 1, 'g'), LocalSite::Reply::None);
    // The same main screen is used again; with bFirst set, the activation starts the chain once
    // more.
    main->bFirst = true;
    activate(main);
    EXPECT_FALSE(exists("ad1.jpg"));
    EXPECT_FALSE(exists("ad1.gif"));
    EXPECT_TRUE(main->bFirst);
    EXPECT_EQ(site.requests.mid(site.requests.size() - 2), (QStringList{"/ad1.jpg", "/ad1.gif"}));
}
