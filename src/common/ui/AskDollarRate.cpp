/*
 * Writes each answer's leading number into dRate, with 0 for a cancelled prompt, and loops until
 * it is nonzero.
 */
#include "common/ui/AskDollarRate.h"

#include "common/Numbers.h"
#include "common/ui/Prompt.h"

namespace ui {

void AskDollarRate(QWidget* parent, double& dRate)
{
    do {
        const auto answer = Prompt::input(parent, QStringLiteral("הכנס את שער הדולר בשקלים"), QStringLiteral("שער הדולר"));
        dRate = answer ? common::leadingNumericValue(*answer) : 0;
    } while (dRate == 0);
}

} // namespace ui
