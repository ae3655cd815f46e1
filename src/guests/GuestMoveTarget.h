#pragma once
#include <QString>

namespace app {
class Planner;
}

// What the move-to-group dialog needs of the screen whose guest it moves, so the dialog never
// works that screen's boxes or grid itself.
class GuestMoveTarget {
public:
    virtual ~GuestMoveTarget() = default;
    virtual app::Planner& planner() = 0;
    // The name of the guest shown, as stored; empty when none is.
    virtual QString shownName() const = 0;
    // Writes the shown guest, with the screen's pending edits, into the group and shows it
    // there. False when the write was refused or failed; the screen has said why.
    [[nodiscard]] virtual bool moveShownGuest(const QString& first, const QString& second, double index) = 0;
};
