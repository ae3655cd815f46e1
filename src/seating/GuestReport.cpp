// The guest report of the reports screen: one block per chosen group, with the chosen
// fields as columns, the group's sums in its summary row and the report's totals at the end.
#include "seating/frmSelect.h"

#include "common/Numbers.h"
#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "common/word/WordReport.h"
#include "common/app/Planner.h"
#include "guests/GuestStore.h"

#include <QListWidget>

namespace {

using guests::Guest;

// The one table linking each caption on screen to a field of Guest. fieldNames offers its captions
// and fieldColumn turns a chosen caption back into its column, so a field added here reaches both.
// A column that is to be totalled also needs a branch in SumReturned.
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

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A head count as the report keeps it: whole, a half going to the even neighbour.
long long wholeSum(db::Connection& cn, const QString& column, double index)
{
    // A column name cannot be bound as a parameter, so it is quoted into the text, while the index
    // is bound. Rounding sends 12.5 to 12 and 13.5 to 14.
    return common::roundHalfEven(cn.ScalarNumber(
        QStringLiteral("Select sum(%1) from Guests where \"Index\" = ?").arg(db::quoteIdentifier(column)), {index}));
}

} // namespace

const QStringList& frmSelect::fieldNames()
{
    static const QStringList names = reportColumns().captions();
    return names;
}

QString frmSelect::fieldColumn(const QString& displayName) { return reportColumns().column(displayName); }

// Gives the text of one field from the record rsReport stands on; moving it is left to the caller.
// Unknown captions, a missing or closed recordset, a position off either end and null values all
// give an empty text.
QString frmSelect::DataReturned(const QString& displayName) const
{
    const QString column = fieldColumn(displayName);
    if (column.isEmpty() || !rsReport || !rsReport->isOpen() || rsReport->EOF_() || rsReport->BOF())
        return {};
    const QVariant v = rsReport->field(column);
    if (v.isNull())
        return {};
    if (column == QLatin1String("Sent"))
        return v.toDouble() != 0 ? QStringLiteral("כן") : QStringLiteral("לא");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return common::plainNumber(v.toDouble());
    return v.toString();
}

// Reads the sums buildGuestReport stored for the current group, so it fits only while that group's
// block is being written. Columns without a sum, such as the table number or the gift, give an
// empty cell.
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
    // Reached after success and after a reported error alike: an exception in the middle of a
    // group can leave the recordset open, as it is a member and not a local.
    if (rsReport && rsReport->isOpen())
        rsReport->Close();
    rsReport.reset();
    resetGrandTotals();
}

void frmSelect::buildGuestReport()
{
    const QStringList indexes = listTexts(List3);
    const QStringList fields = listTexts(List2);
    db::ConnectionPtr cn = m_planner.sharedConnection();
    rsReport = std::make_unique<db::Recordset>();
    word::WordReport report(QStringLiteral("רשימת האורחים"));
    for (const QString& entry : indexes) {
        const double n = common::numericValue(entry);
        // The cursor moves forward only, so the cells have to be asked for in rising row order.
        // The count below gives the block its number of rows beforehand.
        rsReport->Open(QStringLiteral("Select * from Guests where \"Index\" = ? order by Name"), cn,
                       db::adOpenForwardOnly, db::adLockReadOnly, {n});
        const long count = long(cn->ScalarNumber(QStringLiteral("Select count(*) from Guests where \"Index\" = ?"), {n}));
        if (count > 0 && !rsReport->EOF_()) {
            iGroupNumber = wholeSum(*cn, QStringLiteral("Number"), n);
            iGroupEstimated = wholeSum(*cn, QStringLiteral("Estimated"), n);
            iGroupFinal = wholeSum(*cn, QStringLiteral("Final"), n);
            dGroupSum = cn->ScalarNumber(QStringLiteral("Select sum(\"Sum\") from Guests where \"Index\" = ?"), {n});
            iGroupNotknown = wholeSum(*cn, QStringLiteral("Notknown"), n);
            iGroupArrived = wholeSum(*cn, QStringLiteral("Arrived"), n);
            // The grand totals add the group head counts already rounded, so they agree with the
            // group summaries: two groups of 2.5 give 2 + 2 = 4, not 5. Gift sums are added
            // unrounded.
            iGrandNumber += iGroupNumber;
            iGrandEstimated += iGroupEstimated;
            iGrandFinal += iGroupFinal;
            dGrandSum += dGroupSum;
            iGrandNotknown += iGroupNotknown;
            iGrandArrived += iGroupArrived;

            word::ReportBlock block;
            // Read before any cell, while the recordset still stands on the group's first guest.
            block.heading = rsReport->text(QStringLiteral("First")) + QStringLiteral("  :  ") +
                            rsReport->text(QStringLiteral("Second"));
            block.columns = fields;
            block.rows = int(count);
            int current = 1;
            // The cursor moves only when the row number rises: with current at 1, row 1 moves
            // nothing, and row 2 moves once for its first cell and not for the rest. The lambda
            // refers to locals of this pass of the loop, so it must not be called after it.
            block.cell = [&](int row, int col) {
                while (current < row && !rsReport->EOF_()) {
                    rsReport->MoveNext();
                    ++current;
                }
                return DataReturned(fields.value(col - 1));
            };
            block.summary = [&](int col) { return SumReturned(fields.value(col - 1)); };
            word::addBlock(report, block);
        }
        // Closed for empty groups too, so the next Open starts from a closed recordset.
        rsReport->Close();
    }
    using common::plainNumber;
    // Word ends a paragraph at a carriage return. Starting from QString(cr) makes the first + join
    // texts, which two QChar values alone would not do.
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
