#pragma once
#include <QDate>
#include <QDateTime>

namespace os {

// Today and now for everything that depends on the date (countdown, reminders, reports).
// Tests fix the time with setFixed().
class Clock {
public:
    static QDate today();
    static QDateTime now();
    static void setFixed(const QDateTime& when);
    static void clearFixed();
};

} // namespace os
