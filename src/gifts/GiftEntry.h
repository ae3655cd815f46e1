#pragma once
#include <QString>

#include <optional>

// The rules of the gifts screen's money boxes and its save, on the boxes' texts alone.
namespace gifts {

// "Fixed" of a computed amount; the empty text when it is not a finite number, so an
// overflow never shows as a typed 0.00.
QString computedText(double value);

// What leaving the shekel box writes: the dollar box (shekels / rate) and the average box
// (shekels / persons when the number box reads other than 0, else the shekel text as it is).
struct MoneyBoxes {
    QString dollar;
    QString average;
};
MoneyBoxes fromShekels(const QString& shekels, const QString& number, double rate);
// What leaving the dollar box writes into the shekel box: dollars x rate.
QString shekelsFromDollars(const QString& dollars, double rate);

// The save's checks in their order; the warning of the first that fails, or none. A box
// whose value is not a finite number, or a head count that makes the average overflow,
// is refused with that box's own warning.
[[nodiscard]] std::optional<QString> saveCheck(const QString& number, const QString& shekels, const QString& dollars);

// The rank the weighted report prints: the position of the first row of each run of
// consecutive rows that share the weighted place and the persons (compared as stored, so
// two rows of 2.5 persons share it), skipping the positions the shared ones take.
class RunningRank {
public:
    long long next(long long place3, double arrived);

private:
    long long m_position = 0, m_rank = 0, m_place3 = 0;
    double m_arrived = 0;
};

} // namespace gifts
