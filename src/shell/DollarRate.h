#pragma once

class QWidget;
namespace app {
class Planner;
}

namespace shell {

// Asks the dollar rate in shekels until the answer reads as a number other than 0 (an
// empty answer, Cancel, "abc" or "0" ask again) and puts it into the planner's dRate; a
// negative rate is taken too. A rate too large to be a number asks again as well, so no
// conversion ever works with infinity. The gifts and the expenses screens both ask it.
void AskDollarRate(app::Planner& planner, QWidget* parent);

// True while the rate prompt is up: the money boxes' leave routines then do nothing, so a
// focus lost to the prompt never asks a second time.
bool askingDollarRate();

} // namespace shell
