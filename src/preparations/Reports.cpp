/*
 * Builds Word reports of services, expenses and meetings from two dialogs, each kept to one
 * instance by showOnce. A click reads its rows once into rsReport, then moves rsReport.current
 * from row to row while the DataReturned suppliers turn the current row into cell texts. So
 * current has to be set before a table row is filled, and rsReport is emptied once the report is
 * built. In the meetings dialog, select also fills m_days, which runs parallel to the rows, and
 * both of its reports then go through the span month by month.
 */
#include "preparations/Reports.h"

#include <QHash>

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/scheduler/Moment.h"
#include "common/ui/DateEdit.h"
#include "common/ui/Label.h"
#include "common/ui/Modal.h"
#include "common/ui/Guard.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TitlePicture.h"
#include "common/os/Clock.h"
#include "common/word/WordReport.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

const QChar CR(13);
const QString kDash = QStringLiteral("-----");

// A null value and a column that is not there both come out as an empty cell.
QString nonEmpty(const ReportRows& r, const char* column) { return r.text(column); }

// Any nonzero number counts as yes, so 1 and -1 both do. Null, a missing column and text that is
// no number convert to 0 and give the otherwise text.
QString yesWhen(const ReportRows& r, const char* column, const QString& otherwise)
{
    return r.field(column).toDouble() != 0 ? QStringLiteral("כן") : otherwise;
}

// A price of 0 is still printed as a number; a null or empty one leaves the cell blank.
QString priceText(const ReportRows& r)
{
    const QVariant v = r.field("Price");
    return v.isNull() || v.toString().isEmpty() ? QString() : common::plainNumber(v.toDouble());
}

// The month's full name from the Hebrew locale, whatever the machine's is.
QString monthName(int month) { return QLocale(QLocale::Hebrew).monthName(month, QLocale::LongFormat); }

// Brings the open dialog forward, or builds, loads and shows a new one. For an open dialog the
// modal flag and the parent are ignored: it stays as it was first shown.
template <class Dialog>
void showOnce(QPointer<Dialog>& instance, app::Planner& planner, QWidget* parent, bool modal)
{
    if (instance) {
        instance->show();
        instance->raise();
        instance->activateWindow();
        return;
    }
    // Beside the screen's window, so it outlives a screen that closes.
    auto* d = new Dialog(planner, modal || !parent ? nullptr : parent->window());
    // Closing deletes the dialog, which sets the QPointer back to null, so the next request builds
    // a fresh one.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // Set before Form_Load, so a request arriving while the dialog loads finds this one and builds
    // no second.
    instance = d;
    d->Form_Load();
    if (modal)
        ui::execModal(d);
    else
        d->show();
}

// The one shared pointer to the services dialog: null at first and again after the dialog is
// deleted.
QPointer<frmSelect3>& services()
{
    static QPointer<frmSelect3> d;
    return d;
}
QPointer<frmSelect4>& meetings()
{
    static QPointer<frmSelect4> d;
    return d;
}

} // namespace

// An invalid QVariant is the answer in three cases: current is past the last row, no column has
// the name, or the row is shorter than the column list. If two columns differ in case alone, the
// first one wins.
QVariant ReportRows::field(const char* name) const
{
    if (current >= rows.size())
        return {};
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return i < rows[current].size() ? rows[current][i] : QVariant();
    return {};
}

QString ReportRows::text(const char* name) const
{
    const QVariant v = field(name);
    return v.isNull() ? QString() : v.toString();
}

void showServicesReport(app::Planner& planner, QWidget* parent, bool modal)
{
    showOnce(services(), planner, parent, modal);
}

void showMeetingsReport(app::Planner& planner, QWidget* parent, bool modal)
{
    showOnce(meetings(), planner, parent, modal);
}

// Qt counts Monday as 1 and Sunday as 7. Sunday gives 7 % 7 + 1 = 1, and Saturday gives 6 % 7 + 1
// = 7.
int sundayFirstWeekday(const QDate& day) { return day.dayOfWeek() % 7 + 1; }

// Row 1 of the grid holds the captions, so weeks start at row 2, and columns run backwards from
// Sunday at 7. With the first on a Wednesday (4), day 1 lands in row 2 + 3 / 7 = 2, column 8 - 4 =
// 4. Day 5 is a Sunday: row 2 + 7 / 7 = 3, column 7. Day 31 of a month starting on Saturday (7)
// reaches row 2 + 36 / 7 = 7, the last row.
CalendarCell calendarCell(int day, int firstWeekday)
{
    const int weekday = (firstWeekday - 1 + day - 1) % 7 + 1;
    return {2 + (day + firstWeekday - 2) / 7, 8 - weekday};
}

// ---- frmSelect3 --------------------------------------------------------------------

frmSelect3::frmSelect3(app::Planner& planner, QWidget* parent) : QDialog(parent), m_planner(planner)
{
    setObjectName("frmSelect3");
    setWindowTitle(QStringLiteral("יצירת דו\"ח הוצאות ושירותים"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(ui::pixelsOf(6600), ui::pixelsOf(6000));
    const ui::ScreenBuilder sb(this);
    sb.place(new ui::Label(QStringLiteral(": ליצירת דו\"ח שירותים - בחר את סוגי השירותים"), this),
             {240, 120, 6100, 315})
        ->setObjectName("Label1");
    cmbType = sb.combo("cmbType", {2400, 600, 3000, 360}, false);
    sb.place(new ui::Label(QStringLiteral(": סוג"), this), {5500, 600, 800, 315})->setObjectName("Label2");
    List1 = sb.make<QListWidget>("List1", {2400, 1080, 3000, 3000});
    List1->setLayoutDirection(Qt::RightToLeft);
    cmdAll = sb.button("cmdAll", QStringLiteral("בחר הכל"), {240, 1080, 1900, 435});
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה רשימה"), {240, 1680, 1900, 435});
    cmdWord = sb.button("cmdWord", QStringLiteral("יצירת דו\"ח שירותים"), {2400, 4320, 3000, 435});
    cmdReport = sb.button("cmdReport", QStringLiteral("יצירת דו\"ח סיכום ההוצאות"), {2400, 4920, 3000, 435});

    // activated is sent for the user's picks, not for changes made in code, and also when the same
    // type is picked again.
    ui::connectGuarded(cmbType, &QComboBox::activated, this, &frmSelect3::cmbType_Click);
    ui::connectGuarded(cmdAll, &QPushButton::clicked, this, &frmSelect3::cmdAll_Click);
    ui::connectGuarded(cmdClear, &QPushButton::clicked, this, &frmSelect3::cmdClear_Click);
    ui::connectGuarded(cmdWord, &QPushButton::clicked, this, &frmSelect3::cmdWord_Click);
    ui::connectGuarded(cmdReport, &QPushButton::clicked, this, &frmSelect3::cmdReport_Click);
}

void frmSelect3::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

// showOnce calls this directly, outside connectGuarded, so a read error is caught here. The dialog
// then still opens, with an empty combo.
void frmSelect3::Form_Load()
{
    try {
        FillTypeCombo();
    } catch (const common::Error& e) {
        warn(e.description());
    }
}

void frmSelect3::FillTypeCombo()
{
    const QSignalBlocker quiet(cmbType);
    cmbType->clear();
    for (const db::Row& r : m_planner.connection().Rows("Select distinct Type from Services"))
        cmbType->addItem(r[0].toString());
    cmbType->setCurrentIndex(-1);
}

// Types are not checked against the list: one picked twice stands there twice and gets two tables
// in the services report.
void frmSelect3::cmbType_Click()
{
    if (cmbType->currentIndex() >= 0)
        List1->addItem(cmbType->currentText());
}

// Adds to what the list already holds, in the order of the types' Index.
void frmSelect3::cmdAll_Click()
{
    for (const db::Row& r : m_planner.connection().Rows("Select Type from Services order by \"Index\""))
        List1->addItem(r[0].toString());
}

void frmSelect3::cmdClear_Click() { List1->clear(); }

// Cells of the services report, numbered as the headers in cmdWord_Click. The type is absent
// because it is the heading above the table.
QString frmSelect3::DataReturned(int col) const
{
    switch (col) {
    case 1: return rsReport.text("Name");
    case 2: return nonEmpty(rsReport, "Phone1");
    case 3: return nonEmpty(rsReport, "Phone2");
    case 4: return nonEmpty(rsReport, "Details");
    case 5: return priceText(rsReport);
    case 6: return yesWhen(rsReport, "Chosen", QStringLiteral("לא"));
    }
    return {};
}

// Cells of the expenses summary, where one table covers all types, so the type takes column 1.
QString frmSelect3::DataReturned2(int col) const
{
    switch (col) {
    case 1: return rsReport.text("Type");
    case 2: return nonEmpty(rsReport, "Name");
    case 3: return nonEmpty(rsReport, "Phone1");
    case 4: return nonEmpty(rsReport, "Phone2");
    case 5: return nonEmpty(rsReport, "Details");
    case 6: return priceText(rsReport);
    }
    return {};
}

void frmSelect3::cmdWord_Click()
{
    if (List1->count() == 0)
        return warn(QStringLiteral("בחר קבוצות ליצירת דוח"));
    const QStringList headers{QStringLiteral("שם"),    QStringLiteral("טלפון"), QStringLiteral("טלפון נוסף"),
                              QStringLiteral("פרטים"), QStringLiteral("מחיר"),  QStringLiteral("נבחר")};
    db::Connection& cn = m_planner.connection();
    // Every offer in one statement of the columns the report shows, by type and then by
    // name, and handed out in the list's order of types: no scan of the table per type.
    QStringList columns;
    std::vector<db::Row> offers = cn.Rows("Select Type, Name, Phone1, Phone2, Details, Price, Chosen from Expenses"
                                          " where Type is not null order by Type, Name, rowid",
                                          {}, &columns);
    QHash<QString, std::vector<db::Row>> byType;
    for (db::Row& offer : offers) {
        // The type is copied out before the row is moved away on the next line.
        const QString type = offer.value(0).toString();
        byType[type].push_back(std::move(offer));
    }
    offers.clear();
    word::WordReport report(QStringLiteral("רשימת השירותים"));
    for (int i = 0; i < List1->count(); ++i) {
        const QString type = List1->item(i)->text();
        // A fresh rsReport per type also puts current back to 0.
        rsReport = {};
        rsReport.columns = columns;
        // The rows are copied, not moved, because the same type may come up again later in the
        // list. The match is exact, case included.
        if (const auto found = byType.constFind(type); found != byType.constEnd())
            rsReport.rows = *found;
        const int n = int(rsReport.rows.size());
        // A type without offers gets neither heading nor table, which also keeps the average below
        // from dividing by zero.
        if (n == 0)
            continue;
        double sum = 0;
        for (rsReport.current = 0; rsReport.current < rsReport.rows.size(); ++rsReport.current)
            if (!rsReport.field("Price").isNull())
                sum += rsReport.field("Price").toDouble();
        // The sum loop leaves current past the last row, where every field is empty; the heading
        // needs a real row to read its type from.
        rsReport.current = 0;
        report.heading(rsReport.text("Type"));
        // Row 1 is the header, rows 2 to n + 1 the offers and row n + 2 the averages: three offers
        // make a table of five rows.
        word::ReportTable t = report.table(n + 2, 6);
        t.header(headers);
        for (int r = 0; r < n; ++r) {
            rsReport.current = size_t(r);
            t.body(r + 2, [this](int col) { return DataReturned(col); });
        }
        // The averages row divides by every offer of the type, those without a price too.
        t.set(n + 2, 1, QStringLiteral("מחיר ממוצע:"));
        for (int c : {2, 3, 4, 6})
            t.set(n + 2, c, kDash);
        // Prices of 100 and 200 with a third offer unpriced give 300 / 3 = 100.
        t.set(n + 2, 5, common::fixedText(sum / n));
        t.fit(6);
    }
    rsReport = {};
    report.show();
}

// Prints the chosen expenses in one table ordered by Index and closes it with a total. The list of
// types plays no part here.
void frmSelect3::cmdReport_Click()
{
    rsReport = {};
    rsReport.rows = m_planner.connection().Rows(
        "Select Type, Name, Phone1, Phone2, Details, Price from Expenses where Chosen <> 0 order by \"Index\"", {},
        &rsReport.columns);
    if (rsReport.rows.empty())
        return warn(QStringLiteral("טבלת ההוצאות ריקה"));
    const int n = int(rsReport.rows.size());
    word::WordReport report(QStringLiteral("רשימת ההוצאות"));
    // Two rows more than the expenses: the header and the total row at n + 2.
    word::ReportTable t = report.table(n + 2, 6, word::WordReport::Place::AtEnd);
    t.header({QStringLiteral("סוג השירות"), QStringLiteral("שם"), QStringLiteral("טלפון"),
              QStringLiteral("טלפון נוסף"), QStringLiteral("פרטים"), QStringLiteral("מחיר")});
    double total = 0;
    for (int r = 0; r < n; ++r) {
        rsReport.current = size_t(r);
        t.body(r + 2, [this](int col) { return DataReturned2(col); });
        // Expenses without a price add nothing to the total, just as priceText leaves their cells
        // blank.
        if (!rsReport.field("Price").isNull() && !rsReport.text("Price").isEmpty())
            total += rsReport.field("Price").toDouble();
    }
    t.set(n + 2, 1, QStringLiteral("סיכום"));
    for (int c = 2; c <= 5; ++c)
        t.set(n + 2, c, kDash);
    t.set(n + 2, 6, common::fixedText(total));
    t.fit(6);
    rsReport = {};
    report.show();
}

// ---- frmSelect4 --------------------------------------------------------------------

frmSelect4::frmSelect4(app::Planner& planner, QWidget* parent) : QDialog(parent), m_planner(planner)
{
    setObjectName("frmSelect4");
    setWindowTitle(QStringLiteral("יצירת דו\"ח פגישות "));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(ui::pixelsOf(6600), ui::pixelsOf(4200));
    const ui::ScreenBuilder sb(this);
    Calendar1 = sb.make<ui::DateEdit>("Calendar1", {2400, 240, 2400, 345});
    sb.place(new ui::Label(QStringLiteral(": מתאריך"), this), {4900, 240, 1400, 315})->setObjectName("Label4");
    Calendar2 = sb.make<ui::DateEdit>("Calendar2", {2400, 720, 2400, 345});
    sb.place(new ui::Label(QStringLiteral(": עד תאריך"), this), {4900, 720, 1400, 315})->setObjectName("Label1");
    chkAll = sb.check("chkAll", QStringLiteral("הדפס את כל הפגישות שנקבעו (בלי לבחור תאריכים):"),
                      {240, 1320, 6100, 315});
    chkAccomplished = sb.check("chkAccomplished", QStringLiteral("הדפס גם פגישות שנערכו:"), {240, 1800, 6100, 315});
    cmdReport = sb.button("cmdReport", QStringLiteral("יצירת דו\"ח פגישות"), {3360, 2520, 2900, 495});
    cmdWord = sb.button("cmdWord", QStringLiteral("לוח חודשים"), {240, 2520, 2900, 495});
    ui::titlePicture(this, {240, 3180, 6100, 480}, 12);

    ui::connectGuarded(cmdReport, &QPushButton::clicked, this, &frmSelect4::cmdReport_Click);
    ui::connectGuarded(cmdWord, &QPushButton::clicked, this, &frmSelect4::cmdWord_Click);
}

void frmSelect4::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

// Proposes a span from today to the latest meeting. A null or unreadable date, or a failed read
// after its warning, leaves the end at today.
void frmSelect4::Form_Load()
{
    Calendar1->setDate(os::Clock::today());
    // With no meeting the span ends today.
    QDate last = os::Clock::today();
    try {
        if (const auto d = scheduler::parseDay(m_planner.connection().Scalar("Select max(\"Date\") from Meetings")))
            last = *d;
    } catch (const common::Error& e) {
        warn(e.description());
    }
    Calendar2->setDate(last);
}

// An invalid QDate stands for a missing column or an unreadable day; belongs then keeps such a row
// out of every month.
QDate frmSelect4::dayOf(const db::Row& row) const
{
    if (m_dateColumn < 0 || m_dateColumn >= row.size())
        return {};
    return scheduler::parseDay(row[m_dateColumn]).value_or(QDate());
}

// Reads the meetings, works out each one's day and, with chkAll ticked, sets the pickers before
// taking the span from them. The order matters: the span has to see the dates chkAll has just set.
bool frmSelect4::select(Span& span)
{
    db::Connection& cn = m_planner.connection();
    rsReport = {};
    rsReport.rows = cn.Rows(chkAccomplished->isChecked()
                                ? "Select * from Meetings order by \"Date\", \"Hour\""
                                : "Select * from Meetings where not (Accomplished <> 0) order by \"Date\", \"Hour\"",
                            {}, &rsReport.columns);
    m_dateColumn = int(rsReport.columns.indexOf(QStringLiteral("Date")));
    // m_days[r] is the day of rsReport.rows[r]. The two are refilled together and have to keep the
    // same order and length.
    m_days.clear();
    m_days.reserve(rsReport.rows.size());
    for (const db::Row& row : rsReport.rows)
        m_days.push_back(dayOf(row));
    if (chkAll->isChecked() && !rsReport.rows.empty()) {
        // Rows come ordered by Date, so the front one is the earliest. If its day cannot be read,
        // the start picker stays as it was.
        if (const QDate first = m_days.front(); first.isValid())
            Calendar1->setDate(first);
        // The latest day is taken over all meetings, accomplished ones too, so it may lie after
        // the last selected row.
        if (const auto last = scheduler::parseDay(cn.Scalar("Select max(\"Date\") from Meetings")))
            Calendar2->setDate(*last);
    }
    // The pickers always hold a day, so "בחר תאריכים לפני יצירת לוח הפגישות" has no case here.
    if (rsReport.rows.empty()) {
        warn(QStringLiteral("טבלת הפגישות ריקה"));
        return false;
    }
    span.start = Calendar1->date();
    span.end = Calendar2->date();
    // November to the next February gives 12 + 2 - 11 = 3, and the loops over 0..3 print four
    // months. Two days in one month give 0, so one month is printed. An end in an earlier month
    // than the start gives a negative count and no pass at all.
    span.months = (span.end.year() - span.start.year()) * 12 + span.end.month() - span.start.month();
    return true;
}

// The span's limits apply on top of the month, so the first and last months may be printed in
// part.
bool frmSelect4::belongs(size_t r, int year, int month, const Span& span) const
{
    // A meeting counts by its day: one on the start day is in the span.
    const QDate d = m_days[r];
    return d.isValid() && d.year() == year && d.month() == month && d >= span.start && d <= span.end;
}

QString frmSelect4::DataReturned2(int col) const
{
    switch (col) {
    case 1: {
        // The day comes from m_days, already parsed by select, and not from the row's own Date
        // text.
        const QDate d = rsReport.current < m_days.size() ? m_days[rsReport.current] : QDate();
        return scheduler::shownDay(d);
    }
    case 2: {
        const auto t = scheduler::parseMinute(rsReport.field("Hour"));
        return t ? scheduler::shownMinute(*t) : QString();
    }
    case 3: return rsReport.text("Name");
    case 4: return rsReport.text("Type");
    case 5: return rsReport.text("Address");
    case 6: return rsReport.text("Phone1");
    case 7: return rsReport.text("Phone2");
    case 8: return rsReport.text("Details");
    case 9: return yesWhen(rsReport, "Accomplished", QString());
    }
    return {};
}

// Cells of the details table under a month's grid; the day and hour are left to the grid itself.
QString frmSelect4::DataReturned(int col) const
{
    switch (col) {
    case 1: return rsReport.text("Name");
    case 2: return rsReport.text("Type");
    case 3: return rsReport.text("Address");
    case 4: return rsReport.text("Phone1");
    case 5: return rsReport.text("Phone2");
    case 6: return rsReport.text("Details");
    }
    return {};
}

void frmSelect4::cmdReport_Click()
{
    Span span;
    if (!select(span))
        return;
    const QStringList headers{QStringLiteral("תאריך"),        QStringLiteral("שעה"),         QStringLiteral("שם איש הקשר"),
                              QStringLiteral("סוג השירות"),   QStringLiteral("מקום הפגישה"), QStringLiteral("טלפון"),
                              QStringLiteral("נייד"),         QStringLiteral("פרטים נוספים"), QStringLiteral("נערכה")};
    word::WordReport report(QStringLiteral("רשימת הפגישות"), true);
    for (int i = 0; i <= span.months; ++i) {
        // Each pass takes its month from the start picker, which is then moved on. belongs
        // compares with span, a copy taken earlier, so moving the picker does not shift the
        // limits.
        const QDate at = Calendar1->date();
        const int year = at.year(), month = at.month();
        report.heading(monthName(month) + ' ' + QString::number(year));
        // The start moves on to the first day of the next month.
        Calendar1->setDate(QDate(year, month, 1).addMonths(1));
        // The month's rows are gathered first because the table needs its row count when it is
        // made. A month without meetings still gets its heading and a table with the header alone.
        std::vector<size_t> inMonth;
        for (size_t r = 0; r < rsReport.rows.size(); ++r)
            if (belongs(r, year, month, span))
                inMonth.push_back(r);
        word::ReportTable t = report.table(int(inMonth.size()) + 1, 9, word::WordReport::Place::BeforeEnd, false);
        t.header(headers);
        int row = 2;
        for (size_t r : inMonth) {
            // DataReturned2 reads through current, so this has to come before the row is filled.
            rsReport.current = r;
            t.body(row++, [this](int col) { return DataReturned2(col); });
        }
        for (int c = 1; c <= 9; ++c)
            t.fit(c);
    }
    rsReport = {};
    report.show();
}

void frmSelect4::cmdWord_Click()
{
    Span span;
    if (!select(span))
        return;
    // The weekday captions, Saturday at column 1 and Sunday at column 7.
    const QStringList weekdays{QStringLiteral("שבת"),   QStringLiteral("שישי"), QStringLiteral("חמישי"),
                               QStringLiteral("רביעי"), QStringLiteral("שלישי"), QStringLiteral("שני"),
                               QStringLiteral("ראשון")};
    const QStringList details{QStringLiteral("שם איש הקשר"), QStringLiteral("סוג השירות"), QStringLiteral("מקום הפגישה"),
                              QStringLiteral("טלפון"),       QStringLiteral("נייד"),       QStringLiteral("פרטים נוספים")};
    // Looked up once for all months; -1 means the column is absent, and that part of an entry
    // stays empty.
    const int hourColumn = int(rsReport.columns.indexOf(QStringLiteral("Hour")));
    const int nameColumn = int(rsReport.columns.indexOf(QStringLiteral("Name")));
    word::WordReport report(QStringLiteral("רשימת החודשים"));
    for (int i = 0; i <= span.months; ++i) {
        const QDate at = Calendar1->date();
        const int year = at.year(), month = at.month();
        report.heading(monthName(month) + ' ' + QString::number(year));
        // One caption row and six week rows, enough for 31 days that start on a Saturday.
        word::ReportTable grid = report.table(7, 7);
        grid.header(weekdays);
        const QDate first(year, month, 1);
        // The weekday of the month's first day places both the day numbers here and the meetings
        // below, so the two meet in the same cells.
        const int w = sundayFirstWeekday(first);
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            const CalendarCell cell = calendarCell(d, w);
            grid.set(cell.row, cell.column, QString::number(d));
            grid.setColor(cell.row, cell.column, word::wdColorBlack);
        }
        Calendar1->setDate(first.addMonths(1));

        std::vector<size_t> inMonth;
        for (size_t r = 0; r < rsReport.rows.size(); ++r) {
            const db::Row& row = rsReport.rows[r];
            if (!belongs(r, year, month, span))
                continue;
            inMonth.push_back(r);
            const CalendarCell cell = calendarCell(m_days[r].day(), w);
            // A missing or unreadable hour gives no value, and the entry then starts with the
            // hyphen.
            const auto hour = hourColumn >= 0 ? scheduler::parseMinute(row[hourColumn]) : std::nullopt;
            const QString entry = (hour ? scheduler::shownMinute(*hour) : QString()) + '-' +
                                  (nameColumn >= 0 ? row[nameColumn].toString() : QString());
            word::Range target = grid.table().Cell(cell.row, cell.column).Range();
            // Text is added after what the cell holds, so the day number stays and several
            // meetings on one day follow each other in order of hour.
            target.setText(target.Text() + entry);
            grid.setBold(cell.row, cell.column);
        }

        word::Range r = report.next();
        // Word takes each CR as the end of a paragraph, which sets the caption apart from the grid
        // above and the table below.
        r.InsertBefore(CR + QStringLiteral("פרטי הפגישות:") + CR + CR);
        r.ParagraphFormat().setAlignment(word::wdAlignParagraphRight);
        r.Font().setColor(word::wdColorBlack);
        word::ReportTable t = report.table(int(inMonth.size()) + 1, 6, word::WordReport::Place::BeforeEnd, false);
        t.header(details);
        int row = 2;
        for (size_t idx : inMonth) {
            // The indexes in inMonth point into the whole selection, so current can take them as
            // they are.
            rsReport.current = idx;
            t.body(row++, [this](int col) { return DataReturned(col); });
        }
        for (int c = 1; c <= 6; ++c)
            t.fit(c);
    }
    rsReport = {};
    report.show();
}
