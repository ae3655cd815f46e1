/*
 * Gives each shared message its own inline function returning a QString built from a compile-time
 * literal, so callers use one wording and there is no source file to link.
 */
#pragma once
#include <QString>

// The messages several screens show, written once.
namespace common::texts {

inline QString emptyTable() { return QStringLiteral("הטבלה ריקה"); }
inline QString nameNotListed() { return QStringLiteral("השם הזה לא רשום"); }
inline QString nameTaken() { return QStringLiteral("השם הזה כבר רשום"); }
inline QString nameRequired() { return QStringLiteral("חובה להכניס שם"); }
inline QString tableFull() { return QStringLiteral("לא ניתן להכניס עוד אורחים לשולחן זה"); }
inline QString groupMissing() { return QStringLiteral("הקבוצה לא קיימת"); }

} // namespace common::texts
