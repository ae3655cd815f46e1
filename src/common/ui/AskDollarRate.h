#pragma once
class QWidget;

namespace ui {

// The dollar-rate prompt: "הכנס את שער הדולר בשקלים" titled "שער הדולר", asked again while
// the answer reads 0 (empty, Cancel, a text without a number). Any other value, a negative
// one too, becomes the rate.
void AskDollarRate(QWidget* parent, double& dRate);

} // namespace ui
