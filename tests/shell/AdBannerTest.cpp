/*
 * Checks how a banner cycles through the numbered pictures and links in the data folder. start()
 * sets the index one above the number of banners; Timer1_Timer() moves it one down, wraps to the
 * highest number and loads that banner's picture and link. The tests call the tick directly
 * instead of waiting for the timer. The number, the period and the download flag belong to the
 * main screen's planner, so setting them through main reaches the banners.
 */
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/os/Shipped.h"
#include "shell/AdBanner.h"
#include "shell/frmVazaroz.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

class AdBannerTest : public AppTest {
protected:
    void SetUp() override
    {
        main = openMain();
        main->lNumOfFiles = 3;
        main->iPeriod = 1000;
        for (int n = 1; n <= 3; ++n)
            jpeg(n, n * 10);
    }
    // The width marks the picture: SetUp makes each one n * 10 wide, so a shown width of 20 means
    // banner 2.
    void jpeg(int n, int width)
    {
        QImage img(width, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(dataFile(QStringLiteral("ad%1.jpg").arg(n)), "JPG"));
    }
    // The file is closed on return, so the next tick reads the full content.
    void text(const QString& name, const QByteArray& content)
    {
        QFile f(dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    int shownWidth(AdBanner& b) const { return b.Ad1->pixmap().isNull() ? 0 : b.Ad1->pixmap().width(); }

    frmVazaroz* main = nullptr;
};

TEST_F(AdBannerTest, WorkScreenBannerCountsDownAndStartsAgain)
{
    AdBanner banner(nullptr);
    banner.start();
    EXPECT_EQ(banner.iFileIndex, 4);
    EXPECT_EQ(banner.Timer1->interval(), 1000);
    EXPECT_TRUE(banner.Timer1->isActive());
    EXPECT_EQ(shownWidth(banner), 0); // empty until the first tick
    QList<int> shown;
    for (int i = 0; i < 4; ++i) {
        banner.Timer1_Timer();
        shown << shownWidth(banner);
    }
    // From 4 the ticks go to 3, 2 and 1, then back to 3.
    EXPECT_EQ(shown, (QList<int>{30, 20, 10, 30}));
    EXPECT_EQ(banner.Ad1->size(), QSize(30, 8)); // sized to its picture

    // Loaded again, the count starts again at N.
    banner.start();
    banner.Timer1_Timer();
    EXPECT_EQ(banner.iFileIndex, 3);
}

TEST_F(AdBannerTest, GifBeforeJpegAndAMissingPictureKeepsTheOldOne)
{
    os::initShippedResources();
    // ad3.jpg from SetUp stays in place, so a width of 480 instead of 30 shows that the .gif wins.
    ASSERT_TRUE(QFile::copy(":/shipped/sample-site/ad3.gif", dataFile("ad3.gif")));
    QFile::remove(dataFile("ad2.jpg"));
    AdBanner banner(nullptr);
    banner.start();
    banner.Timer1_Timer();
    EXPECT_EQ(shownWidth(banner), 480); // the .gif of banner 3
    banner.Timer1_Timer();              // banner 2 has no picture
    EXPECT_EQ(shownWidth(banner), 480);
    // The index moves on even though banner 2 had nothing to show.
    EXPECT_EQ(banner.iFileIndex, 2);
}

TEST_F(AdBannerTest, LinksCursorAndClicks)
{
    // Only the quoted address becomes the link; what follows the comma is dropped.
    text("ad3.txt", "\"http://shop.example/3\",more");
    text("ad2.txt", ""); // empty: banner 3's link stays
    text("ad1.txt", "empty");
    AdBanner banner(nullptr);
    banner.show();
    banner.start();

    banner.Timer1_Timer();
    EXPECT_EQ(banner.sLink, "http://shop.example/3");
    banner.Ad1_MouseMove();
    EXPECT_EQ(banner.Ad1->cursor().shape(), Qt::BitmapCursor); // from harrow.cur
    drive::clickOn(banner.Ad1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "http://shop.example/3");

    banner.Timer1_Timer();
    EXPECT_EQ(banner.sLink, "http://shop.example/3");

    // The word empty in ad1.txt marks a banner without a link: a plain arrow, and a click opens
    // nothing.
    banner.Timer1_Timer();
    EXPECT_EQ(banner.sLink, "empty");
    banner.Ad1_MouseMove();
    EXPECT_EQ(banner.Ad1->cursor().shape(), Qt::ArrowCursor);
    drive::clickOn(banner.Ad1);
    EXPECT_EQ(opened.size(), 1);

    // A link that is not a web address shows the cursor but opens nothing.
    text("ad3.txt", "file:///etc/passwd");
    // The index wraps from 1 to 3 here and ad3.txt is read afresh, so the new content counts.
    banner.Timer1_Timer();
    banner.Ad1_MouseMove();
    EXPECT_EQ(banner.Ad1->cursor().shape(), Qt::BitmapCursor);
    drive::clickOn(banner.Ad1);
    EXPECT_EQ(opened.size(), 1);
}

// With 0 banners start() sets the index to 0 + 1 = 1, and a tick leaves it there.
TEST_F(AdBannerTest, NoBannersOrNoPeriodMeansNoRotation)
{
    main->lNumOfFiles = 0;
    AdBanner none(nullptr);
    none.start();
    none.Timer1_Timer();
    EXPECT_EQ(none.iFileIndex, 1);
    EXPECT_EQ(shownWidth(none), 0);

    main->lNumOfFiles = 3;
    for (int period : {0, -5}) {
        main->iPeriod = period;
        AdBanner still(nullptr);
        still.start();
        EXPECT_FALSE(still.Timer1->isActive()) << period;
    }
}

// The flag holds back the main screen's own banner; those made with nullptr in the other tests
// rotate while it is still false.
TEST_F(AdBannerTest, MainScreenBannerWaitsForTheDownload)
{
    AdBanner& banner = *main->banner;
    ASSERT_FALSE(main->bPicturesLoaded);
    banner.iFileIndex = 4;
    banner.Timer1_Timer();
    EXPECT_EQ(banner.iFileIndex, 4);
    EXPECT_EQ(shownWidth(banner), 0);
    main->bPicturesLoaded = true;
    banner.Timer1_Timer();
    EXPECT_EQ(banner.iFileIndex, 3);
    EXPECT_EQ(shownWidth(banner), 30);

    // What the banner goes by is the planner's: the main screen's members are views onto it.
    main->planner().bPicturesLoaded = false;
    EXPECT_FALSE(main->bPicturesLoaded);
    banner.Timer1_Timer();
    EXPECT_EQ(banner.iFileIndex, 3);
    main->planner().bPicturesLoaded = true;
    main->planner().lNumOfFiles = 2;
    main->planner().iPeriod = 700;
    AdBanner work(nullptr);
    work.start();
    // Two banners now, so the index starts at 2 + 1 = 3.
    EXPECT_EQ(work.iFileIndex, 3);
    EXPECT_EQ(work.Timer1->interval(), 700);
}
