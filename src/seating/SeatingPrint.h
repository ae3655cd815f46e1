#pragma once

class QWidget;
namespace app {
class Planner;
}

// Writes the stored seating plan into a new Word document: one heading and one table for
// every table number that has people at it. Reads only the stored Guests rows, so it runs
// whether or not the seating screen is shown. A failure is shown to the parent screen in
// its warning style, titled with its caption.
void PrintSeatingPlan(const app::Planner& planner, QWidget* parent);
