/*
 * Lays out the meetings form and moves one meeting at a time between its boxes and the Meetings
 * table. A single cursor, rs, serves browsing and writing, while the grid has its own query and is
 * matched to the cursor by meeting name. Add, update, rename and update-and-move check their
 * input, set bSetName and go through SaveMeeting, which writes the row and its reminder rows in
 * one transaction and touches the reminder job after the commit. A finished write reopens the
 * cursor, so the code looks the meeting up again by name before UpdateForm refills the boxes.
 */
#include "preparations/frmMeetings.h"

#include "common/Texts.h"
#include "common/app/Planner.h"
#include "common/db/Transaction.h"
#include "common/reminders/MeetingReminders.h"
#include "common/scheduler/Moment.h"
#include "common/ui/Colours.h"
#include "common/ui/DataGrid.h"
#include "common/ui/DateEdit.h"
#include "common/ui/Fonts.h"
#include "common/ui/Label.h"
#include "common/ui/Modal.h"
#include "common/ui/PlatformFamily.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TimeEdit.h"
#include "common/ui/TitlePicture.h"
#include "common/os/Clock.h"
#include "preparations/Reports.h"
#include "preparations/ServiceTypesEditor.h"
#include "preparations/frmExpenses.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

namespace {

// Both queries sort by date and hour, so a step of the cursor and a step down the grid mean the
// same meeting. Change the order in one and it must change in the other.
const char* const kMeetings = "Select * From Meetings order by \"Date\", \"Hour\"";
// The grid reads only what it shows.
const char* const kMeetingsGrid = "Select \"Date\", \"Hour\", Name, Type From Meetings order by \"Date\", \"Hour\"";

// A day that cannot be parsed gives an empty cell instead of an error; 5 March 2024 is shown as
// 05/03/24.
QString gridDay(const QVariant& v)
{
    const auto d = scheduler::parseDay(v);
    return d ? d->toString(QStringLiteral("dd/MM/yy")) : QString();
}
QString gridHour(const QVariant& v)
{
    const auto t = scheduler::parseMinute(v);
    return t ? scheduler::shownMinute(*t) : QString();
}
// Drops seconds and milliseconds, since the pickers are filled from the full clock time: 14:30:45
// becomes 14:30:00 before it is stored.
QTime minuteOf(const QTime& t) { return QTime(t.hour(), t.minute()); }

} // namespace

// Only builds the widgets and wires them; rs is still null afterwards, and Form_Load opens it.
frmMeetings::frmMeetings(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("טופס עידכון  פגישות"));
    setLayoutDirection(Qt::RightToLeft);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    const ui::ScreenBuilder sb(this);
    ui::Colours::background(this, ui::Colours::helpBack);

    // The coordinates are relative to the widget passed as the first argument, so the same helper
    // serves the form and the frames inside it.
    auto label = [&](QWidget* in, const QString& text, int x, int y, int w = 1500) {
        auto* l = new ui::Label(text, in);
        sb.inside(in).place(l, {x, y, w, 315});
        return l;
    };
    auto edit = [&](const char* name, int maxLength, int x, int y, int w) {
        return preparations::formEdit(sb, this, name, maxLength, {x, y, w, 315});
    };
    auto button = [&](const char* name, const QString& text, int x, int y, int w = 1695, int h = 375) {
        return sb.button(name, text, {x, y, w, h});
    };

    txtName = edit("txtName", 255, 10200, 600, 3000);
    label(this, QStringLiteral(": שם"), 13320, 600);
    cmdName = button("cmdName", QStringLiteral("עדכן שם"), 8400, 600);
    cmbType = new QComboBox(this);
    cmbType->setObjectName("cmbType");
    sb.place(cmbType, {10200, 1020, 3000, 360});
    label(this, QStringLiteral(": סוג"), 13320, 1020);
    cmdTypes = button("cmdTypes", QStringLiteral("רשימת הסוגים"), 8400, 1020);
    txtAddress = edit("txtAddress", 255, 8400, 1440, 4800);
    label(this, QStringLiteral(": כתובת"), 13320, 1440);
    txtPhone1 = edit("txtPhone1", 50, 10200, 1860, 3000);
    label(this, QStringLiteral(": טלפון"), 13320, 1860);
    txtPhone2 = edit("txtPhone2", 50, 10200, 2280, 3000);
    label(this, QStringLiteral(": טלפון נוסף"), 13320, 2280);
    txtDetails = new QPlainTextEdit(this);
    txtDetails->setObjectName("txtDetails");
    sb.place(txtDetails, {8400, 2700, 4800, 900});
    label(this, QStringLiteral(": פרטים"), 13320, 2700);

    // Takes the two pointers by reference because it creates the widgets and assigns the members
    // itself, once for the meeting's frame and once for the reminder's.
    auto pickers = [&](QGroupBox* frame, const char* dayName, const char* timeName, ui::DateEdit*& day,
                       ui::TimeEdit*& time) {
        const ui::ScreenBuilder in = sb.inside(frame);
        day = new ui::DateEdit(frame);
        day->setObjectName(dayName);
        in.place(day, {2700, 300, 1800, 345});
        label(frame, QStringLiteral(": תאריך"), 4560, 300, 900)->setBuddy(day);
        time = new ui::TimeEdit(frame);
        time->setObjectName(timeName);
        in.place(time, {240, 300, 1500, 345});
        label(frame, QStringLiteral(": שעה"), 1800, 300, 800)->setBuddy(time);
    };
    frMetting = sb.frame("frMetting", QStringLiteral("זמן הפגישה"), {8400, 3720, 5600, 1100});
    pickers(frMetting, "dtMeeting", "tmMeeting", dtMeeting, tmMeeting);
    chkAccomplished = sb.inside(frMetting).check("chkAccomplished", QStringLiteral(": נערכה"), {3480, 720, 2000, 315});
    chkReminder = sb.check("chkReminder", QStringLiteral(": קבע תזכורת"), {9600, 4880, 2200, 315});
    frReminder = sb.frame("frReminder", QStringLiteral("זמן התזכורת"), {8400, 5240, 5600, 720});
    pickers(frReminder, "dtReminder", "tmReminder", dtReminder, tmReminder);
    ui::followReminderBox(chkReminder, frReminder);

    cmdClear = button("cmdClear", QStringLiteral("נקה טופס"), 12120, 6000);
    cmdAdd = button("cmdAdd", QStringLiteral("הוסף חדש"), 10320, 6000);
    cmdUpdate = button("cmdUpdate", QStringLiteral("עדכן"), 8520, 6000);
    cmdDelete = button("cmdDelete", QStringLiteral("מחק"), 12120, 6480);
    cmdUpdateAndMove = button("cmdUpdateAndMove", QStringLiteral("עדכן ועבור לבא"), 10320, 6480);
    cmdPrint = button("cmdPrint", QStringLiteral("הפקת דו\"חות"), 8520, 6480);
    cmdPrice = button("cmdPrice", QStringLiteral("הצעת מחיר"), 10320, 6960);

    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    Adodc1 = new ui::DataControl(this);
    Adodc1->setObjectName("Adodc1");
    // The keys must match the columns selected by kMeetingsGrid. Two of the texts here are also
    // used in lookups: selectInGrid reads the "Name" key, and DataGrid1_Click reads the cell by
    // the heading of that column, so a new heading must be changed there too.
    Adodc1->setColumns({{"Date", QStringLiteral("תאריך"), gridDay},
                        {"Hour", QStringLiteral("שעה"), gridHour},
                        {"Name", QStringLiteral("שם"), {}},
                        {"Type", QStringLiteral("סוג"), {}}});
    Adodc1->setRecordSource(kMeetingsGrid);
    DataGrid1->setDataControl(Adodc1);
    DataGrid1->setCaption(QStringLiteral("הפגישות שנקבעו"));
    auto* gridCaption = new ui::Label(QStringLiteral("הפגישות שנקבעו"), this);
    gridCaption->setAlignment(Qt::AlignCenter);
    sb.place(gridCaption, {240, 600, 7800, 300});
    sb.place(DataGrid1, {240, 900, 7800, 6300});
    cmdFirst = button("cmdFirst", QStringLiteral("הראשון"), 6240, 7320);
    cmdPrevious = button("cmdPrevious", QStringLiteral("הקודם"), 4240, 7320);
    cmdNext = button("cmdNext", QStringLiteral("הבא"), 2240, 7320);
    cmdLast = button("cmdLast", QStringLiteral("האחרון"), 240, 7320);

    cmdHelp = button("cmdHelp", QStringLiteral("עזרה"), 240, 60);
    cmdReturn = button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), 12600, 60, 2400);
    for (QPushButton* b : {cmdHelp, cmdReturn})
        b->setFont(ui::Fonts::sansSerif(9.75, true));
    ui::titlePicture(this, {2160, 60, 6000, 510});

    Frame6 = new AdBanner(this);
    sb.place(Frame6, {240, 8280, 14535, 2775});

    ui::RejectQuoteKey::install(txtName, this);

    // Each click runs inside guarded, so a handler's failure becomes a warning and does not travel
    // up into Qt's event loop.
    auto on = [this](QPushButton* b, void (frmMeetings::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            guarded([&] { (this->*handler)(); });
        });
    };
    const std::pair<QPushButton*, void (frmMeetings::*)()> buttons[] = {
        {cmdClear, &frmMeetings::cmdClear_Click},     {cmdAdd, &frmMeetings::cmdAdd_Click},
        {cmdUpdate, &frmMeetings::cmdUpdate_Click},   {cmdDelete, &frmMeetings::cmdDelete_Click},
        {cmdUpdateAndMove, &frmMeetings::cmdUpdateAndMove_Click},
        {cmdName, &frmMeetings::cmdName_Click},       {cmdPrint, &frmMeetings::cmdPrint_Click},
        {cmdPrice, &frmMeetings::cmdPrice_Click},     {cmdFirst, &frmMeetings::cmdFirst_Click},
        {cmdPrevious, &frmMeetings::cmdPrevious_Click}, {cmdNext, &frmMeetings::cmdNext_Click},
        {cmdLast, &frmMeetings::cmdLast_Click},       {cmdTypes, &frmMeetings::cmdTypes_Click},
        {cmdHelp, &frmMeetings::cmdHelp_Click},       {cmdReturn, &frmMeetings::cmdReturn_Click},
    };
    for (const auto& [b, handler] : buttons)
        on(b, handler);
    // A pick in the grid gets the same protection as the buttons.
    connect(DataGrid1, &ui::DataGrid::picked, this, [this] { guarded([&] { DataGrid1_Click(); }); });
}

frmMeetings::~frmMeetings() = default;

void frmMeetings::guarded(const std::function<void()>& handler)
{
    preparations::guarded(handler, [this](const QString& text) { warn(text); });
}

void frmMeetings::warn(const QString& text) { ui::Prompt::warning(this, text, caption()); }

// Created on first use and then kept by the screen. MeetingReminders is handed this reference, so
// the scheduler has to outlive the save or delete that uses it.
scheduler::ReminderScheduler& frmMeetings::agent()
{
    if (!oReminderTasks)
        oReminderTasks = scheduler::CreateReminderScheduler();
    return *oReminderTasks;
}

// Reopening loses the row the cursor was on. A caller that needs a particular meeting has to find
// it again by name afterwards, as the save, the delete and the rollback do.
void frmMeetings::openCursor() { preparations::openCursor(rs, kMeetings, m_planner.sharedConnection()); }

bool frmMeetings::hasRow() const { return preparations::hasRow(rs); }

void frmMeetings::Form_Load()
{
    // A failed read is reported here and not passed on, so the pickers, buttons and banner below
    // are still set up.
    try {
        openCursor();
        UpdateCombo();
        Adodc1->Refresh();
    } catch (const common::Error& e) {
        warn(e.description());
    }
    const QDateTime now = os::Clock::now();
    for (ui::DateEdit* d : {dtMeeting, dtReminder})
        d->setDate(now.date());
    for (ui::TimeEdit* t : {tmMeeting, tmReminder})
        t->setTime(now.time());
    // No meeting is shown yet, and these buttons act on the one shown.
    setEditEnabled(false);
    chkReminder->setChecked(false);
    frReminder->hide();
    Frame6->start();
}

// Does nothing to a cursor that was never opened; otherwise closes it before letting it go.
void frmMeetings::Form_Unload()
{
    if (rs)
        rs->Close();
    rs.reset();
}

void frmMeetings::UpdateCombo() { preparations::fillTypes(cmbType, m_planner.connection()); }

// An empty type and a type missing from the list both end at index -1, with nothing selected.
// SaveMeeting then skips the Type column, so the stored type survives an update.
void frmMeetings::selectType(const QString& type)
{
    cmbType->setCurrentIndex(type.isEmpty() ? -1 : cmbType->findText(type, Qt::MatchExactly));
}

// These four buttons need a shown meeting: UpdateForm turns them on and a clear turns them off.
void frmMeetings::setEditEnabled(bool on)
{
    for (QPushButton* b : {cmdUpdate, cmdName, cmdUpdateAndMove, cmdDelete})
        b->setEnabled(on);
}

void frmMeetings::setMovesEnabled(bool on)
{
    for (QPushButton* b : {cmdNext, cmdFirst, cmdPrevious, cmdLast})
        b->setEnabled(on);
}

// Cursor rows count from 0 but grid rows from 1, so a match at r = 0 selects grid row 1. The first
// row with the name wins, which relies on names being unique; add and rename check for that.
void frmMeetings::selectInGrid(const QString& name)
{
    Adodc1->Refresh();
    for (int r = 0; r < Adodc1->rowCount(); ++r) {
        if (Adodc1->value(r, "Name").toString() == name) {
            DataGrid1->setRow(r + 1);
            return;
        }
    }
}

// Fills the boxes from the cursor's current row, so callers position the cursor first. With no row
// it warns and clears the form.
void frmMeetings::UpdateForm()
{
    if (!hasRow()) {
        warn(common::texts::emptyTable());
        Adodc1->Refresh();
        cmdClear_Click();
        return;
    }
    // From here on this name is the key by which findShown gets back to the row.
    m_shownName = rs->text("Name");
    txtName->setText(m_shownName);
    selectType(rs->field("Type").isNull() ? QString() : rs->text("Type"));
    txtAddress->setText(rs->text("Address"));
    txtPhone1->setText(rs->text("Phone1"));
    txtPhone2->setText(rs->text("Phone2"));
    txtDetails->setPlainText(rs->text("Details"));
    if (const auto d = scheduler::parseDay(rs->field("Date")))
        dtMeeting->setDate(*d);
    if (const auto t = scheduler::parseMinute(rs->field("Hour")))
        tmMeeting->setTime(*t);
    if (!rs->field("Accomplished").isNull())
        chkAccomplished->setChecked(rs->flag("Accomplished"));
    // RemDate and RemHour count only while the flag is set: a save without a reminder clears the
    // flag but leaves both columns as they were.
    if (rs->flag("Reminder")) {
        chkReminder->setChecked(true);
        if (const auto d = scheduler::parseDay(rs->field("RemDate")))
            dtReminder->setDate(*d);
        if (const auto t = scheduler::parseMinute(rs->field("RemHour")))
            tmReminder->setTime(*t);
    } else {
        chkReminder->setChecked(false);
    }
    setEditEnabled(true);
    selectInGrid(m_shownName);
}

void frmMeetings::cmdClear_Click()
{
    // A cursor left past the last row is brought back to a real one, so later reads have a row to
    // work on.
    if (rs && rs->isOpen() && rs->EOF_() && rs->RecordCount() > 0)
        rs->MoveFirst();
    for (QLineEdit* box : {txtName, txtPhone1, txtPhone2, txtAddress})
        box->clear();
    txtDetails->clear();
    const QDateTime now = os::Clock::now();
    dtMeeting->setDate(now.date());
    tmMeeting->setTime(now.time());
    setEditEnabled(false);
    chkReminder->setChecked(false);
    chkAccomplished->setChecked(false);
    // Kept only when a meeting was shown, so clearing twice in a row does not lose the place the
    // moves go on from.
    if (!m_shownName.isEmpty())
        m_lastShown = m_shownName;
    m_shownName.clear();
    // A hand-over from the expenses screen may have disabled the moves; clearing the form gives
    // them back.
    setMovesEnabled(true);
    txtName->setFocus();
}

// Searches from the first row whatever row the cursor was on. True leaves the cursor on the shown
// meeting, ready to be written; false also covers a form on which nothing is shown. Quiet callers
// handle the miss themselves.
bool frmMeetings::findShown(bool quiet)
{
    if (!m_shownName.isEmpty() && rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        if (rs->Find("Name", m_shownName))
            return true;
    }
    if (!quiet)
        warn(common::texts::emptyTable());
    return false;
}

// m_shownName still holds the name from before the write, because SaveMeeting changes it only
// after the commit, so it finds the old row. A second failure while reopening is dropped, so the
// user reads the one that stopped the write.
void frmMeetings::rolledBack(const common::Error& failure)
{
    // No job was touched before the commit: the rows and the jobs are as they were.
    try {
        openCursor();
        findShown(true);
    } catch (const common::Error&) {
    }
    warn(failure.description());
}

// Needs an open cursor with rows, which both callers check first. With nothing shown, the cursor
// stays where the search ended.
bool frmMeetings::nameTaken(const QString& name)
{
    rs->MoveFirst();
    const bool taken = rs->Find("Name", name);
    findShown(true);
    return taken;
}

// Callers set bSetName first and, unless adding, put the cursor on the meeting to write. On
// success the cursor stands on the saved meeting and m_shownName holds its name.
bool frmMeetings::SaveMeeting(bool adding)
{
    db::Connection& cn = m_planner.connection();
    preparations::ensureCursor(rs, kMeetings, m_planner.sharedConnection());
    // Read before any setField, because the reminder rows are still filed under the old name.
    // Renaming "Hall A" to "Hall B" gives previous "Hall A" and saved "Hall B"; a plain update
    // gives "Hall A" for both, whatever the name box says.
    const QString previous = adding ? QString() : rs->text("Name");
    const QString saved = bSetName && !txtName->text().isEmpty() ? txtName->text() : previous;
    const bool setAccount = reminders::accountWanted(ui::GetWindowsVersion());

    // The rows go with the meeting's, in its transaction; the jobs follow its commit.
    reminders::MeetingReminders reminder(cn, agent(), setAccount);
    // Messages raised during the transaction wait here until after the commit, so no dialog holds
    // the transaction open. If the write fails they are dropped and only the failure is shown.
    QStringList postponed;
    QString taskError;
    try {
        // Declared inside the try so that it is already destroyed when the catch block starts to
        // repair the cursor.
        db::Transaction tx(cn);
        if (adding)
            rs->AddNew();
        if (!cmbType->currentText().isEmpty())
            rs->setField("Type", cmbType->currentText());
        if (bSetName && !txtName->text().isEmpty())
            rs->setField("Name", txtName->text());
        const std::pair<const char*, QString> boxes[] = {{"Address", txtAddress->text()},
                                                         {"Phone1", txtPhone1->text()},
                                                         {"Phone2", txtPhone2->text()},
                                                         {"Details", txtDetails->toPlainText()}};
        // An empty box writes nothing: an update keeps the stored value, and a new row leaves the
        // column unset.
        for (const auto& [column, text] : boxes)
            if (!text.isEmpty())
                rs->setField(column, text);
        rs->setField("Date", scheduler::dayText(dtMeeting->date()));
        rs->setField("Hour", scheduler::minuteText(minuteOf(tmMeeting->time())));
        rs->setField("Accomplished", chkAccomplished->isChecked());

        // The wish is what the form asks for and the slot is what writeRows returns. The meeting's
        // row records the slot, so it agrees with the reminder rows even where the two differ.
        std::optional<reminders::Slot> wish;
        if (chkReminder->isChecked())
            wish = reminders::Slot{dtReminder->date(), minuteOf(tmReminder->time())};
        const std::optional<reminders::Slot> slot =
            reminder.writeRows(saved, previous, wish, [&](const QString& text) { postponed << text; });
        rs->setField("Reminder", slot.has_value());
        if (slot) {
            rs->setField("RemDate", scheduler::dayText(slot->day));
            rs->setField("RemHour", scheduler::minuteText(slot->time));
        }
        // The row must reach the database before the commit, or it would fall outside the
        // transaction that holds its reminder rows.
        rs->Update();
        tx.commit();
    } catch (const common::Error& e) {
        reminder.forget();
        // A half-made edit is cancelled before rolledBack reopens the cursor.
        if (rs->editPending())
            rs->CancelUpdate();
        rolledBack(e);
        return false;
    }
    for (const QString& text : postponed)
        warn(text);
    // The meeting is already committed, so a failure from here on is only reported and the save
    // still returns true.
    try {
        // The meeting is written all the same, without its reminder, when the job cannot be made.
        taskError = reminder.follow();
    } catch (const db::Error& e) {
        taskError = e.description();
    }
    if (!taskError.isEmpty()) {
        chkReminder->setChecked(false);
        warn(taskError);
    }
    // The new date or hour may have moved the meeting in the order, so the rows are read again and
    // the meeting is found under its saved name.
    openCursor();
    rs->Find("Name", saved);
    m_shownName = saved;
    // Without a rename, text typed into the name box was not saved, so the box goes back to the
    // stored name.
    if (!bSetName)
        txtName->setText(saved);
    return true;
}

void frmMeetings::cmdAdd_Click()
{
    if (txtName->text().isEmpty())
        return warn(common::texts::nameRequired());
    if (cmbType->currentText().isEmpty())
        return warn(QStringLiteral("חובה להגדיר סוג שירות"));
    // The time picker always holds a time: "חובה להגדיר את שעת הפגישה" cannot arise.
    if (hasRow() && nameTaken(txtName->text()))
        return warn(common::texts::nameTaken());
    // Tells SaveMeeting to take the name from the box; without it the new row would be written
    // with no name.
    bSetName = true;
    if (!SaveMeeting(true))
        return;
    UpdateForm();
    txtName->setFocus();
}

void frmMeetings::cmdUpdate_Click()
{
    if (!findShown())
        return;
    // A changed name is ignored here; only cmdName renames.
    bSetName = false;
    if (SaveMeeting(false))
        UpdateForm();
}

void frmMeetings::cmdUpdateAndMove_Click()
{
    // The grid row and the row count are taken before the save, because SaveMeeting and UpdateForm
    // both refresh or reselect what they describe.
    long r = DataGrid1->Row();
    const int n = Adodc1->rowCount();
    if (!findShown())
        return;
    bSetName = false;
    if (!SaveMeeting(false))
        return;
    // Steps from the saved meeting in the reopened cursor; past the last meeting it stays on the
    // last.
    rs->MoveNext();
    if (rs->EOF_())
        rs->MoveLast();
    UpdateForm();
    // Keeps the selection inside the grid. With 5 rows, row 2 leads to row 3, while row 5 is first
    // lowered to 4 and so selects row 5 again.
    if (r == n)
        r = r - 1;
    Adodc1->Refresh();
    DataGrid1->setRow(r + 1);
}

void frmMeetings::cmdName_Click()
{
    if (txtName->text().isEmpty())
        return warn(common::texts::nameRequired());
    // The shown meeting must be found before the name check, which needs rows to search and
    // returns the cursor to that meeting.
    if (!findShown())
        return;
    if (nameTaken(txtName->text()))
        return warn(common::texts::nameTaken());
    // A rename goes through the full save, so the other boxes are written along with the name.
    bSetName = true;
    if (SaveMeeting(false))
        UpdateForm();
}

void frmMeetings::cmdDelete_Click()
{
    if (!findShown())
        return;
    if (!ui::Prompt::askYesNo(this, QStringLiteral("?האם אתה בטוח שאתה רוצה למחוק את השם הזה"), caption()))
        return;
    // Both values are read while the row still exists; the reminder rows are dropped by this name,
    // and only if the stored flag says there are some.
    const QString name = rs->text("Name");
    const bool pending = rs->flag("Reminder");
    // The following meeting, or none (never a name that stands for none).
    std::optional<QString> following;
    // Looks one row ahead and then returns, so that the delete hits the shown meeting. Of A, B and
    // C, deleting B goes on to C; deleting C leaves no following name.
    rs->MoveNext();
    if (!rs->EOF_())
        following = rs->text("Name");
    findShown(true);

    db::Connection& cn = m_planner.connection();
    reminders::MeetingReminders reminder(cn, agent(), reminders::accountWanted(ui::GetWindowsVersion()));
    try {
        db::Transaction tx(cn);
        if (pending)
            reminder.dropRows(name);
        rs->Delete();
        tx.commit();
    } catch (const common::Error& e) {
        reminder.forget();
        rolledBack(e);
        return;
    }
    // The job is touched only once the delete is committed, so a rollback leaves it in place.
    reminder.follow();
    openCursor();
    Adodc1->setRecordSource(kMeetingsGrid);
    // Forgotten before UpdateForm, which clears the form when the table is now empty; that clear
    // would otherwise remember the deleted name as the last one shown.
    m_shownName.clear();
    if (following && rs->RecordCount() > 0 && !rs->Find("Name", *following))
        rs->MoveFirst();
    UpdateForm();
}

// Finds the starting meeting, clears the form, takes the step and shows the row it lands on.
void frmMeetings::move(void (db::Recordset::*step)())
{
    if (!hasRow())
        return warn(QStringLiteral("רשימת הפגישות ריקה"));
    // From the meeting shown, or the one shown before a clear; else the cursor keeps its row.
    const qint64 back = rs->Bookmark();
    if (!findShown(true)) {
        rs->MoveFirst();
        if (m_lastShown.isEmpty() || !rs->Find("Name", m_lastShown))
            rs->setBookmark(back);
    }
    // Has to come before the step: a clear sends a cursor past the end to the first row, so after
    // a step off the last meeting it would jump to the start.
    cmdClear_Click();
    ((*rs).*step)();
    // The ends hold. With three meetings, next from the third runs past the end and returns to the
    // third, and previous from the first returns to the first.
    if (rs->EOF_())
        rs->MoveLast();
    if (rs->BOF())
        rs->MoveFirst();
    UpdateForm();
}

void frmMeetings::cmdFirst_Click() { move(&db::Recordset::MoveFirst); }
void frmMeetings::cmdLast_Click() { move(&db::Recordset::MoveLast); }
void frmMeetings::cmdNext_Click() { move(&db::Recordset::MoveNext); }
void frmMeetings::cmdPrevious_Click() { move(&db::Recordset::MovePrevious); }

void frmMeetings::DataGrid1_Click()
{
    if (!hasRow())
        return warn(QStringLiteral("רשימת הפגישות ריקה"));
    // The cell is looked up by its column heading, which must stay equal to the one given to
    // setColumns.
    const QString name = DataGrid1->Text(QStringLiteral("שם"));
    rs->MoveFirst();
    if (!name.isEmpty() && rs->Find("Name", name))
        UpdateForm();
    else if (!findShown(true))
        rs->MoveFirst();
    // Puts the grid's selection on the cursor's row, which also corrects it when the picked name
    // was not found.
    selectInGrid(hasRow() ? rs->text("Name") : QString());
}

void frmMeetings::takeHandOver(const preparations::HandOver& h)
{
    // The shared template fills this form directly, reaching its private members through the
    // friend declaration in the class.
    preparations::receiveHandOver(*this, h.name, h.phone1, h.phone2, h.type);
}

void frmMeetings::cmdPrice_Click()
{
    // The name is the one detail required before the hand-over to the expenses screen.
    if (txtName->text().isEmpty())
        return warn(QStringLiteral("מלא פרטים ולאחר מכן קבע הצעת מחיר"));
    preparations::handOverTo(QStringLiteral("frmExpenses"), this, preparations::handOverOf(*this));
}

void frmMeetings::cmdTypes_Click()
{
    // The callback lets the editor refill this form's type list after a change.
    ServiceTypesEditor editor(m_planner, QStringLiteral("frmTypes4"), [this] { UpdateCombo(); }, this);
    ui::execModal(&editor);
}

void frmMeetings::cmdPrint_Click() { showMeetingsReport(m_planner, this, false); }

void frmMeetings::cmdHelp_Click() { shell::runDialog(QStringLiteral("frmHelpMeetings"), this); }

void frmMeetings::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
