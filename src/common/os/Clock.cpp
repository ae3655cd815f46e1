/*
 * Answers the current time from one process-wide optional value while a test has it set, and from
 * the system clock otherwise; the date is cut from that same answer.
 */
#include "common/os/Clock.h"
#include "common/Seams.h"

#include <optional>

namespace os {
namespace {
std::optional<QDateTime>& fixedTime()
{
    static std::optional<QDateTime> t;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { t.reset(); });
    return t;
}
} // namespace

QDate Clock::today() { return now().date(); }

QDateTime Clock::now()
{
    if (fixedTime())
        return *fixedTime();
    return QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& when) { fixedTime() = when; }
void Clock::clearFixed() { fixedTime().reset(); }

} // namespace os
