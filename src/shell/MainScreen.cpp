// The main screen's face: its controls, the activation, the couple's details, the start-up
// download chain and the button handlers. The database side is in frmVazaroz.cpp.
#include "common/db/DatabaseCopy.h"
#include "common/Text.h"
#include "common/db/Error.h"
#include "common/reminders/PromptVoice.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/ScreenBuilder.h"
#include "common/net/Download.h"
#include "common/os/Clock.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "common/os/WholeFile.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Prompt.h"
#include "shell/AdBanner.h"
#include "shell/Items.h"
#include "shell/Pictures.h"
#include "shell/Screens.h"
#include "shell/frmDetails.h"
#include "shell/frmVazaroz.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

namespace {

const char* kAgreement =
    "END-USER LICENSE AGREEMENT FOR Velunor\r\r"
    "This software is protected by copyright laws and international copyright treaties, as well as "
    "other intellectual property laws and treaties.\r\r"
    "NO WARRANTY. To the maximum extent permitted by applicable law, the software is provided \"as is\", "
    "without warranty of any kind, either express or implied. You use the software at your own risk.\r\r"
    "NO LIABILITY FOR DAMAGES. To the maximum extent permitted by applicable law, in no event shall the "
    "supplier of the software be liable for any special, incidental, indirect or consequential damages "
    "whatsoever, whatever their cause, arising out of the use of or inability to use the software.\r\r"
    "Do you accept all the terms of this agreement?";

// A button whose caption wraps onto a second line when it is too long for one.
class WrapButton : public QPushButton {
public:
    // The wrapsText property marks the button as one that draws its own caption; paintEvent below
    // does that work.
    explicit WrapButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent)
    {
        setProperty("wrapsText", true);
    }

protected:
    // The style draws the button with an emptied caption, and the caption is then painted over it
    // with word wrap. Leaving the text in the option would draw it twice, once on a single line.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        // Since the caption is not drawn by the style, its greyed look has to be chosen here:
        // without the Disabled group, a button disabled by setCovered would keep the colour of a
        // live one.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

QPushButton* button(const ui::ScreenBuilder& sb, const char* name, const QString& caption, const ui::Twips& at)
{
    return sb.make<WrapButton>(name, at, caption);
}

// Gives the frame its large title font; a frame that wants another one sets it after this call, as
// Frame5 does.
QGroupBox* frame(const ui::ScreenBuilder& sb, const char* name, const QString& caption, const ui::Twips& at)
{
    auto* f = sb.frame(name, caption, at);
    f->setFont(ui::Fonts::david(15.75));
    return f;
}

// The picture shown until the couple choose their own: two rings.
QPixmap builtInPicture()
{
    // 313 by 209 pixels is the 4695 by 3135 twips of Picture1 at 15 twips a pixel, so the rings
    // are not stretched there by setScaledContents.
    QPixmap pm(313, 209);
    pm.fill(QColor(250, 240, 230));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(212, 175, 55), 10));
    p.drawEllipse(QPointF(128, 104), 52, 52);
    p.drawEllipse(QPointF(185, 104), 52, 52);
    // The gold pen, 10 wide at radius 52, covers radii 47 to 57; the white pen, 3 wide at radius
    // 47, then lies along the inner edge as a shine. Drawn in the other order, the gold would
    // cover half of it.
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.drawEllipse(QPointF(128, 104), 47, 47);
    p.drawEllipse(QPointF(185, 104), 47, 47);
    return pm;
}

// Inet1_Done compares sFileName with a path built here to tell the parameters from a picture, so
// both sides must keep coming from this function.
QString programFolderFile(const QString& name) { return os::DataFolder::path() + "/" + name; }

// What is read of config.txt: a file of this many bytes at most, a detail of this many
// characters at most (a longer one is cut, with a warning).
constexpr qint64 kConfigFileCap = 64 * 1024;
// The test is for more than this, so a detail of exactly 1024 characters passes whole and one of
// 1025 is cut.
constexpr int kConfigItemCap = 1024;
// What is read of any of our small text files.
constexpr qint64 kTextFileCap = 1024 * 1024;

// The messages of a file whose contents cannot be used; each names the file.
QString pastEnd(const QString& file) { return QStringLiteral("הקובץ %1 קצר מדי: חסרים בו פרטים").arg(file); }
// Both values go in through one arg call, so a "%1" inside the item itself is shown as it is and
// not replaced. The same holds for outOfRange.
QString notNumber(const QString& file, const QString& item)
{
    return QStringLiteral("הערך \"%2\" בקובץ %1 אינו מספר").arg(file, item);
}
QString outOfRange(const QString& file, const QString& item)
{
    return QStringLiteral("הערך \"%2\" בקובץ %1 מחוץ לתחום").arg(file, item);
}

// Creates a file when it is missing and returns its bytes, at most cap of them; *cut says
// whether there were more.
QByteArray readOrCreate(const QString& path, qint64 cap = kTextFileCap, bool* cut = nullptr)
{
    // A file just created comes back as empty bytes, the same as one that exists with nothing in
    // it. The callers rely on this: empty means "not filled in yet" and is no error.
    QFile f(path);
    if (!f.exists()) {
        // Append keeps the contents of a file that another program makes between the exists test
        // and this open; WriteOnly alone would empty it.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw ShellError{QStringLiteral("לא ניתן ליצור את הקובץ %1 (%2)").arg(path, common::ltrRun(f.errorString()))};
        f.close();
    }
    // A FIFO or a device in its place would block the start.
    if (!shell::isRegularFile(path))
        throw ShellError{QStringLiteral("%1 אינו קובץ רגיל").arg(path)};
    // The test for a regular file has to stay before this open, because opening a FIFO for reading
    // can itself wait without end.
    if (!f.open(QIODevice::ReadOnly))
        throw ShellError{QStringLiteral("לא ניתן לקרוא את הקובץ %1 (%2)").arg(path, common::ltrRun(f.errorString()))};
    // One byte beyond the cap is asked for, to tell a full file from a longer one. With a cap of
    // 65536, a file of 65536 bytes gives cut = false, while a longer one gives 65537 bytes, is
    // trimmed back and gives cut = true.
    QByteArray bytes = f.read(cap + 1);
    if (cut)
        *cut = bytes.size() > cap;
    if (bytes.size() > cap)
        bytes.truncate(cap);
    return bytes;
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    // Turns the false result into a ShellError carrying the writer's own text, so callers can
    // handle reading and writing failures in one catch.
    QString error;
    if (!os::writeWholeFile(path, bytes, &error))
        throw ShellError(error);
}

// A whole number read from an item of a file, within the range of its variable.
qint64 wholeNumber(const QString& item, qint64 low, qint64 high, const QString& file)
{
    bool ok = false;
    const QString t = item.trimmed();
    const qint64 v = t.toLongLong(&ok);
    if (!ok) {
        // A number that does not fit in 64 bits is still a number that does not fit.
        bool isNumber = false;
        // The double is read just to choose the message: "99999999999999999999" fails toLongLong
        // but reads as a double, so it is reported as out of range, while "abc" fails both and is
        // reported as not a number.
        t.toDouble(&isNumber);
        throw ShellError{isNumber ? outOfRange(file, t) : notNumber(file, t)};
    }
    // Both ends belong to the range, so low and high themselves are accepted.
    if (v < low || v > high)
        throw ShellError{outOfRange(file, t)};
    return v;
}
} // namespace

// Builds the controls in twips and connects them last. The order matters in several places: the
// frames exist before the table of buttons that points to them, the cover is made after what it
// hides, and m_covered is filled before setCovered walks it.
void frmVazaroz::buildScreen()
{
    using ui::Twips;
    namespace Fonts = ui::Fonts;
    namespace Colours = ui::Colours;
    setLayoutDirection(Qt::RightToLeft);
    Colours::background(this, Colours::mainBack);
    // At 15 twips a pixel this is a 1024 by 768 screen less 24 and 72 pixels, so 1000 by 696.
    setMinimumSize(ui::pixelsOf(15360) - 24, ui::pixelsOf(11520) - 72);
    ui::ScreenBuilder sb(this);

    auto* cmdHelp = button(sb, "cmdHelp", "עזרה", {120, 0, 1335, 495});
    cmdHelp->setFont(Fonts::sansSerif(9.75, true));
    auto* cmdHebrew = button(sb, "cmdHebrew", "If You Can't see Hebrew", {1680, 0, 2415, 495});
    auto* Command4 = button(sb, "Command4", "יציאה מהתוכנה", {14040, 0, 1095, 615});
    Command4->setFont(Fonts::sansSerif(9.75, true));
    for (QPushButton* b : {cmdHelp, cmdHebrew, Command4}) {
        Colours::set(b, QPalette::Button, Colours::salmon);
        b->setAutoFillBackground(true);
    }

    // At the right edge, read from the right: the title is Hebrew even though it begins in Latin.
    auto* Label7 = sb.label("Label7", " Velunor - התוכנה שתארגן לכם את החתונה    גרסה 3.01", {5160, 240, 8655, 375},
                            Qt::AlignLeading | Qt::AlignVCenter);
    Label7->setFont(Fonts::david(18));

    lblTitle = sb.label("lblTitle", "החתונה ", {2280, 600, 10695, 855}, Qt::AlignCenter);
    lblTitle->setFont(Fonts::frankRuehl(48));
    Colours::set(lblTitle, QPalette::WindowText, Colours::orange);

    lblDays = sb.label("lblDays", "נותרו עוד ", {2040, 1560, 11175, 735}, Qt::AlignCenter);
    lblDays->setFont(Fonts::frankRuehl(44.25));
    Colours::set(lblDays, QPalette::WindowText, Colours::orange);

    auto* Frame3 = frame(sb, "Frame3", "ניהול הנתונים", {1800, 2520, 2295, 2175});
    auto* Frame2 = frame(sb, "Frame2", "הכנות לחתונה", {4200, 2520, 2295, 2175});
    auto* Frame4 = frame(sb, "Frame4", "הצגת הנתונים", {6600, 2520, 2295, 2175});
    auto* Frame1 = frame(sb, "Frame1", "ארגון וסידור האורחים", {9000, 2520, 4335, 2175});

    // One row for each button that opens another screen. left and top are twips inside the row's
    // frame, screen is the name handed to shell, and dialog chooses between runDialog and
    // openScreen. Another such button needs just another row.
    struct Opens {
        QGroupBox* frame;
        const char* name;
        const char* caption;
        int left, top;
        const char* screen;
        bool dialog;
    };
    const Opens opens[] = {
        {Frame1, "Command2", "עידכון אורחים", 2280, 360, "frmAdd", false},
        {Frame1, "cmdCopy", "יבוא טבלאות", 2280, 1200, "frmCopy", false},
        {Frame1, "cmdTable2", "סידור שולחנות", 240, 360, "frmTables2", false},
        {Frame1, "cmdGifts", "עידכון מתנות", 240, 1200, "frmGifts", false},
        {Frame2, "cmdExpenses", "הוצאות", 240, 360, "frmExpenses", false},
        {Frame2, "cmdMeetings", "פגישות", 240, 1200, "frmMeetings", false},
        {Frame3, "cmdExport", "יבוא/יצוא נתונים", 240, 360, "frmExport", true},
        {Frame3, "cmdBackup", "גיבוי/שיחזור נתונים", 240, 1200, "frmBackup", true},
        {Frame4, "cmdList", "רשימות האורחים", 240, 360, "frmList", false},
        {Frame4, "Command1", "יצירת דו\"חות", 240, 1200, "frmSelect", false},
    };
    for (const Opens& o : opens) {
        auto* b = button(sb.inside(o.frame), o.name, o.caption, {o.left, o.top, 1815, 735});
        b->setFont(Fonts::sansSerif(8.25));
        // Copied into a QString that the lambda captures by value: the row o is local to this
        // function and is gone by the time of a click.
        const QString screen = o.screen;
        if (o.dialog)
            connect(b, &QPushButton::clicked, this, [this, screen] { shell::runDialog(screen, this); });
        else
            connect(b, &QPushButton::clicked, this, [this, screen] { shell::openScreen(screen, this); });
    }

    // Its toggled signal is connected at the end of this function. Connected here,
    // setChecked(true) would run Check1_Click before frDetails has been made.
    Check1 = sb.check("Check1", "הצג סיכום נתונים", {3840, 4920, 1755, 375});
    Check1->setFont(Fonts::david(9.75));
    Check1->setChecked(true);

    frDetails = sb.make<QFrame>("frDetails", {1800, 5280, 3855, 3015});
    frDetails->setFrameShape(QFrame::Box);
    const ui::ScreenBuilder details = sb.inside(frDetails);
    auto* header = details.label("lblSummary", " :סיכום נתונים", {120, 90, 3615, 390}, Qt::AlignRight | Qt::AlignVCenter);
    header->setFont(Fonts::david(14.25));
    details.make<QFrame>(nullptr, {120, 510, 3615, 60})->setFrameShape(QFrame::HLine);
    // box holds the address of a member pointer, so the loop can both create the edit and store it
    // in that member for the rest of the class.
    struct Row {
        const char* caption;
        QLineEdit** box;
        const char* name;
        bool shekels;
    };
    const Row rows[] = {
        {": מספר המוזמנים", &txtNumber, "txtNumber", false},
        {" : מספר האורחים שהגיעו", &txtArrived, "txtArrived", false},
        {": סה\"כ מתנות", &txtGifts, "txtGifts", true},
        {": סה\"כ הוצאות", &txtExpenses, "txtExpenses", true},
    };
    // The four rows start at 690, 1245, 1800 and 2355; the last caption ends at 2805, inside the
    // 3015 of the frame. A fifth row would start at 2910 and end below it.
    int top = 690;
    for (const Row& r : rows) {
        details.label(nullptr, r.caption, {1380, top, 2355, 450}, Qt::AlignRight | Qt::AlignVCenter)->setFont(Fonts::david(12));
        auto* box = details.edit(r.name, {510, top + 45, 840, 360});
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Zero stands in the read-only box until another routine writes a total into it.
        box->setText("0");
        *r.box = box;
        if (r.shekels)
            details.label(nullptr, "ש\"ח", {90, top, 390, 450});
        top += 555;
    }

    Picture1 = sb.make<QLabel>("Picture1", {6120, 5160, 4695, 3135});
    Picture1->setScaledContents(true);
    Picture1->setPixmap(builtInPicture());

    auto* cmdDetails = button(sb, "cmdDetails", "עידכון פרטים", {11280, 5880, 1815, 735});
    cmdDetails->setFont(Fonts::sansSerif(8.25));

    auto* Frame5 = frame(sb, "Frame5", "שדרוג התוכנה", {11160, 6840, 2055, 1335});
    // Replaces the larger font that the frame helper has just set.
    Frame5->setFont(Fonts::sansSerif(8.25));
    auto* cmdUpgradePrev = button(sb.inside(Frame5), "cmdUpgradePrev", "שדרוג מגרסה קודמת", {120, 300, 1815, 450});
    auto* cmdUpgrade = button(sb.inside(Frame5), "cmdUpgrade", "שדרוג לגרסה הבאה", {120, 810, 1815, 450});

    banner = new AdBanner(this, true);
    banner->move(ui::pixelsOf(360), ui::pixelsOf(8520));

    constexpr int coverWidth = 12015;
    // The cover starts at 2520, below the help, Hebrew and exit buttons. Those are not in
    // m_covered either, so they can be used while the files are still being downloaded.
    Cover = sb.make<QGroupBox>("Cover", {1560, 2520, coverWidth, 6735});
    Colours::background(Cover, Colours::mainBack);
    const ui::ScreenBuilder cover = sb.inside(Cover);
    auto* coverTitle = cover.label(nullptr, "Velunor - גרסה 3.01", {0, 600, coverWidth, 1050}, Qt::AlignCenter);
    coverTitle->setFont(Fonts::frankRuehl(36));
    Colours::set(coverTitle, QPalette::WindowText, Colours::orange);
    auto* wait = cover.label("lblWait", "המתן לטעינת התוכנה", {0, 1800, coverWidth, 600}, Qt::AlignCenter);
    wait->setFont(Fonts::david(20));
    auto* coverPicture = cover.label(nullptr, QString(), {0, 2550, coverWidth, 1950}, Qt::AlignCenter);
    coverPicture->setPixmap(builtInPicture().scaled(180, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Prog1 = cover.make<QProgressBar>("Prog1", {1500, 4950, coverWidth - 3000, 420});
    // A provisional range: ReadParams sets the real maximum once the number of banners is known.
    Prog1->setRange(0, 100);
    Prog1->setValue(0);
    Prog1->setTextVisible(false);
    Cover->raise();

    // What setCovered disables along with showing the cover. A control added under the cover has
    // to be listed here too, or it can be reached with the Tab key while hidden.
    m_covered = {Frame1, Frame2, Frame3, Frame4, Frame5, Check1, frDetails, Picture1, cmdDetails};
    setCovered(true);

    // Inet1 fetches params.txt and the pictures, Inet2 the link texts. Each has its own handler
    // and its own file name member, sFileName and sFileName2.
    Inet1 = new net::Download(this);
    Inet1->setObjectName("Inet1");
    Inet2 = new net::Download(this);
    Inet2->setObjectName("Inet2");
    connect(Inet1, &net::Download::finished, this, &frmVazaroz::Inet1_Done);
    connect(Inet2, &net::Download::finished, this, &frmVazaroz::Inet2_Done);

    connect(cmdHelp, &QPushButton::clicked, this, &frmVazaroz::cmdHelp_Click);
    connect(cmdHebrew, &QPushButton::clicked, this, &frmVazaroz::cmdHebrew_Click);
    connect(Command4, &QPushButton::clicked, this, &frmVazaroz::Command4_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmVazaroz::Check1_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmVazaroz::cmdDetails_Click);
    connect(cmdUpgrade, &QPushButton::clicked, this, &frmVazaroz::cmdUpgrade_Click);
    connect(cmdUpgradePrev, &QPushButton::clicked, this, &frmVazaroz::cmdUpgradePrev_Click);
}

void frmVazaroz::setCovered(bool covered)
{
    // The cover and the enabled state change together. The chain takes the cover off in
    // completeChain; a chain that stops half way leaves it on.
    Cover->setVisible(covered);
    if (covered)
        Cover->raise();
    // What the cover hides cannot be reached from the keyboard either.
    for (QWidget* w : m_covered)
        w->setEnabled(!covered);
}

QString frmVazaroz::frameCaption() const
{
    // The frame's title is the one to trust while a frame exists; m_caption keeps the last caption
    // set for the time when there is none.
    if (auto* frame = ui::FrameWindow::instance())
        return frame->windowTitle();
    return m_caption;
}

void frmVazaroz::setFrameCaption(const QString& caption)
{
    m_caption = caption;
    if (auto* frame = ui::FrameWindow::instance())
        frame->setWindowTitle(caption);
}

void frmVazaroz::warn(const QString& description) { ui::Prompt::warning(this, description, frameCaption()); }

// ---- Activation ----

void frmVazaroz::Form_Activate()
{
    // The steps show modal prompts, and closing one can activate the screen again while the steps
    // are still running. Such an activation is dropped here; otherwise the agreement could be
    // asked a second time on top of itself.
    if (m_activating)
        return;
    m_activating = true;
    activationSteps();
    m_activating = false;
}

// Runs at each activation. Each step has its own catch, so an unreadable agreement file gives a
// warning and the details and the download still follow. Declining the agreement is the one way
// out that skips the later steps.
void frmVazaroz::activationSteps()
{
    // 1. The end-user agreement, until it has been accepted once.
    try {
        const QString agree = os::DataFolder::file("agree.txt");
        // An empty agree.txt means not accepted yet; any content counts as accepted, as the text
        // itself is not compared.
        if (readOrCreate(agree).isEmpty()) {
            if (ui::Prompt::askYesNo(this, QString::fromUtf8(kAgreement), frameCaption())) {
                writeWhole(agree, "agree");
            } else {
                // Form_Unload needs the variable, but its answer is not looked at: a declined
                // agreement does not go on to the details or the download.
                bool cancel = false;
                Form_Unload(cancel);
                return; // the program ends
            }
        }
    } catch (const ShellError& e) {
        warn(e.description());
    }

    // 2. The couple's details.
    try {
        const QString config = os::DataFolder::file("config.txt");
        bool cut = false;
        const QByteArray bytes = readOrCreate(config, kConfigFileCap, &cut);
        // An empty config.txt is the state before the couple have entered anything. It passes
        // without a warning, and completeChain opens the details screen for it.
        if (!bytes.isEmpty()) {
            QStringList items = shell::readItems(shell::decodeText(bytes), 5);
            // Each detail is cut by itself, and the flag is shared with the cut of the whole file,
            // so there is one warning however many were too long.
            for (QString& item : items) {
                if (item.size() > kConfigItemCap) {
                    item.truncate(kConfigItemCap);
                    cut = true;
                }
            }
            if (cut)
                warn(QStringLiteral("הקובץ %1 ארוך מדי, ונקרא ממנו רק חלקו הראשון").arg(config));
            // The order of the items in config.txt is the order of this array. Its five places
            // match the 5 given to readItems, so the two numbers must change together.
            QString* into[] = {&sBride, &sGroom, &sDate, &sPicture, &sAddress};
            for (int i = 0; i < items.size(); ++i)
                *into[i] = items[i];
            // Tested after the copying: a file of three items still fills sBride, sGroom and
            // sDate, then warns, and UpdateForm is not reached.
            if (items.size() < 5)
                throw ShellError{pastEnd(config)};
            UpdateForm(sBride, sGroom, sDate, sPicture);
        }
    } catch (const ShellError& e) {
        warn(e.description());
    }

    // 3. The download chain, while it has not completed.
    try {
        DownloadParams();
    } catch (const ShellError& e) {
        warn(e.description());
    }
}

// Works from top to bottom and throws at the first value it cannot use, so what was written before
// stays. With a bad date the names are already shown, while the countdown and the picture remain
// as they were. The caller must catch ShellError.
void frmVazaroz::UpdateForm(const QString& bride, const QString& groom, const QString& date, const QString& picture)
{
    setFrameCaption("Velunor - החתונה של " + bride + " ו" + groom);
    lblTitle->setText("החתונה של " + bride + " ו" + groom);
    const QString config = os::DataFolder::file("config.txt");
    const QDate wedding = shell::readDate(date);
    if (!wedding.isValid())
        throw ShellError{QStringLiteral("התאריך \"%2\" בקובץ %1 אינו תאריך").arg(config, date)};
    const qint64 days = os::Clock::today().daysTo(wedding);
    // The count of days is held to 16 bits, -32768 to 32767, which is a little under 90 years
    // either way.
    if (days < std::numeric_limits<qint16>::min() || days > std::numeric_limits<qint16>::max())
        throw ShellError{QStringLiteral("התאריך \"%2\" בקובץ %1 רחוק מדי").arg(config, date)};
    // The day itself gives 0 and a past date a negative count, and both show the congratulation;
    // tomorrow gives 1 and shows the countdown.
    if (days <= 0)
        lblDays->setText("היום הגדול הגיע!   מזל טוב!!!");
    else
        lblDays->setText("נותרו עוד " + QString::number(days) + " ימים ליום הגדול");
    if (!picture.isEmpty()) {
        // Read into a pixmap of its own, so a file that cannot be read leaves the picture on the
        // screen untouched. An empty path leaves it too.
        QPixmap pm;
        if (!shell::loadPicture(pm, picture))
            throw ShellError{QStringLiteral("התמונה %2 שבקובץ %1 אינה קובץ תמונה").arg(config, picture)};
        Picture1->setPixmap(pm);
    }
}

// ---- The download chain ----

QString frmVazaroz::paramsAddress()
{
    // The environment variable replaces the built-in local address; one that is unset or empty
    // counts as not given.
    const QString set = qEnvironmentVariable("VAZAROZ_PARAMS_URL");
    return set.isEmpty() ? QStringLiteral("http://127.0.0.1:47801/params.txt") : set;
}

namespace {
// The size caps of the downloaded files (stated in the README): an answer that reaches
// its cap is refused and nothing is saved. Each file has a minute in all.
constexpr qint64 kParamsCap = 64 * 1024;
// Used for the .jpg and the .gif alike, through pictureOptions.
constexpr qint64 kPictureCap = 4 * 1024 * 1024;
constexpr qint64 kLinkCap = 802; // a first piece longer than 400 two-byte characters is not a link
constexpr int kIdleMs = 20000;
constexpr int kDeadlineMs = 60000;
net::Download::Options paramsOptions() { return {true, kParamsCap, kIdleMs, kDeadlineMs}; }
net::Download::Options pictureOptions() { return {true, kPictureCap, kIdleMs, kDeadlineMs}; }
} // namespace

void frmVazaroz::DownloadParams()
{
    // bFirst stays true until a chain has completed, so after a stop the next activation tries
    // again, and after a success none does. m_chainRunning keeps an activation in the middle of a
    // chain from starting a second one on the same Inet1.
    if (!bFirst || m_chainRunning)
        return;
    m_chainRunning = true;
    bPicturesLoaded = false;
    // Has to be set before Execute, since Inet1_Done decides by this name what has arrived.
    sFileName = programFolderFile("params.txt");
    // A request that cannot even start is answered like a failed one, which leads to the offline
    // stop. It is queued so that the program is ended from the event loop and not from within the
    // activation steps.
    if (!Inet1->Execute(QUrl(paramsAddress()), sFileName, paramsOptions()))
        QMetaObject::invokeMethod(this, [this] { Inet1_Done(net::Answer{net::Answer::Failed, 0, {}}); },
                                  Qt::QueuedConnection);
}

void frmVazaroz::step()
{
    // A chain begun again does not set the bar back: stopped at 5 of 8 and then completed with 7
    // more steps, it would count to 12, so the value is held at the maximum.
    Prog1->setValue(std::min(Prog1->value() + 1, Prog1->maximum()));
}

// Takes the answers for two kinds of file. A failure on params.txt ends the program, while one on
// a picture at most stops the chain. Each good answer starts the next request, so the chain moves
// from handler to handler and nothing waits in a loop.
void frmVazaroz::Inet1_Done(const net::Answer& answer)
{
    const bool params = sFileName == programFolderFile("params.txt");
    if (params) {
        if (answer.outcome == net::Answer::WriteFailed) {
            // Not being offline: the data folder cannot take the file. Say so, then stop
            // as the offline stop does.
            m_chainRunning = false;
            warn(answer.error.isEmpty()
                     ? QStringLiteral("לא ניתן לכתוב את הקובץ %1").arg(programFolderFile("params.txt"))
                     : answer.error);
            endProgram();
            return;
        }
        if (answer.outcome != net::Answer::Saved) {
            // The offline stop: the program ends without the backup copy.
            m_chainRunning = false;
            ui::Prompt::message(this, "יש להתחבר לאינטרנט לצורך הפעלת התוכנה", "Velunor");
            endProgram();
            return;
        }
        step();
        // ReadParams shows its own warning and returns normally, so after a faulty file the chain
        // goes on with the values that were read and, for the rest, those held before.
        ReadParams();
        iFileIndex = 1;
        DownloadNextPicture();
        return;
    }
    switch (answer.outcome) {
    case net::Answer::Saved: {
        // Exactly one picture of this number stays: the one just saved.
        const QString saved = QFileInfo(sFileName).fileName();
        // A banner may have been a .gif in an earlier download and be a .jpg now. After ad3.jpg is
        // saved, ad3.gif is removed, so no old picture of the same number is left beside the new
        // one.
        for (const QString& other : {QStringLiteral("ad%1.gif"), QStringLiteral("ad%1.jpg")}) {
            const QString name = other.arg(iFileIndex);
            if (name.compare(saved, Qt::CaseInsensitive) == 0)
                continue;
            const QString path = os::DataFolder::file(name);
            if (QFile::exists(path) && !QFile::remove(path)) {
                // When an old ad3.gif cannot be removed after ad3.jpg was saved, the .gif is asked
                // for, to be saved under that name. When it is the .jpg that cannot be removed,
                // askForGif finds that the .gif has been asked for already and stops the chain.
                askForGif();
                return;
            }
        }
        step();
        iFileIndex += 1;
        DownloadNextPicture();
        return;
    }
    // These four mean that this file could not be used, so the other format is tried for the same
    // number. Failed is kept apart: there the chain stops without asking for the .gif.
    case net::Answer::NotOk:
    case net::Answer::BadLength:
    case net::Answer::WriteFailed:
    case net::Answer::TooLong:
        askForGif();
        return;
    case net::Answer::Failed:
        stopChain();
        return;
    }
}

void frmVazaroz::askForGif()
{
    if (sFileName.endsWith(".gif", Qt::CaseInsensitive)) {
        stopChain(); // the .gif of a number is asked for once
        return;
    }
    // iFileIndex is left alone, so the .gif takes the place of the .jpg of the same number and the
    // count moves on after it is saved.
    sFileName = programFolderFile(QStringLiteral("ad%1.gif").arg(iFileIndex));
    if (!Inet1->Execute(QUrl(sFileServer + QStringLiteral("/ad%1.gif").arg(iFileIndex)), sFileName, pictureOptions()))
        stopChain();
}

void frmVazaroz::stopChain()
{
    // No message; the cover stays and the next activation starts again from params.txt.
    m_chainRunning = false;
}

// Reads four items in order: the page to open, the server, the number of banners and the banner
// period. Each is stored before the next is tested, so a short file still changes the members it
// reaches, but the throw skips the page, the bar and the period below.
void frmVazaroz::ReadParams()
{
    const QString params = programFolderFile("params.txt");
    try {
        const QByteArray bytes = readOrCreate(params);
        // An empty file is no error here: the four members keep their values and the lines after
        // this block use them.
        if (!bytes.isEmpty()) {
            const QStringList items = shell::readItems(shell::decodeText(bytes), 4);
            if (items.size() < 1)
                throw ShellError{pastEnd(params)};
            sOpenPage = items[0];
            if (items.size() < 2)
                throw ShellError{pastEnd(params)};
            sFileServer = items[1];
            // The file names are added with a slash of their own, so "x//" is cut to "x" and gives
            // "x/ad1.jpg".
            while (sFileServer.endsWith('/'))
                sFileServer.chop(1);
            if (items.size() < 3)
                throw ShellError{pastEnd(params)};
            // Read with the 32-bit range first, so something like 3000000000 is refused with a
            // warning, while a number that merely does not suit is pulled in: 40000 becomes 32766
            // and -5 becomes 0. With 0 both download loops end at once and the chain completes.
            const qint64 n = wholeNumber(items[2], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                                         params);
            // Banner numbers are 16-bit and N + 1 must fit.
            lNumOfFiles = static_cast<int>(std::clamp<qint64>(n, 0, 32766));
            if (items.size() < 4)
                throw ShellError{pastEnd(params)};
            iPeriod = static_cast<int>(wholeNumber(items[3], std::numeric_limits<qint16>::min(),
                                                   std::numeric_limits<qint16>::max(), params));
        }
        if (!sOpenPage.isEmpty())
            os::Desktop::openWebAddress(sOpenPage); // only http and https are opened
        // Room for the parameters, N pictures and N links: with 3 banners the maximum is 8. It is
        // set before the period is tested, so a bad period does not leave the bar on its
        // provisional range.
        Prog1->setMaximum(2 * lNumOfFiles + 2);
        // A negative period fits the 16 bits tested above but is no length of time. It is refused
        // before setPeriod, so the banner keeps the period it had.
        if (iPeriod < 0)
            throw ShellError{outOfRange(params, QString::number(iPeriod))};
        banner->setPeriod(iPeriod);
    } catch (const ShellError& e) {
        warn(e.description());
    }
}

// One call starts one request; Inet1_Done raises iFileIndex and calls again. Past the last number
// the index goes back to 1 for the links, which use the same counter.
void frmVazaroz::DownloadNextPicture()
{
    if (iFileIndex > lNumOfFiles) {
        iFileIndex = 1;
        DownloadNextLink();
        return;
    }
    sFileName = programFolderFile(QStringLiteral("ad%1.jpg").arg(iFileIndex));
    if (!Inet1->Execute(QUrl(sFileServer + QStringLiteral("/ad%1.jpg").arg(iFileIndex)), sFileName, pictureOptions()))
        stopChain();
}

// The counterpart of DownloadNextPicture for the link texts, driven by Inet2_Done. It begins after
// the last picture is saved, so the two downloads do not share iFileIndex at the same time.
void frmVazaroz::DownloadNextLink()
{
    if (iFileIndex > lNumOfFiles) {
        completeChain();
        return;
    }
    sFileName2 = programFolderFile(QStringLiteral("ad%1.txt").arg(iFileIndex));
    if (!Inet2->Execute(QUrl(sFileServer + QStringLiteral("/ad%1.txt").arg(iFileIndex)), sFileName2,
                        {false, kLinkCap, kIdleMs, kDeadlineMs}))
        stopChain();
}

void frmVazaroz::Inet2_Done(const net::Answer& answer)
{
    switch (answer.outcome) {
    case net::Answer::Saved:
        break;
    case net::Answer::NotOk:
    case net::Answer::TooLong:
    case net::Answer::BadLength:
        try {
            // Writing the word also replaces a link left from an earlier download, which would
            // otherwise stay beside the new picture.
            writeWhole(sFileName2, "empty"); // no link for this banner
        } catch (const ShellError&) {
            stopChain();
            return;
        }
        break;
    // Here nothing is written in the file's place: the chain stops, and the next activation starts
    // it from the beginning.
    case net::Answer::Failed:
    case net::Answer::WriteFailed:
        stopChain();
        return;
    }
    iFileIndex += 1;
    step();
    DownloadNextLink();
}

// Reached after the last link, or straight from the parameters when there are no banners. Clearing
// bFirst is what ends the attempts at later activations.
void frmVazaroz::completeChain()
{
    m_chainRunning = false;
    bPicturesLoaded = true;
    bFirst = false;
    setCovered(false);
    // One past the last banner number. The limit of 32766 in ReadParams keeps this sum at 32767 or
    // less.
    banner->iFileIndex = lNumOfFiles + 1;
    QFile config(os::DataFolder::file("config.txt"));
    // activationSteps has already created config.txt, so its mere presence says nothing; an empty
    // one, or one that cannot be opened, brings up the details screen.
    if (!config.open(QIODevice::ReadOnly) || config.size() == 0)
        showDetails();
}

// ---- Handlers ----

void frmVazaroz::Check1_Click() { frDetails->setVisible(Check1->isChecked()); }

void frmVazaroz::cmdHelp_Click()
{
    ui::Prompt::information(this,
                            ".לקבלת עזרה נוספת לחץ על מקש זה בכל אחד מהמסכים\r"
                            ".התוכנה מותאמת לרזולוצית מסך 768*1024\r"
                            ".הנתונים נשמרים אוטומטית בבסיס הנתונים\r"
                            ".כמו כן בסיס הנתונים מגובה בזמן היציאה מהתוכנית",
                            frameCaption());
}

void frmVazaroz::cmdHebrew_Click()
{
    ui::Prompt::message(this,
                        "Go to Start->Settings->Control Panel->Regional Setting and Change the default language to "
                        "Hebrew (On WindowsXp go to Advanced then change to Hebrew).",
                        "Velunor");
}

void frmVazaroz::Command4_Click()
{
    // Ends at once: the database is not closed first and the backup slot is not written.
    endProgram();
}

void frmVazaroz::cmdDetails_Click() { showDetails(); }

// Null until showDetails has made the window, so callers must test it.
frmDetails* frmVazaroz::details() const { return m_details.data(); }

void frmVazaroz::showDetails()
{
    // Form_Load runs just when the window is made. A window that still exists is shown and brought
    // to the front without being loaded again.
    if (!m_details) {
        m_details = new frmDetails(this);
        m_details->Form_Load();
    }
    m_details->show();
    m_details->raise();
    m_details->activateWindow();
}

void frmVazaroz::cmdUpgrade_Click()
{
    // Titled with the frame's caption, which stays empty before the couple's details exist.
    const reminders::Voice voice = reminders::promptVoice(this, frameCaption(), true);
    // Copies the live database out to the backup slot, the same slot that cmdUpgradePrev_Click
    // reads from. The copy is handed over as a function so that reopenAround can run it at its own
    // point in the work on the planner's connection.
    const auto outcome = reminders::reopenAround(
        m_planner, [] { return db::copyOut(databasePath(), backupPath()); }, false, voice);
    // The instructions say that the database has been backed up, so they are shown for Done and
    // for no other outcome.
    if (outcome != reminders::Outcome::Done)
        return;
    ui::Prompt::show(this,
                     "בסיס הנתונים הנוכחי גובה. לאחר הורדת הגירסה העדכנית של התוכנה והתקנתה באותה ספריה "
                     "בה מותקנת הגרסה הנוכחית, יש ללחוץ על הכפתור שדרוג מגרסה קודמת לצורך החזרת בסיס "
                     "הנתונים מהגרסה הנוכחית של התוכנה",
                     frameCaption(), ui::Icon::Information, ui::Buttons::Ok, ui::Prompt::untitled());
}

void frmVazaroz::cmdUpgradePrev_Click()
{
    // The confirmation is titled with the main screen's own caption, which is empty.
    if (ui::Prompt::show(this, "?אתה בטוח שאתה רוצה ליבא את הנתונים מגרסה קודמת", windowTitle(), ui::Icon::Question,
                         ui::Buttons::YesNo, ui::Prompt::untitled())
        != ui::Answer::Yes)
        return;
    // The slot may be older than the live database: the tasks follow the reminders it brings.
    reminders::Replacement upgrade;
    // The check and the copy must name the same two paths in the same order, from the slot to the
    // live database; swapped, the copy would overwrite the backup with the live data.
    upgrade.check = [] { return reminders::checkSource(backupPath(), databasePath()); };
    upgrade.copy = [] { return db::copyInChecked(backupPath(), databasePath()); };
    if (reminders::replaceDatabase(m_planner, upgrade, reminders::promptVoice(this, frameCaption(), true)) == reminders::Outcome::Done)
        ui::Prompt::message(this, "בסיס הנתונים מהגרסה הקודמת הועתק לתוכנה", frameCaption(), ui::Prompt::untitled());
}
