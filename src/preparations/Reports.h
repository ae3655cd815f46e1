#pragma once
#include "common/db/Connection.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace app {
class Planner;
}
namespace ui {
class DateEdit;
}

// The rows a report walks: read once, then stood on one at a time by the cell suppliers.
struct ReportRows {
    QStringList columns;
    std::vector<db::Row> rows;
    size_t current = 0;
    // A column of the current row by its name (any case); nothing when there is none.
    QVariant field(const char* name) const;
    // The text of a column; "" when it is null.
    QString text(const char* name) const;
};

// The services and expenses reports dialog.
class frmSelect3 : public QDialog {
    Q_OBJECT
public:
    frmSelect3(app::Planner& planner, QWidget* parent = nullptr);

    void Form_Load();
    void cmbType_Click();
    void cmdAll_Click();
    void cmdClear_Click();
    void cmdWord_Click();
    void cmdReport_Click();
    QString DataReturned(int col) const;
    QString DataReturned2(int col) const;

    QComboBox* cmbType;
    QListWidget* List1;
    QPushButton* cmdAll;
    QPushButton* cmdClear;
    QPushButton* cmdWord;
    QPushButton* cmdReport;

private:
    void FillTypeCombo();
    void warn(const QString& text);

    app::Planner& m_planner;
    ReportRows rsReport;
};

// The meetings reports dialog: the meetings list and the month calendar over a span.
class frmSelect4 : public QDialog {
    Q_OBJECT
public:
    frmSelect4(app::Planner& planner, QWidget* parent = nullptr);

    void Form_Load();
    void cmdReport_Click();
    void cmdWord_Click();
    QString DataReturned(int col) const;  // month calendar details
    QString DataReturned2(int col) const; // meetings list

    ui::DateEdit* Calendar1;
    ui::DateEdit* Calendar2;
    QCheckBox* chkAll;
    QCheckBox* chkAccomplished;
    QPushButton* cmdReport;
    QPushButton* cmdWord;

private:
    struct Span {
        QDate start, end;
        int months = -1; // M: the loop runs for 0..M
    };
    // The meeting selection; false (after its warning) when there is nothing to print.
    bool select(Span& span);
    // Whether row r of the selection falls in the month and in the span.
    bool belongs(size_t r, int year, int month, const Span& span) const;
    QDate dayOf(const db::Row& row) const;
    void warn(const QString& text);

    app::Planner& m_planner;
    ReportRows rsReport;
    int m_dateColumn = -1;
    std::vector<QDate> m_days; // each selected row's day, read once for every month
};

// Opens a report dialog: modeless beside the screen that asks for it, or modal (the reports
// screen). There is one instance of each: a second request brings the open one forward.
void showServicesReport(app::Planner& planner, QWidget* parent, bool modal);
void showMeetingsReport(app::Planner& planner, QWidget* parent, bool modal);

// A month's calendar grid cell of day d, for a month whose first day falls on weekday w
// (Sunday = 1): its row (2..7) and column (1 = Saturday .. 7 = Sunday).
struct CalendarCell {
    int row, column;
};
CalendarCell calendarCell(int day, int firstWeekday);
// Qt's day of the week as the calendar counts it: Sunday = 1 .. Saturday = 7.
int sundayFirstWeekday(const QDate& day);
