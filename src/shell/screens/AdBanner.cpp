/*
 * Shows the banners in turn and opens the link of the current one when it is clicked. Each timer
 * tick that may rotate counts iFileIndex down, reads that number's link file and then its picture
 * from the data folder, and goes back to the top after banner 1. Mouse events of the picture label
 * come in through an event filter and act on the link last read. The number of banners and the
 * period belong to the planner; without a planner nothing rotates.
 */
#include "shell/screens/AdBanner.h"
#include "shell/screens/Pictures.h"

#include "common/ui/ScreenBuilder.h"

#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "common/app/Planner.h"
#include "shell/screens/Items.h"
#include "shell/screens/Screens.h"

#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>

AdBanner::AdBanner(QWidget* parent, bool mainScreen)
    : QFrame(parent), Ad1(new QLabel(this)), Timer1(new QTimer(this)), m_mainScreen(mainScreen)
{
    setObjectName("Frame6");
    setFrameShape(QFrame::NoFrame);
    setFixedSize(ui::pixelsOf(14535), ui::pixelsOf(2775));
    Ad1->setObjectName("Ad1");
    // Its place before the first picture.
    ui::ScreenBuilder(this).place(Ad1, {4800, 120, 1200, 735});
    // Without tracking, Qt sends move events only while a button is held down, and the cursor
    // would not follow a link change under a resting hand.
    Ad1->setMouseTracking(true);
    Ad1->installEventFilter(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &AdBanner::Timer1_Timer);
    Timer1->start();
}

int AdBanner::numberOfFiles() const
{
    const app::Planner* planner = shell::mainPlanner();
    return planner ? planner->lNumOfFiles : 0;
}

void AdBanner::start()
{
    // One above the highest banner, because a tick counts down before it shows: with 3 banners the
    // index starts at 4 and the first tick shows 3.
    iFileIndex = numberOfFiles() + 1;
    const app::Planner* planner = shell::mainPlanner();
    setPeriod(planner ? planner->iPeriod : 0);
}

void AdBanner::setPeriod(int milliseconds)
{
    // A period of 0 stops the rotation.
    if (milliseconds <= 0) {
        Timer1->stop();
        return;
    }
    Timer1->setInterval(milliseconds);
    // Needed besides the new interval, since an earlier period of 0 may have stopped the timer.
    Timer1->start();
}

void AdBanner::Timer1_Timer()
{
    const int n0 = numberOfFiles();
    if (n0 == 0)
        return;
    if (m_mainScreen) {
        const app::Planner* planner = shell::mainPlanner();
        // Leaving before the countdown means that no banner number is used up while the download
        // is still running.
        if (!planner || !planner->bPicturesLoaded)
            return;
    }
    iFileIndex -= 1;
    const int n = iFileIndex;
    // UpdateLink reads iFileIndex, so it must come after the countdown and before the index is
    // reset below.
    UpdateLink();
    QPixmap picture;
    if (!shell::loadPicture(picture, os::DataFolder::file(QStringLiteral("Ad%1.gif").arg(n))))
        shell::loadPicture(picture, os::DataFolder::file(QStringLiteral("Ad%1.jpg").arg(n)));
    if (!picture.isNull()) {
        Ad1->setPixmap(picture);
        // The label takes the picture's size, so that the clickable area is the picture itself. If
        // neither file loads, the previous picture stays.
        Ad1->resize(picture.size());
    }
    // With 3 banners the ticks show 3, 2, 1, and after 1 the index returns to 4. An index that has
    // dropped below 1 is brought back the same way.
    if (n <= 1)
        iFileIndex = numberOfFiles() + 1;
}

void AdBanner::UpdateLink()
{
    // A missing, unreadable or empty file leaves the link of the banner shown before.
    const QString path = os::DataFolder::file(QStringLiteral("Ad%1.txt").arg(iFileIndex));
    QFile f(path);
    if (!shell::isRegularFile(path) || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.read(802); // no more than a link file may hold
    if (bytes.isEmpty())
        return;
    // A file holding nothing but a byte-order mark decodes to no items; value(0) then gives an
    // empty link.
    sLink = shell::readItems(shell::decodeText(bytes), 1).value(0);
}

static bool hasLink(const QString& link)
{
    // A link file can hold the word empty, in lower case, to say that its banner has no link.
    return !link.isEmpty() && link != "empty";
}

void AdBanner::Ad1_Click()
{
    if (hasLink(sLink))
        os::Desktop::openWebAddress(sLink); // only http and https addresses are opened
}

// The link cursor from a .cur file, with the hot spot the file gives.
static QCursor linkCursor(const QString& path)
{
    QFile f(path);
    if (!shell::isRegularFile(path) || !f.open(QIODevice::ReadOnly))
        return QCursor(Qt::PointingHandCursor);
    const QByteArray bytes = f.read(1024 * 1024);
    QPixmap picture;
    if (!picture.loadFromData(bytes, "CUR") && !picture.loadFromData(bytes))
        return QCursor(Qt::PointingHandCursor);
    int x = 0, y = 0;
    // A cursor file has a 6-byte header, whose type 2 means cursor, and 16-byte entries, hence the
    // 22 bytes needed. The first entry's hot spot is at offsets 10 and 12, low byte first: bytes 5
    // and 0 give 5.
    if (bytes.size() >= 22 && bytes[2] == 2) { // a cursor file: the first entry's hot spot
        x = quint8(bytes[10]) | quint8(bytes[11]) << 8;
        y = quint8(bytes[12]) | quint8(bytes[13]) << 8;
    }
    // Keeps the hot spot inside the picture: 40 on a picture 32 wide becomes 31.
    return QCursor(picture, std::min(x, picture.width() - 1), std::min(y, picture.height() - 1));
}

void AdBanner::Ad1_MouseMove()
{
    if (!hasLink(sLink)) {
        Ad1->unsetCursor();
        return;
    }
    // Read again at every move, as the pictures and links are.
    Ad1->setCursor(linkCursor(os::DataFolder::file("harrow.cur")));
}

bool AdBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ad1) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Ad1_Click();
        else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            Ad1_MouseMove();
    }
    // The event is passed on after it has been acted on, so the label still gets it.
    return QFrame::eventFilter(watched, event);
}
