#pragma once
#include <QString>
#include <QVariant>

namespace db {

// A column's sum as the database's sum() gives it, gathered from rows already read: whole
// numbers added exactly while only whole numbers come, else every value added as a double
// in the order given.
struct ColumnSum {
    qint64 whole = 0;
    double real = 0;
    bool approximate = false;

    void add(const QVariant& v)
    {
        if (v.isNull())
            return;
        if (v.typeId() == QMetaType::LongLong) {
            const qint64 n = v.toLongLong();
            if (__builtin_add_overflow(whole, n, &whole))
                approximate = true;
            real += double(n);
            return;
        }
        real += v.typeId() == QMetaType::Double ? v.toDouble() : v.toString().trimmed().toDouble();
        approximate = true;
    }
    // As ScalarNumber reads the sum: no value at all is 0.
    double value() const { return approximate ? real : double(whole); }
};

} // namespace db
