// The five gift reports of the gift reports dialog: the chosen groups' lists, the three
// rankings of the families and the ranking of the groups.
#include "gifts/frmSelect2.h"

#include "common/Numbers.h"
#include "common/Texts.h"
#include "common/app/Planner.h"
#include "common/db/ColumnSum.h"
#include "common/db/Recordset.h"
#include "common/word/WordReport.h"
#include "gifts/GiftEntry.h"

#include <QListWidget>
#include <QScopeGuard>

#include <cstring>
#include <iterator>

#include <functional>

namespace {

// How a report's body cell shows its column.
enum class Shown {
    Text,     // the stored text
    Plain,    // a stored number's plain text, or nothing when empty
    Place,    // a place: "0" when empty
    Fixed,    // a number with two decimals, or nothing when empty
    Position, // the row's position in the report
    Pair,     // a pair of groups: "first - second"
};
// One body column: how it is shown and which field it reads. Position and Pair leave the field
// null, as Position prints the caller's number and Pair reads two fixed fields.
struct Column {
    Shown shown;
    const char* field = nullptr;
};

// Each report's columns, left to right as Word numbers them from 1.
const Column kChosenGroups[] = {{Shown::Text, "Name"},  {Shown::Plain, "Arrived"}, {Shown::Plain, "Sum"},
                                {Shown::Text, "Gift"},  {Shown::Plain, "Avrg"},    {Shown::Place, "Place"}};
// Used by DataReturned2 for the ByAverage report. Its first column, Place, is the rank that
// storeAllPlaces derives from Avrg.
const Column kBySum[] = {{Shown::Plain, "Place"}, {Shown::Text, "Name"}, {Shown::Plain, "Arrived"},
                          {Shown::Plain, "Sum"},   {Shown::Text, "Gift"}, {Shown::Plain, "Avrg"}};
// Used by DataReturned3 for the BySum report. Its first column, Place2, is the rank derived from
// Sum, and Avrg and Sum trade places compared with kBySum.
const Column kByAverage[] = {{Shown::Plain, "Place2"}, {Shown::Text, "Name"}, {Shown::Plain, "Arrived"},
                             {Shown::Plain, "Avrg"},   {Shown::Text, "Gift"}, {Shown::Plain, "Sum"}};
// The weighted report's columns. The first cell prints the rank passed in, not the stored Place3.
const Column kBySumNumbered[] = {{Shown::Position}, {Shown::Text, "Name"}, {Shown::Plain, "Arrived"},
                                  {Shown::Plain, "Sum"}, {Shown::Text, "Gift"}, {Shown::Plain, "Avrg"}};
const Column kGroups[] = {{Shown::Position}, {Shown::Pair}, {Shown::Plain, "Arrived"}, {Shown::Plain, "Sum"},
                          {Shown::Fixed, "Avrg"}};

// A body cell of the current row; `value(field)` reads a field of that row.
template <size_t N, typename Value>
QString cellOf(const Column (&columns)[N], int col, const Value& value, long long position)
{
    // Columns count from 1, so column 1 reads columns[0]. A number outside 1 to N gives an empty
    // cell.
    if (col < 1 || col > int(N))
        return {};
    const Column& c = columns[col - 1];
    switch (c.shown) {
    case Shown::Text: return value(c.field).toString();
    case Shown::Plain: {
        const QVariant v = value(c.field);
        return v.isNull() ? QString() : common::plainNumber(v.toDouble());
    }
    case Shown::Place: {
        const QVariant v = value(c.field);
        return v.isNull() ? QStringLiteral("0") : common::plainNumber(v.toDouble());
    }
    case Shown::Fixed: {
        const QVariant v = value(c.field);
        return v.isNull() ? QString() : common::fixedText(v.toDouble());
    }
    case Shown::Position: return QString::number(position);
    // A null name reads as empty text, and the separator is still printed.
    case Shown::Pair: return value("first").toString() + QStringLiteral(" - ") + value("second").toString();
    }
    return {};
}

// Reads the cursor's current row. Without a cursor, with a closed one, or with one standing before
// or after the rows, the cell is empty.
template <size_t N>
QString cellOf(const db::Recordset* rs, const Column (&columns)[N], int col, long long position = 0)
{
    if (!rs || !rs->isOpen() || rs->EOF_() || rs->BOF())
        return {};
    return cellOf(columns, col, [rs](const char* field) { return rs->field(field); }, position);
}

// The fields the chosen-groups report reads, in the order its query lists them.
const char* const kChosenFields[] = {"First", "Second", "Name", "Arrived", "Sum", "Gift", "Avrg", "Place"};
// Positions in a row of the chosen-groups query: First 0, Second 1, Name 2, Arrived 3, Sum 4. When
// CHOSEN_FIELDS or kChosenFields changes order these must follow, or the totals add up another
// column.
enum ChosenField { cFirst = 0, cSecond = 1, cArrived = 3, cSum = 4 };
// Sum is quoted because it is also an SQL function name. kChosenFields holds it unquoted, since
// that is the spelling the column tables look up.
#define CHOSEN_FIELDS "First, Second, Name, Arrived, \"Sum\", Gift, Avrg, Place"

// Reads a row held in memory. Such a row is indexed by position, so the field's name is looked up
// in `fields` and its index taken; this holds only while that list has the same order as the
// query.
template <size_t N, size_t M>
QString cellOf(const db::Row* row, const char* const (&fields)[M], const Column (&columns)[N], int col,
               long long position = 0)
{
    if (!row)
        return {};
    return cellOf(
        columns, col,
        [row, &fields](const char* field) {
            for (size_t i = 0; i < M; ++i)
                if (std::strcmp(fields[i], field) == 0)
                    return row->at(qsizetype(i));
            // Reached when a column table names a field that the report's field list lacks.
            throw db::Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(QString::fromLatin1(field)));
        },
        position);
}

// The fields a ranked report reads, in the order its query lists them.
const char* const kRankedFields[] = {"Place", "Place2", "Place3", "Name", "Arrived", "Sum", "Gift", "Avrg"};
// Positions by kRankedFields, where Place is 0: Place3 2, Arrived 4, Sum 5. They have to move
// together with RANKED_FIELDS.
enum RankedField { fPlace3 = 2, fArrived = 4, fSum = 5 };
#define RANKED_FIELDS "Place, Place2, Place3, Name, Arrived, \"Sum\", Gift, Avrg"

template <size_t N>
QString cellOf(const db::Row* row, const Column (&columns)[N], int col, long long position = 0)
{
    return cellOf(row, kRankedFields, columns, col, position);
}

// A stored number as the cursor reads it: null counts as 0, a text by its number.
double numberOf(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    // Text that does not parse as a number gives 0 here, the same as null.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

// Fills the summary cells of columns that have no total.
const QString kDashes = QStringLiteral("-----");

// Writes one report: what cannot be read or written is said, and the report's cursor is
// closed either way.
void writeClosing(const std::function<void()>& write, std::unique_ptr<db::Recordset>& cursor,
                  const std::function<void(const QString&)>& warn)
{
    // The two error kinds end here as a warning, so the closing below also runs after a failed
    // write.
    try {
        write();
    } catch (const db::Error& e) {
        warn(e.description());
    } catch (const word::Error& e) {
        warn(e.description());
    }
    // The cursor can still be null, as a write may return or fail before making one.
    if (cursor && cursor->isOpen())
        cursor->Close();
    cursor.reset();
}

} // namespace

// This and the next three read the row that the writing code last pointed at. While that pointer
// is null the cell is empty.
QString frmSelect2::DataReturned(int col) const { return cellOf(m_chosenRow, kChosenFields, kChosenGroups, col); }
QString frmSelect2::DataReturned2(int col) const { return cellOf(m_rankedRow, kBySum, col); }
QString frmSelect2::DataReturned3(int col) const { return cellOf(m_rankedRow, kByAverage, col); }
QString frmSelect2::DataReturned4(int col, long long index) const
{
    return cellOf(m_rankedRow, kBySumNumbered, col, index);
}
// The index becomes the printed position; the other cells come from the current row of rsGroups,
// so the cursor must already stand on the right group.
QString frmSelect2::DataReturned5(int col, long long index) const { return cellOf(rsGroups.get(), kGroups, col, index); }

void frmSelect2::cmdWord_Click()
{
    if (List2->count() == 0) {
        warn(QStringLiteral("בחר קבוצות ליצירת דוח"));
        return;
    }
    // writeChosenGroups only adds to the grand totals, so without this a second report would
    // include the first one's sums.
    iGrandArrived = 0;
    dGrandSum = 0;
    writeClosing([this] { writeChosenGroups(); }, rsReport, [this](const QString& text) { warn(text); });
}

// Writes one block for each listed group that has guests, with its own heading and summary, then a
// closing text with the totals of the blocks. A group without guests leaves no trace in the
// report.
void frmSelect2::writeChosenGroups()
{
    db::Connection& cn = m_planner.connection();
    QStringList indexes;
    for (int i = 0; i < List2->count(); ++i)
        indexes << List2->item(i)->text();
    // m_chosenRow points into a vector that lives for one pass of the loop, so it must be null
    // again on every way out, a thrown error included.
    const auto leave = qScopeGuard([this] { m_chosenRow = nullptr; });
    word::WordReport report(QStringLiteral("רשימת המתנות"));
    for (const QString& entry : indexes) {
        const double g = common::numericValue(entry);
        // One statement of the group's rows, of the columns the report shows; the totals
        // are gathered as the rows are written.
        const std::vector<db::Row> rows =
            cn.Rows(QStringLiteral("Select " CHOSEN_FIELDS " from Guests where \"Index\" = ? order by Name"), {g});
        if (rows.empty())
            continue;
        db::ColumnSum arrived, sum;
        int summed = 0;
        // Adds the rows up to `upTo` that were not added yet. `summed` keeps the progress: the six
        // cells of row 3 add that row once, and a step from row 2 to row 5 would add rows 3, 4 and
        // 5.
        const auto gather = [&](int upTo) {
            for (; summed < upTo; ++summed) {
                arrived.add(rows[size_t(summed)].at(cArrived));
                sum.add(rows[size_t(summed)].at(cSum));
            }
            // Assigned from the running sums, not added to, so the previous group's totals are
            // replaced.
            iTotalArrived = common::roundHalfEven(arrived.value());
            dTotalSum = sum.value();
        };
        word::ReportBlock block;
        block.heading = rows.front().at(cFirst).toString() + QStringLiteral("  :  ") + rows.front().at(cSecond).toString();
        block.columns = {QStringLiteral("שם"), QStringLiteral("מס' אורחים"), QStringLiteral("סכום המתנה"),
                         QStringLiteral("מתנה אחרת"), QStringLiteral("ממוצע לאורח"), QStringLiteral("מיקום")};
        block.rows = int(rows.size());
        block.cell = [&](int row, int col) {
            // Rows count from 1, so row 1 is rows[0]. The pointer has to be set before
            // DataReturned, which reads through it.
            m_chosenRow = &rows[size_t(row) - 1];
            gather(row);
            return DataReturned(col);
        };
        block.summary = [&](int col) -> QString {
            // Brings the totals up to the last row, whichever cells were asked for before the
            // summary.
            gather(int(rows.size()));
            switch (col) {
            case 2: return QString::number(iTotalArrived);
            case 3: return common::plainNumber(dTotalSum);
            case 4: return kDashes;
            // 12 guests and 3000 give 250.00. With no guests the cell stays empty and nothing is
            // divided by zero.
            case 5: return iTotalArrived != 0 ? common::fixedText(dTotalSum / double(iTotalArrived)) : QString();
            case 6: return kDashes;
            default: return {};
            }
        };
        // The block's functions refer to locals of this pass, such as `rows` and the sums, so they
        // must not be called after the pass ends.
        word::addBlock(report, block);
        m_chosenRow = nullptr;
        // Added after the block, when the group's totals are complete. The count added is the
        // group's rounded one.
        iGrandArrived += iTotalArrived;
        dGrandSum += dTotalSum;
    }
    const QChar cr(13);
    // Without guests the closing text gets an average of 0, where a block's summary cell would
    // stay empty.
    const double average = iGrandArrived != 0 ? dGrandSum / double(iGrandArrived) : 0.0;
    report.closing(QString(cr) + cr + QStringLiteral("סיכום כללי:  ") + cr + QStringLiteral("מס' אורחים: ") +
                   QString::number(iGrandArrived) + cr + QStringLiteral("סכום המתנות: ") + common::plainNumber(dGrandSum) +
                   cr + QStringLiteral("ממוצע לאורח: ") + common::fixedText(average));
    report.show();
}

void frmSelect2::cmdPlaceReport_Click() { rankedReport(Ranked::ByAverage); }
void frmSelect2::cmdSumReport_Click() { rankedReport(Ranked::BySum); }
void frmSelect2::cmdReport_Click() { rankedReport(Ranked::Weighted); }

// Writes one of the three family rankings. They share all the steps and differ by their entry in
// `kinds`: the title, the query with its order, the headings and the columns of the summary's
// figures.
void frmSelect2::rankedReport(Ranked kind)
{
    struct Kind {
        const char* title;
        const char* query;
        QStringList columns;
        // Column numbers from 1. The second entry has average in column 4 and sum in column 6, the
        // reverse of the other two, to match its headings.
        int persons, sum, average; // the summary's columns
    };
    const QString arrived = QStringLiteral("מס' אורחים"), gift = QStringLiteral("מתנה אחרת"),
                  sum = QStringLiteral("סכום המתנה"), avrg = QStringLiteral("ממוצע לאורח"),
                  place = QStringLiteral("מיקום"), name = QStringLiteral("שם");
    // Picked by the numeric value of Ranked, so the entries must stand in that enum's order. The
    // "> 0" conditions drop families whose place is 0, the mark placeBy gives to a family that is
    // not ranked.
    const Kind kinds[] = {
        {"רשימת המתנות (לפי מיקום)",
         "Select " RANKED_FIELDS " from Guests where Place > 0 order by Place, Arrived desc, \"Index\", Name",
         {place, name, arrived, sum, gift, avrg}, 3, 4, 6},
        {"רשימת המתנות (לפי הוצאות למשפחה)",
         "Select " RANKED_FIELDS " from Guests where Place2 > 0 order by Place2, Arrived, \"Index\", Name",
         {place, name, arrived, avrg, gift, sum}, 3, 6, 4},
        {"רשימת המתנות (משוקללת)", "Select " RANKED_FIELDS " from Guests where Place3 > 0 order by Place3, Place, Arrived",
         {place, name, arrived, sum, gift, avrg}, 3, 4, 6},
    };
    const Kind& k = kinds[int(kind)];
    writeClosing([&] {
        if (m_planner.guests().EOF_()) {
            warn(common::texts::emptyTable());
            return;
        }
        // Comes before the read, because the queries filter and sort by the stored place columns.
        RecomputePlaces();
        // The ranked rows in one read; the suppliers read the row being written.
        const std::vector<db::Row> rows = m_planner.connection().Rows(QString::fromUtf8(k.query));
        // Guests may exist and still none be listed, when no family has a place above 0 in the
        // column that this report filters by.
        if (rows.empty()) {
            warn(QStringLiteral("טבלת האורחים ריקה"));
            return;
        }
        // Said before the word processor starts: no empty document is left open.
        if (qint64(rows.size()) + 2 > word::kTableRowLimit) {
            // The 2 added to the body rows stand for the heading row and the summary row.
            warn(word::tooManyRowsText(QString::fromUtf8(k.title), qint64(rows.size()) + 2));
            return;
        }
        word::WordReport report(QString::fromUtf8(k.title));
        // These members also serve the chosen-groups report, so they may still hold another
        // report's totals.
        iTotalArrived = 0;
        dTotalSum = 0;
        gifts::RunningRank ranks;
        long long r = 0;
        word::ReportBlock block;
        block.columns = k.columns;
        block.rows = int(rows.size());
        // Rows start at 1, so 0 makes the first cell count as a new row.
        int current = 0;
        const auto leave = qScopeGuard([this] { m_rankedRow = nullptr; });
        block.cell = [&](int row, int col) {
            // Runs once for each new row. RunningRank remembers the row before, so a call for
            // every cell would count one family as several that share a rank.
            if (row != current) {
                current = row;
                m_rankedRow = &rows[size_t(row - 1)];
                // Rows with weighted places 1, 2, 2, 3, where the two in the middle have equal
                // persons, get the ranks 1, 2, 2, 4. If their persons differed, the ranks would be
                // 1, 2, 3, 4.
                r = ranks.next(common::roundHalfEven(numberOf(m_rankedRow->at(fPlace3))),
                               numberOf(m_rankedRow->at(fArrived)));
            }
            // The rank r reaches the weighted report alone; the other two print the stored Place
            // or Place2, where equal values already share a number.
            const QString text = kind == Ranked::ByAverage ? DataReturned2(col)
                                 : kind == Ranked::BySum   ? DataReturned3(col)
                                                           : DataReturned4(col, r);
            // Totals are taken at the last column, so a row counts once. This relies on that cell
            // being asked for exactly once a row.
            if (col == 6) {
                const QVariant& a = m_rankedRow->at(fArrived);
                // Rounded after every row, half to even: 2.5 persons make 2, and another 2.5 make
                // 4.5, which becomes 4.
                if (!a.isNull())
                    iTotalArrived = common::roundHalfEven(double(iTotalArrived) + a.toDouble());
                const QVariant& s = m_rankedRow->at(fSum);
                if (!s.isNull())
                    dTotalSum += s.toDouble();
            }
            return text;
        };
        block.summary = [&](int col) -> QString {
            // Name and other gift stand in columns 2 and 5 in all three layouts.
            if (col == 2 || col == 5)
                return kDashes;
            if (col == k.persons)
                return common::fixedText(double(iTotalArrived));
            if (col == k.sum)
                return common::fixedText(dTotalSum);
            if (col == k.average)
                return iTotalArrived != 0 ? common::fixedText(dTotalSum / double(iTotalArrived)) : QString();
            return {};
        };
        word::addBlock(report, block);
        report.show();
    }, rsReport, [this](const QString& text) { warn(text); });
}

void frmSelect2::cmdGroups_Click()
{
    writeClosing([this] { writeGroups(); }, rsGroups, [this](const QString& text) { warn(text); });
}

// Lists the groups that have a gift sum, highest average first, so the row number serves as the
// rank.
void frmSelect2::writeGroups()
{
    // Kept in a member because DataReturned5 reads its cells from there; writeClosing closes and
    // drops it afterwards.
    rsGroups = std::make_unique<db::Recordset>();
    rsGroups->Open(QStringLiteral("Select * From Types order by Avrg desc"), m_planner.sharedConnection(), db::adOpenStatic,
                   db::adLockReadOnly);
    if (rsGroups->EOF_()) {
        warn(QStringLiteral("טבלת האורחים ריקה"));
        return;
    }
    // A null sum and a sum of 0 both mean that the group is left out. The count and the walk below
    // share this test, so they agree on the rows.
    const auto given = [&] {
        const QVariant s = rsGroups->field("Sum");
        return !s.isNull() && s.toDouble() != 0;
    };
    int m = 0;
    // The block needs its row count in advance, hence a first pass over the cursor and the return
    // to the first row.
    for (; !rsGroups->EOF_(); rsGroups->MoveNext())
        if (given())
            ++m;
    rsGroups->MoveFirst();
    word::WordReport report(QStringLiteral("רשימת המתנות (לפי קבוצות)"));
    word::ReportBlock block;
    block.columns = {QStringLiteral("מיקום"), QStringLiteral("שם הקבוצה"), QStringLiteral("מס' אורחים"),
                     QStringLiteral("סכום המתנה"), QStringLiteral("ממוצע לאורח")};
    block.rows = m;
    int current = 0;
    block.cell = [&](int row, int col) {
        // A group without a gift sum gets no row and uses up no rank.
        while (current < row) {
            // For row 1 the cursor already stands on the first group, so it is not moved. With
            // sums 500, 0, 300, row 1 shows the first group; row 2 steps to the second, skips it
            // and shows the third with rank 2.
            if (current > 0)
                rsGroups->MoveNext();
            while (!rsGroups->EOF_() && !given())
                rsGroups->MoveNext();
            ++current;
        }
        // Further cells of the same row find `current` equal to `row` and leave the cursor alone.
        // It moves only forward, so rows must be asked for in rising order.
        return DataReturned5(col, row);
    };
    word::addBlock(report, block);
    report.show();
}
