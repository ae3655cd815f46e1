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
// The cell text of one guest row (table, name, counts, hall number): column 1 the name, column 2 the people count with the
// sign's blank before it, empty when there is nobody.
QString DataReturned(const db::Row& row, int col)
{
    switch (col) {
    case 1:
        return row.value(1).toString();
    case 2: {
        const int people = peopleCount(row.value(2), row.value(3));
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
        // One statement gives every seated row, by table: a plan with one table numbered
        // 30000 costs no more than one numbered 3, and no table costs a search of its own.
        const auto seated = cn.Rows("SELECT \"Table\", Name, Final, Notknown, Table2 FROM Guests WHERE \"Table\" >= 1"
                                    " AND typeof(\"Table\") IN ('integer', 'real') ORDER BY \"Table\", rowid");
        for (size_t from = 0; from < seated.size();) {
            const double number = seated[from].value(0).toDouble();
            size_t to = from;
            while (to < seated.size() && seated[to].value(0).toDouble() == number)
                ++to;
            const size_t first = from;
            from = to;
            if (number != std::floor(number))
                continue;
            const qint64 i = qint64(number);
            const db::Row* rows = seated.data() + first;
            const int count = int(to - first);
            double finals = 0, notknown = 0;
            for (int r = 0; r < count; ++r) {
                finals += rows[r].value(2).toDouble();
                notknown += rows[r].value(3).toDouble();
            }
            const long long total = common::roundHalfEven(finals + notknown);
            if (total < 1)
                continue;
            const int hall = wholeValue(rows[0].value(4));
            QString heading = "שולחן מס' " + QString::number(i);
            if (hall != 0)
                heading += " (מס' " + QString::number(hall) + " באולם)";

            word::ReportBlock block;
            block.heading = heading;
            block.columns = QStringList{"שם", "מס' האורחים"};
            block.rows = count;
            block.cell = [rows](int row, int col) { return DataReturned(rows[row - 1], col); };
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
