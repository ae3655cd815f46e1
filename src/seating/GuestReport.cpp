// The guest report of the reports screen: one block per chosen group, with the chosen
// fields as columns, the group's sums in its summary row and the report's totals at the end.
#include "seating/frmSelect.h"

#include "common/Numbers.h"
#include "common/db/ColumnSum.h"
#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "common/word/WordReport.h"
#include "common/app/Planner.h"
#include "guests/GuestStore.h"

#include <QListWidget>

namespace {

using guests::Guest;

// Maps the captions the user picks to Guest columns. Built on the first call and kept for the life
// of the program, so the returned reference stays valid.
const guests::CaptionedColumns& reportColumns()
{
    static const guests::CaptionedColumns columns({
        {"מוזמנים", &Guest::number},
        {"מס' משוער", &Guest::estimated},
        {"מס' משוער סופי", &Guest::final},
        {"מס' לא ידוע", &Guest::notknown},
        {"הגיעו", &Guest::arrived},
        {"מס' שולחן", &Guest::table},
        {"סכום המתנה", &Guest::sum},
        {"מתנה", &Guest::gift},
        {"דירוג המתנה", &Guest::place},
    });
    return columns;
}

// Copies the texts in list order, which becomes the order of the blocks for List3 and of the
// columns for List2.
QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The columns every group sums, in the order of the group's totals.
const char* const kSummed[] = {"Number", "Estimated", "Final", "Sum", "Notknown", "Arrived"};

} // namespace

const QStringList& frmSelect::fieldNames()
{
    static const QStringList names = reportColumns().captions();
    return names;
}

// Callers take an empty result to mean that the caption has no column.
QString frmSelect::fieldColumn(const QString& displayName) { return reportColumns().column(displayName); }

namespace {
// A body cell: the stored value of a column as the report shows it.
QString cellText(bool sent, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (sent)
        return v.toDouble() != 0 ? QStringLiteral("כן") : QStringLiteral("לא");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return common::plainNumber(v.toDouble());
    return v.toString();
}
} // namespace

// Reads the row that the cell callback of buildGuestReport last pointed m_reportRow at. Outside a
// report that pointer is null and the result is empty.
QString frmSelect::DataReturned(const QString& displayName) const
{
    const QString column = fieldColumn(displayName);
    if (column.isEmpty() || !m_reportRow)
        return {};
    const int at = m_reportColumns.indexOf(column);
    if (at < 0)
        return {};
    return cellText(column == QLatin1String("Sent"), m_reportRow->at(at));
}

// Reads the group totals, so they must be set first, as the summary callback does just before
// calling it. A column without a sum, such as the table number, gives an empty cell.
QString frmSelect::SumReturned(const QString& displayName) const
{
    const QString column = fieldColumn(displayName);
    if (column == QLatin1String("Number"))
        return common::numberWithSignSpace(double(iGroupNumber));
    if (column == QLatin1String("Estimated"))
        return common::numberWithSignSpace(double(iGroupEstimated));
    if (column == QLatin1String("Final"))
        return common::numberWithSignSpace(double(iGroupFinal));
    if (column == QLatin1String("Notknown"))
        return common::numberWithSignSpace(double(iGroupNotknown));
    if (column == QLatin1String("Arrived"))
        return common::numberWithSignSpace(double(iGroupArrived));
    if (column == QLatin1String("Sum"))
        return common::numberWithSignSpace(dGroupSum);
    return {};
}

// The group totals are left alone here: each block's summary overwrites them.
void frmSelect::resetGrandTotals()
{
    iGrandNumber = iGrandEstimated = iGrandFinal = iGrandNotknown = iGrandArrived = 0;
    dGrandSum = 0;
}

void frmSelect::cmdWord_Click()
{
    if (List3->count() == 0) {
        showError(QStringLiteral("בחר קבוצות ליצירת דוח"));
        return;
    }
    if (List2->count() == 0) {
        showError(QStringLiteral("בחר שדות ליצירת דוח"));
        return;
    }
    // Every report starts from zero, also after one that stopped halfway.
    resetGrandTotals();
    try {
        buildGuestReport();
    } catch (const db::Error& e) {
        showError(e.description());
    } catch (const word::Error& e) {
        showError(e.description());
    }
    // Reached after a caught failure too, when m_reportRow may still point into rows that were
    // destroyed as the exception left buildGuestReport.
    m_reportRow = nullptr;
    m_reportColumns.clear();
    resetGrandTotals();
}

// Queries each chosen group, hands its rows to the Word report through two callbacks, and adds the
// group's totals to the grand totals once the block is written. Errors pass to cmdWord_Click,
// which has already made sure that both lists hold something.
void frmSelect::buildGuestReport()
{
    const QStringList indexes = listTexts(List3);
    const QStringList fields = listTexts(List2);
    db::Connection& cn = m_planner.connection();
    // One statement per group, of the columns the report shows: the heading's, the chosen
    // fields' and the summed ones; the sums are gathered as the rows are written.
    m_reportColumns = QStringList{QStringLiteral("First"), QStringLiteral("Second")};
    // First and Second must stay at positions 0 and 1, where the heading reads them. A column is
    // selected once even if several fields need it.
    for (const QString& field : fields) {
        const QString column = fieldColumn(field);
        if (!column.isEmpty() && !m_reportColumns.contains(column))
            m_reportColumns << column;
    }
    // Summed columns not chosen by the user are selected as well, and their positions kept. With
    // only Sum chosen, it stands at 2 and Number, Estimated and Final follow at 3 to 5, so
    // summedAt begins 3, 4, 5, 2.
    int summedAt[6];
    for (int k = 0; k < 6; ++k) {
        const QString column = QString::fromLatin1(kSummed[k]);
        if (!m_reportColumns.contains(column))
            m_reportColumns << column;
        summedAt[k] = int(m_reportColumns.indexOf(column));
    }
    // Where each chosen field's value stands in a row, looked up once for the report.
    std::vector<std::pair<int, bool>> fieldAt;
    // A position of -1 marks a caption without a column; its cells stay blank.
    for (const QString& field : fields) {
        const QString column = fieldColumn(field);
        fieldAt.emplace_back(column.isEmpty() ? -1 : int(m_reportColumns.indexOf(column)),
                             column == QLatin1String("Sent"));
    }
    QStringList quoted;
    for (const QString& column : m_reportColumns)
        quoted << db::quoteIdentifier(column);
    const QString sql = "Select " + quoted.join(", ") + " from Guests where \"Index\" = ? order by Name";
    word::WordReport report(QStringLiteral("רשימת האורחים"));
    for (const QString& entry : indexes) {
        const double n = common::numericValue(entry);
        const std::vector<db::Row> rows = cn.Rows(sql, {n});
        // An empty group gets no block. Skipping the rest also keeps the previous group's totals,
        // still in the members, from being added twice.
        if (rows.empty())
            continue;
        db::ColumnSum sums[6];
        int summedRows = 0;
        word::ReportBlock block;
        block.heading = rows.front().at(0).toString() + QStringLiteral("  :  ") + rows.front().at(1).toString();
        block.columns = fields;
        block.rows = int(rows.size());
        // Both callbacks hold references to locals of this loop pass, so they must not be called
        // after it ends. Rows and columns count from 1.
        block.cell = [&](int row, int col) {
            m_reportRow = &rows[size_t(row) - 1];
            // A row is added to the sums at the first request for one of its cells, before the
            // column check, so a blank column still counts it. This relies on rows being requested
            // in increasing order without gaps.
            if (row > summedRows) {
                for (int k = 0; k < 6; ++k)
                    sums[k].add(m_reportRow->at(summedAt[k]));
                summedRows = row;
            }
            if (col < 1 || col > int(fieldAt.size()) || fieldAt[size_t(col) - 1].first < 0)
                return QString();
            const auto& [at, sent] = fieldAt[size_t(col) - 1];
            return cellText(sent, m_reportRow->at(at));
        };
        block.summary = [&](int col) {
            // Adds what the body cells did not reach: with 5 rows and summedRows at 3, rows 4 and
            // 5. Setting summedRows afterwards keeps the next column's call from adding them
            // again.
            if (summedRows < int(rows.size())) // no body cell asked for them all
                for (size_t r = size_t(summedRows); r < rows.size(); ++r)
                    for (int k = 0; k < 6; ++k)
                        sums[k].add(rows[r].at(summedAt[k]));
            summedRows = int(rows.size());
            // The indexes follow the order of kSummed. Counts are rounded with halves going to the
            // even neighbour, 2.5 to 2 and 3.5 to 4, while the gift sum keeps its fraction.
            iGroupNumber = common::roundHalfEven(sums[0].value());
            iGroupEstimated = common::roundHalfEven(sums[1].value());
            iGroupFinal = common::roundHalfEven(sums[2].value());
            dGroupSum = sums[3].value();
            iGroupNotknown = common::roundHalfEven(sums[4].value());
            iGroupArrived = common::roundHalfEven(sums[5].value());
            return SumReturned(fields.value(col - 1));
        };
        word::addBlock(report, block);
        // The rows are destroyed at the end of this pass, so the pointer into them is dropped.
        m_reportRow = nullptr;
        // Must follow addBlock, as the group totals are set only when the summary is asked for.
        // Rounded counts are added: two groups of 2.5 give 4, matching the printed group figures,
        // not 5.
        iGrandNumber += iGroupNumber;
        iGrandEstimated += iGroupEstimated;
        iGrandFinal += iGroupFinal;
        dGrandSum += dGroupSum;
        iGrandNotknown += iGroupNotknown;
        iGrandArrived += iGroupArrived;
    }
    using common::plainNumber;
    // Word takes character 13 as the end of a paragraph, so each total gets its own line.
    const QChar cr(13);
    report.closing(QString(cr) + cr + QStringLiteral("סיכום כללי:  ") + cr +
                   QStringLiteral("מס' מוזמנים: ") + plainNumber(double(iGrandNumber)) + cr +
                   QStringLiteral("מס' משוער: ") + plainNumber(double(iGrandEstimated)) + cr +
                   QStringLiteral("מס' משוער סופי: ") + plainNumber(double(iGrandFinal)) + cr +
                   QStringLiteral("מס' לא ידוע: ") + plainNumber(double(iGrandNotknown)) + cr +
                   QStringLiteral("מס' האורחים שהגיעו: ") + plainNumber(double(iGrandArrived)) + cr +
                   QStringLiteral("מתנות: ") + plainNumber(dGrandSum) + cr);
    report.show();
}
