/*
 * Loops on an input prompt until the answer gives a usable rate, while a counter marks that the
 * prompt is up.
 */
#include "shell/DollarRate.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/ui/Prompt.h"

#include <cmath>

namespace shell {

namespace {
int g_asking = 0;
}

bool askingDollarRate() { return g_asking > 0; }

void AskDollarRate(app::Planner& planner, QWidget* parent)
{
    // The destructor lowers the count on every way out, an exception included.
    struct Asking {
        Asking() { ++g_asking; }
        ~Asking() { --g_asking; }
    } asking;
    double rate = 0;
    while (rate == 0) {
        const auto answer = ui::Prompt::input(parent, QStringLiteral("הכנס את שער הדולר בשקלים"), QStringLiteral("שער הדולר"));
        rate = answer ? common::leadingNumericValue(*answer) : 0.0;
        if (!std::isfinite(rate))
            rate = 0;
    }
    planner.dRate = rate;
}

} // namespace shell
