/*
 * Turns the stored seating into a Word document, one block per occupied table. A first query finds
 * the table numbers, a second the guests of each, and the heading, rows and total made from them
 * go to addBlock. The document is shown only after the last table; a database or Word error skips
 * that and ends in a warning.
 */
#include "seating/SeatingPrint.h"

#include "common/Numbers.h"
#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "common/word/WordReport.h"
#include "seating/SeatingStore.h"
#include "common/app/Planner.h"

#include <QWidget>

#include <cmath>

using namespace seating;

namespace {
// The cell text of one guest row: column 1 the name, column 2 the people count with the
// sign's blank before it, empty when there is nobody.
QString DataReturned(const db::Row& row, int col)
{
    switch (col) {
    case 1:
        return row.value(0).toString();
    case 2: {
        const int people = peopleCount(row.value(1), row.value(2));
        return people == 0 ? QString() : common::numberWithSignSpace(people);
    }
    default:
        return {};
    }
}
} // namespace

void PrintSeatingPlan(const app::Planner& planner, QWidget* parent)
{
    const QString title = parent ? parent->windowTitle() : QString();
    try {
        db::Connection& cn = planner.connection();
        word::WordReport report(QStringLiteral("סידור השולחנות"));
        // Only the table numbers in use are visited, so a plan with one table numbered
        // 30000 costs no more than one numbered 3.
        const auto tables = cn.Rows("SELECT DISTINCT \"Table\" FROM Guests WHERE \"Table\" >= 1 ORDER BY \"Table\"");
        for (const auto& t : tables) {
            const double number = t.value(0).toDouble();
            // Fractional table numbers such as 2.5 are passed over, since the guests are looked up
            // by a whole number.
            if (number != std::floor(number))
                continue;
            const int i = int(number);
            const auto rows =
                cn.Rows("SELECT Name, Final, Notknown, Table2 FROM Guests WHERE \"Table\" = ? ORDER BY rowid", {i});
            double finals = 0, notknown = 0;
            for (const auto& r : rows) {
                finals += r.value(1).toDouble();
                notknown += r.value(2).toDouble();
            }
            // Rounded once over the sum, half to even: 10 + 2.5 gives 12. A table whose total
            // stays below 1 gets no block.
            const long long total = common::roundHalfEven(finals + notknown);
            if (rows.empty() || total < 1)
                continue;
            // The hall number comes from the table's first guest by rowid; 0 means none, and the
            // heading then leaves it out.
            const int hall = wholeValue(rows.front().value(3));
            QString heading = "שולחן מס' " + QString::number(i);
            if (hall != 0)
                heading += " (מס' " + QString::number(hall) + " באולם)";

            word::ReportBlock block;
            block.heading = heading;
            block.columns = QStringList{"שם", "מס' האורחים"};
            block.rows = int(rows.size());
            // Rows are counted from 1 here, the list from 0. The lambda refers to the rows of this
            // pass, so it must not be called after it.
            block.cell = [&rows](int row, int col) { return DataReturned(rows[size_t(row) - 1], col); };
            block.summary = [total](int col) { return col == 2 ? QString::number(total) : QString(); };
            word::addBlock(report, block);
        }
        report.show();
    } catch (const word::Error& e) {
        ui::Prompt::warning(parent, e.description(), title);
    } catch (const db::Error& e) {
        ui::Prompt::warning(parent, e.description(), title);
    }
}
