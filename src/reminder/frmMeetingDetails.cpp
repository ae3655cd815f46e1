/*
 * Shows the stored details of the reminder's meeting in disabled fields. The constructor builds
 * the fields and leaves the day blank; Form_Load then reads the meeting by name through the
 * reminder window's connection and fills them in. The window keeps a plain pointer to that
 * reminder window, which must outlive it and which deletes it on its own end. Both ways out, the
 * reminder button and closing, show the reminder window again, so the user is not left without a
 * window.
 */
#include "reminder/frmMeetingDetails.h"

#include "common/ui/Colours.h"
#include "common/ui/DateEdit.h"
#include "common/ui/Fonts.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "reminder/MeetingRules.h"
#include "reminder/frmMeeting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// A picker that shows nothing while it stands on its lowest value.
template <class Picker>
void allowBlank(Picker* p)
{
    // Qt shows this text in place of the minimum value. It has to be a space, because an empty
    // text turns the feature off.
    p->setSpecialValueText(QStringLiteral(" "));
}

// Serves as both the day picker's minimum and the value for a missing day, which is what makes the
// picker look blank.
const QDate kNoDay(1752, 9, 14);

// The desktop's colour of the system this view was made for (its default, teal).
const QColor kDesktop(0, 128, 128);

} // namespace

// It has no parent, so it stays visible while the reminder window is hidden.
frmMeetingDetails::frmMeetingDetails(frmMeeting* reminderWindow) : QWidget(nullptr), m_reminder(reminderWindow)
{
    setObjectName("frmMeetingDetails");
    // Closing destroys the window, which empties the QPointer in frmMeeting; hiding keeps it
    // alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("פרטי הפגישה");
    setLayoutDirection(Qt::RightToLeft);
    ui::Colours::background(this, kDesktop);

    ui::ScreenBuilder b(this);
    b.size(7200, 6600);
    const QFont boxes = ui::Fonts::sansSerif(9.75);
    struct Field {
        const char* label;
        const char* text;
        int top;
    };
    // Each top equals that of the box built below for the same row: "Label3" and txtAddress both
    // stand at 1100. Move the two together.
    const Field fields[] = {{"Label1", ": שם", 200},        {"Label2", ": סוג", 650},
                            {"Label3", ": כתובת", 1100},    {"Label4", ": טלפון", 1550},
                            {"Label5", ": טלפון נוסף", 2000}, {"Label6", ": פרטים", 2450}};
    QLabel* labels[6];
    for (int i = 0; i < 6; ++i)
        labels[i] = b.label(fields[i].label, QString::fromUtf8(fields[i].text), {5300, fields[i].top, 1600, 330});
    b.useFont(boxes);
    txtName = b.edit("txtName", {1000, 200, 4200, 360});
    cmbType = b.combo("cmbType", {1000, 650, 4200, 360}, true);
    txtAddress = b.edit("txtAddress", {1000, 1100, 4200, 360});
    txtPhone1 = b.edit("txtPhone1", {1000, 1550, 4200, 360});
    txtPhone2 = b.edit("txtPhone2", {1000, 2000, 4200, 360});
    b.useParentFont();
    txtDetails = b.make<QPlainTextEdit>("txtDetails", {1000, 2450, 4200, 1100});
    // Must keep the order of the fields table, as the index pairs them: entry 3 joins "Label4" to
    // txtPhone1.
    QWidget* boxesInOrder[] = {txtName, cmbType, txtAddress, txtPhone1, txtPhone2, txtDetails};
    for (int i = 0; i < 6; ++i)
        labels[i]->setBuddy(boxesInOrder[i]);
    // In a right-to-left layout Qt mirrors AlignRight to the left; AlignAbsolute keeps it on the
    // right.
    for (QLineEdit* e : {txtName, txtAddress, txtPhone1, txtPhone2})
        e->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // lineEdit() is null for a combo that is not editable, so this one has to stay editable.
    cmbType->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    frMetting = b.frame("frMetting", "זמן הפגישה", {700, 3700, 5800, 1900});
    const ui::ScreenBuilder f = b.inside(frMetting);
    QLabel* dayLabel = f.label("Label7", ": תאריך", {4300, 330, 1200, 330});
    dtMeeting = f.make<ui::DateEdit>("dtMeeting", {2000, 300, 2200, 380});
    QLabel* hourLabel = f.label("Label8", ": שעה", {4300, 820, 1200, 330});
    tmMeeting = f.make<ui::TimeEdit>("tmMeeting", {2000, 790, 2200, 380});
    chkAccomplished = f.check("chkAccomplished", ": נערכה", {2000, 1320, 2200, 380});
    // Its text to the right of the box, as every field here has its label to its right.
    chkAccomplished->setLayoutDirection(Qt::LeftToRight);
    dayLabel->setBuddy(dtMeeting);
    hourLabel->setBuddy(tmMeeting);
    dtMeeting->setMinimumDate(kNoDay);
    allowBlank(dtMeeting);
    // Midnight is the lowest value but also a real hour, so blank text is not set here; UpdateForm
    // turns it on only for a meeting without an hour.
    tmMeeting->setMinimumTime(QTime(0, 0));
    cmdReminder = b.button("cmdReminder", "קבע תזכורת", {2600, 5850, 2000, 420});

    // Read-only: every field is disabled.
    for (QWidget* w : {static_cast<QWidget*>(txtName), static_cast<QWidget*>(cmbType),
                       static_cast<QWidget*>(txtAddress), static_cast<QWidget*>(txtPhone1),
                       static_cast<QWidget*>(txtPhone2), static_cast<QWidget*>(txtDetails),
                       static_cast<QWidget*>(dtMeeting), static_cast<QWidget*>(tmMeeting),
                       static_cast<QWidget*>(chkAccomplished)})
        w->setEnabled(false);
    dtMeeting->setDate(kNoDay);

    connect(cmdReminder, &QPushButton::clicked, this, &frmMeetingDetails::cmdReminder_Click);

    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void frmMeetingDetails::Form_Load() { UpdateForm(); }

// Without a meeting it warns and leaves the fields as they were, blank on a new window. The name
// is looked up afresh, so a meeting renamed or deleted since the start is reported as missing.
void frmMeetingDetails::UpdateForm()
{
    std::optional<reminder::MeetingRow> m;
    QString failure;
    try {
        // A meeting not found at the start is not looked for again; it goes straight to the
        // warning below.
        if (m_reminder->meetingFound())
            m = reminder::findMeeting(m_reminder->cn(), m_reminder->meetingName());
    } catch (const db::Error& e) {
        failure = reminder::userText(e);
    }
    if (!m) {
        ui::Prompt::warning(this, failure.isEmpty() ? reminder::kEmptyTable : failure, reminder::kTitle,
                            ui::Prompt::plain());
        return;
    }
    txtName->setText(m->name);
    cmbType->setEditText(m->type);
    txtAddress->setText(m->address);
    txtPhone1->setText(m->phone1);
    txtPhone2->setText(m->phone2);
    txtDetails->setPlainText(m->details);
    dtMeeting->setDate(m->date ? *m->date : kNoDay);
    if (m->hour) {
        // Clears any blank text first, or a meeting at 0:00 would show as having no hour.
        tmMeeting->setSpecialValueText(QString());
        tmMeeting->setTime(*m->hour);
    } else {
        allowBlank(tmMeeting);
        tmMeeting->setTime(tmMeeting->minimumTime());
    }
    // Any number but zero ticks the box, so 1 and -1 both do. Null leaves it as it stands, which
    // is unticked on a new window.
    if (!m->accomplished.isNull())
        chkAccomplished->setChecked(m->accomplished.toDouble() != 0);
}

void frmMeetingDetails::cmdReminder_Click()
{
    // Hidden, not closed: a close would delete this window and its values.
    hide();
    m_reminder->show();
    m_reminder->chkReminder->setChecked(true); // the frame follows the box
}

void frmMeetingDetails::closeEvent(QCloseEvent* e)
{
    e->accept();
    // The reminder window was hidden when this one opened, and only this call brings it back after
    // a close.
    m_reminder->show();
}
