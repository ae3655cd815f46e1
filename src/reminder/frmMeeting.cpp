/*
 * Shows the one reminder that has come due and lets the user set another for the same meeting. The
 * constructor only lays out the window; Form_Load then opens the database and the scheduler,
 * consumes the due reminder and fills the lines, so it has to run before the window is shown or
 * cn() is used. Two buttons lead on from there, one to save or remove a further reminder, the
 * other to swap this window for the details window, which shares this connection and meeting name.
 * Closing the window releases all of it and runs the end handler.
 */
#include "reminder/frmMeeting.h"
#include "common/Seams.h"

#include "common/os/Clock.h"
#include "common/ui/DateEdit.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/PlatformFamily.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "reminder/frmMeetingDetails.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    // A static's initialiser runs once, so the reset is registered a single time however often the
    // handler is asked for.
    [[maybe_unused]] static const bool seam = common::Seams::add([] { handler = nullptr; });
    return handler;
}

} // namespace

void frmMeeting::setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

// CustomizeWindowHint drops the default title bar buttons, so only those named here are asked for.
frmMeeting::frmMeeting(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmMeeting");
    setWindowTitle("תזכורת");
    setLayoutDirection(Qt::RightToLeft);
    ui::Colours::background(this, ui::Colours::pink);

    ui::ScreenBuilder b(this);
    b.size(9600, 6000);
    Label1 = b.useFont(ui::Fonts::david(48)).label("Label1", "תזכורת !!!", {0, 120, 9600, 1250}, Qt::AlignCenter);
    lblName = b.useFont(ui::Fonts::david(24)).label("lblName", QString(), {0, 1450, 9600, 700}, Qt::AlignCenter);
    lblTime = b.useFont(ui::Fonts::david(18)).label("lblTime", QString(), {0, 2200, 9600, 560}, Qt::AlignCenter);
    b.useParentFont();
    cmdDetails = b.button("cmdDetails", "פרטים נוספים", {3600, 2950, 2400, 420});
    lblReminder = b.label("lblReminder", ": קבע תזכורת נוספת", {5350, 3560, 2400, 330});
    chkReminder = b.check("chkReminder", QString(), {5000, 3560, 330, 330});
    cmdUpdate = b.button("cmdUpdate", "עדכן", {3600, 3520, 1200, 420});
    frReminder = b.frame("frReminder", "זמן התזכורת", {2100, 4150, 5400, 1500});
    const ui::ScreenBuilder f = b.inside(frReminder);
    Label13 = f.label("Label13", ": תאריך", {3750, 330, 1200, 330});
    dtReminder = f.make<ui::DateEdit>("dtReminder", {1500, 300, 2100, 380});
    Label12 = f.label("Label12", ": שעה", {3750, 850, 1200, 330});
    tmReminder = f.make<ui::TimeEdit>("tmReminder", {1500, 820, 2100, 380});
    // The check box has no text of its own; as its buddy, the label gives it a name for screen
    // readers.
    lblReminder->setBuddy(chkReminder);
    Label13->setBuddy(dtReminder);
    Label12->setBuddy(tmReminder);
    frReminder->hide();

    connect(cmdUpdate, &QPushButton::clicked, this, &frmMeeting::cmdUpdate_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmMeeting::cmdDetails_Click);
}

// The details window has no parent, so Qt does not delete it with this one. The QPointer is null
// if it has already gone, and deleting null does nothing.
frmMeeting::~frmMeeting() { delete m_details.data(); }

// The label's margin lies inside its contents rectangle, so it is taken off once for each side.
void frmMeeting::showLine(QLabel* line, const QString& text)
{
    // A line longer than the window loses its end, not both ends as a centred label would;
    // the whole line stays its accessible name.
    const int width = line->contentsRect().width() - 2 * line->margin();
    line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, width));
    line->setAccessibleName(text);
}

void frmMeeting::warn(const QString& text) { ui::Prompt::warning(this, text, reminder::kTitle, ui::Prompt::plain()); }

// Call it once: takeDue commits the removal of the reminder, so a second call would take the next
// one. A reminder that could not be consumed is still shown, with a warning, and counts as Show.
frmMeeting::Start frmMeeting::Form_Load()
{
    oReminderTasks = scheduler::CreateReminderScheduler();
    m_cn = std::make_shared<db::Connection>();
    reminder::Take take;
    try {
        m_cn->Open("DSN=Vazaroz");
        take = reminder::takeDue(*m_cn, *oReminderTasks, os::Clock::now(), scheduler::startingJobMinute());
    } catch (const db::Error& e) {
        warn(reminder::userText(e));
        m_cn->Close();
        return Start::Failed;
    }
    // A failure without a due reminder concerns the starting job's own reminder, which is still to
    // come and could not be checked or given its job again.
    if (!take.due) {
        if (take.failure.isEmpty())
            return Start::Nothing;
        warn(take.failure);
        return Start::Failed;
    }

    m_name = take.due->name;
    showLine(lblName, "פגישה עם " + m_name);
    std::optional<reminder::MeetingRow> meeting;
    // The reminder may already be consumed here, so a failed read only warns. The window still
    // opens with the name, an empty time line and the further reminder disabled.
    try {
        meeting = reminder::findMeeting(*m_cn, m_name);
    } catch (const db::Error& e) {
        warn(reminder::userText(e));
    }
    m_found = meeting.has_value();
    showLine(lblTime, meeting ? reminder::timeLine(meeting->date, meeting->hour) : QString());
    if (!take.failure.isEmpty())
        warn(take.failure);

    const QDateTime now = os::Clock::now();
    dtReminder->setDate(now.date());
    tmReminder->setTime(now.time());

    m_offered = ui::GetWindowsVersion() != QStringLiteral("Windows 95/98");
    cmdUpdate->setVisible(m_offered);
    chkReminder->setVisible(m_offered);
    lblReminder->setVisible(m_offered);
    // Without its meeting there is nothing to remind of again.
    cmdUpdate->setEnabled(m_found);
    chkReminder->setEnabled(m_found);
    lblReminder->setEnabled(m_found);
    ui::followReminderBox(chkReminder, frReminder, m_offered && m_found);
    return Start::Show;
}

void frmMeeting::cmdUpdate_Click()
{
    // The scheduler is null before Form_Load and again after Form_Unload, and both are
    // dereferenced below.
    if (!m_cn || !m_cn->isOpen() || !oReminderTasks)
        return;
    // An unticked box is a request too: it clears the meeting's reminder. Seconds are dropped on
    // the way, so 9:05:40 becomes 9:05.
    const bool wanted = chkReminder->isChecked();
    const QString failure = reminder::setFurtherReminder(
        *m_cn, *oReminderTasks, m_name, wanted, dtReminder->date(), tmReminder->time(),
        [this](const QString& text) { ui::Prompt::message(this, text, reminder::kTitle, ui::Prompt::plain()); });
    if (!failure.isEmpty()) {
        chkReminder->setChecked(false);
        warn(failure);
    }
}

void frmMeeting::cmdDetails_Click()
{
    hide();
    // Closing the details window deletes it and empties the pointer, so the next click builds one
    // and reads the meeting anew. Leaving it by its reminder button only hides it, and the same
    // window returns with the values it had.
    if (!m_details) {
        m_details = new frmMeetingDetails(this);
        m_details->Form_Load();
    }
    m_details->show();
    if (!m_offered)
        m_details->cmdReminder->hide();
}

void frmMeeting::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show centres the window; coming back from the details leaves it where the
    // user put it.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // A window started by a background job may be refused the focus: ask for it.
    raise();
    activateWindow();
}

void frmMeeting::closeEvent(QCloseEvent* e)
{
    e->accept();
    Form_Unload();
}

void frmMeeting::Form_Unload()
{
    // The details window goes first, since it reads through this window's connection. Deleting it
    // sends no close event to it, so its closeEvent does not bring this window back. The end
    // handler runs last, when everything is released.
    delete m_details.data();
    if (m_cn)
        m_cn->Close();
    oReminderTasks.reset();
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::quit();
}
