#include "support/AppTest.h"

#include "common/os/Desktop.h"
#include "common/ui/PlatformFamily.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <QVBoxLayout>

class PlatformFamilyTest : public AppTest {};

TEST_F(PlatformFamilyTest, ThreeFamiliesAndTheirBlanks)
{
    EXPECT_EQ(ui::GetWindowsVersion(), "Windows NT ");
    {
        os::PlatformFamilyOverride family(os::PlatformFamily::Windows9x);
        EXPECT_EQ(ui::GetWindowsVersion(), "Windows 95/98");
    }
    EXPECT_EQ(ui::GetWindowsVersion(), "Windows NT ");
    EXPECT_NE(ui::GetWindowsVersion(), "Windows NT");
    EXPECT_TRUE(prompt.take().empty());
}

// The reminder frame shows exactly while the box is ticked, however the box changed.
TEST_F(PlatformFamilyTest, ReminderFrameFollowsTheBox)
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* box = new QCheckBox(&screen);
    box->setFixedSize(box->sizeHint());
    auto* frame = new QGroupBox("זמן התזכורת", &screen);
    layout->addWidget(box);
    layout->addWidget(frame);
    screen.show();
    ui::followReminderBox(box, frame);
    EXPECT_FALSE(frame->isVisibleTo(&screen));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(frame->isVisibleTo(&screen));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(frame->isVisibleTo(&screen));

    // A press released off the box toggles nothing, and the frame stays as the box is.
    QTest::mousePress(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(frame->isVisibleTo(&screen), box->isChecked());

    box->setChecked(true); // as a screen shows a pending reminder
    EXPECT_TRUE(frame->isVisibleTo(&screen));

    // Where the family offers no reminder, the frame never shows.
    QCheckBox box2(&screen);
    QGroupBox frame2(&screen);
    box2.setChecked(true);
    ui::followReminderBox(&box2, &frame2, false);
    EXPECT_FALSE(frame2.isVisibleTo(&screen));
    box2.setChecked(false);
    box2.setChecked(true);
    EXPECT_FALSE(frame2.isVisibleTo(&screen));
}
