/*
 * Builds the dialog where the couple's details are typed and saves them as one line of config.txt.
 * Accepting writes the file, then runs the main screen's activation, and hides the dialog last.
 * The picture picker is made on first use and answers through two calls: the path goes into the
 * dialog's text box, the loaded picture straight onto the main screen. Choosing a picture does not
 * write config.txt; only accepting does.
 */
#include "shell/frmDetails.h"
#include "common/ui/Colours.h"
#include "common/ui/DateEdit.h"
#include "common/ui/ScreenBuilder.h"

#include "common/os/Clock.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "shell/screens/Items.h"
#include "shell/frmSelectPicture.h"
#include "shell/frmVazaroz.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace {
QLabel* label(const ui::ScreenBuilder& sb, const char* name, const QString& text, const ui::Twips& at)
{
    return sb.label(name, text, at, Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* box(const ui::ScreenBuilder& sb, const char* name, const ui::Twips& at)
{
    auto* b = sb.edit(name, at);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

// The dialog's own decorative picture: a heart.
QPixmap heart()
{
    QPixmap pm(153, 145);
    pm.fill(ui::Colours::blush);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The outline starts at the bottom tip, climbs the left side, dips to the notch at (76, 44)
    // and comes down the right side to the tip again, so the filled shape is closed.
    path.moveTo(76, 128);
    path.cubicTo(10, 80, 10, 20, 52, 22);
    path.cubicTo(66, 22, 74, 34, 76, 44);
    path.cubicTo(78, 34, 86, 22, 100, 22);
    path.cubicTo(142, 20, 142, 80, 76, 128);
    p.fillPath(path, QColor(200, 30, 60));
    return pm;
}
} // namespace

frmDetails::frmDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDetails");
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // Closing destroys the dialog and its child picker, while the hide() after accepting keeps
    // both, with the typed text.
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(ui::pixelsOf(7455), ui::pixelsOf(4710));
    ui::Colours::background(this, ui::Colours::pink);
    const ui::ScreenBuilder sb(this);

    label(sb, "Label5", "באפשרותך לעדכן את הפרטים הבאים:", {3960, 120, 3015, 375});
    label(sb, "Label1", ": שם הכלה", {5760, 480, 1815, 375});
    txtBride = box(sb, "txtBride", {3240, 480, 2415, 375});
    label(sb, "Label2", ": שם החתן", {5760, 1080, 1815, 375});
    txtGroom = box(sb, "txtGroom", {3240, 1080, 2415, 375});
    label(sb, "Label3", ": כתובת", {5760, 1680, 1815, 375});
    txtAddress = box(sb, "txtAddress", {3240, 1680, 2415, 375});
    label(sb, "Label4", ": תאריך החתונה", {5760, 2280, 1695, 375});
    Calendar1 = sb.make<ui::DateEdit>("Calendar1", {3240, 2280, 2415, 375});
    Picture1 = sb.make<QLabel>("Picture1", {480, 480, 2295, 2175});
    Picture1->setScaledContents(true);
    Picture1->setPixmap(heart());
    auto* l6 = label(sb, "Label6", "אם יש ברשותך תמונה שאתה רוצה שתופיע במסך הפתיחה של התוכנה בחר אותה:",
                     {240, 3000, 6735, 375});
    l6->setWordWrap(true);
    txtPicture = box(sb, "txtPicture", {120, 3480, 4335, 375});
    auto* cmdPicture = sb.button("cmdPicture", "בחר תמונה", {4560, 3480, 1455, 375});
    auto* cmdAccept = sb.button("cmdAccept", "אישור", {1440, 4080, 3015, 495});

    // The name boxes refuse the apostrophe key only.
    ui::RejectQuoteKey::install(txtBride, this, ui::RejectQuoteKey::Apostrophe);
    ui::RejectQuoteKey::install(txtGroom, this, ui::RejectQuoteKey::Apostrophe);

    connect(cmdAccept, &QPushButton::clicked, this, &frmDetails::cmdAccept_Click);
    connect(cmdPicture, &QPushButton::clicked, this, &frmDetails::cmdPicture_Click);

    // The dialog's top left corner is placed so that the two centres meet. On a free area of 1920
    // by 1040 at the origin, a 500 by 300 dialog goes to 959 - 249 = 710 and 519 - 149 = 370.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Sets only the date; the text boxes keep what they hold.
void frmDetails::Form_Load() { Calendar1->setDate(os::Clock::today()); }

// The order is bride, groom, date, picture, address, which is not the order of the boxes on
// screen, and a reader must take the items in the same order. Dana, Avi, 5 March 2024, no picture
// and the address "Haifa, Herzl 1" give Dana,Avi,5/3/2024,,"Haifa, Herzl 1". The empty picture
// still takes its place, so the address stays fifth.
QByteArray frmDetails::configLine(const QString& bride, const QString& groom, const QDate& date,
                                  const QString& picture, const QString& address)
{
    const QStringList items = {shell::writeItem(bride), shell::writeItem(groom), shell::dateText(date),
                               shell::writeItem(picture), shell::writeItem(address)};
    return (items.join(',') + "\r\n").toUtf8();
}

void frmDetails::cmdAccept_Click()
{
    const QDate date = Calendar1->date();
    const QString path = os::DataFolder::file("config.txt");
    const QByteArray line = configLine(txtBride->text(), txtGroom->text(), date, txtPicture->text(), txtAddress->text());
    QString error;
    if (!os::writeWholeFile(path, line, &error)) {
        ui::Prompt::warning(this, error, caption()); // the old file stays
        // Returning before hide() keeps the dialog open with the typed text, so accepting can be
        // tried again.
        return;
    }
    // Must follow the write, because the activation shows the details held in config.txt. Without
    // a main screen the details are saved and nothing is refreshed.
    if (frmVazaroz* main = frmVazaroz::instance())
        main->Form_Activate();
    hide();
}

void frmDetails::cmdPicture_Click()
{
    if (!m_picker) {
        // The dialog is both target and parent, so Qt deletes the picker along with the object it
        // refers to. Form_Load runs only at this first making; later showings keep the folder last
        // used.
        m_picker = new frmSelectPicture(*this, this);
        m_picker->Form_Load();
    }
    m_picker->show();
    m_picker->raise();
}

void frmDetails::pictureChosen(const QString& path) { txtPicture->setText(path); }

void frmDetails::pictureShown(const QPixmap& picture)
{
    // This Picture1 is the main screen's label, not the dialog's own of the same name, which goes
    // on showing the heart.
    if (frmVazaroz* main = frmVazaroz::instance())
        main->Picture1->setPixmap(picture);
}

void frmDetails::closeEvent(QCloseEvent* event)
{
    // The close box writes nothing and unloads the dialog.
    QDialog::closeEvent(event);
}
