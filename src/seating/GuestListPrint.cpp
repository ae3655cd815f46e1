// The print of the guest-lists screen: the grid as the user arranged it, with its rows in
// the order shown and the head-count and gift totals of those rows.
#include "seating/frmList.h"

#include "common/Numbers.h"
#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "common/word/WordReport.h"

#include <algorithm>

namespace {

const QStringList kTotalled = {"Number", "Estimated", "Final", "NotKnown", "Arrived", "Sum"};

int totalIndex(const QString& field)
{
    for (int i = 0; i < kTotalled.size(); ++i) {
        if (kTotalled[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString cellText(const QString& field, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (field == QLatin1String("Sent"))
        return v.toDouble() != 0 ? QStringLiteral("כן") : QStringLiteral("לא");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return common::plainNumber(v.toDouble());
    return v.toString();
}

} // namespace

void frmList::cmdPrint_Click()
{
    try {
        const int columnCount = Adodc1->columnCount();
        QStringList captions, fields;
        for (const auto& c : Adodc1->columns()) {
            captions << c.caption;
            fields << GetDataField(c.caption);
        }
        // Rows are counted in full-width integers, so a long view is printed whole; past
        // the row limit of one table the table goes on in another right after it.
        const int n = Adodc1->rowCount();
        const int total = n + 3;
        word::WordReport report(DataGrid1->caption());
        double sums[6] = {0, 0, 0, 0, 0, 0};
        int r = 1; // the row of the whole table being written
        while (r <= total) {
            const int rows = std::min(total - r + 1, int(word::kTableRowLimit));
            word::ReportTable table = report.table(
                rows, columnCount, r == 1 ? word::WordReport::Place::AtEnd : word::WordReport::Place::BeforeEnd);
            for (int local = 1; local <= rows; ++local, ++r) {
                if (r == 1) {
                    table.header(captions);
                } else if (r <= n + 1) {
                    const int row = r - 2;
                    table.body(local, [&](int col) {
                        const QString& field = fields[col - 1];
                        return cellText(field, Adodc1->value(row, field));
                    });
                    for (int t = 0; t < kTotalled.size(); ++t) {
                        const QVariant v = Adodc1->value(row, kTotalled[t]);
                        bool ok = false;
                        const double d = v.isNull() ? 0 : v.toDouble(&ok);
                        if (ok)
                            sums[t] += d;
                    }
                } else if (r == n + 2) {
                    for (int col = 1; col <= columnCount; ++col)
                        table.set(local, col, QStringLiteral("-------"));
                } else {
                    for (int col = 1; col <= columnCount; ++col) {
                        const int t = totalIndex(fields[col - 1]);
                        if (t >= 0)
                            table.set(local, col, sums[t]);
                    }
                }
            }
            table.fitLast();
        }
        report.show();
    } catch (const word::Error& e) {
        showError(e.description());
    } catch (const db::Error& e) {
        showError(e.description());
    }
}
