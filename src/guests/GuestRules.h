#pragma once
#include "common/Texts.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Recordset;
}

// The rules a guest's fields must pass before they are written. The guests screen and the
// import screen run them with the same messages, titled with their own captions.
namespace GuestRules {

// The texts of a guest's boxes that the checks look at.
struct Fields {
    QString name;
    QString first;
    QString second;
    QString number;    // maximum invited
    QString estimated;
    QString final;
    QString notknown;
};

// A head count is refused when it reads 0 but is neither "0" nor empty ("00", " 0", letters).
[[nodiscard]] bool headCountRefused(const QString& text);
// The value written for a head count: null when the box is empty, else its numeric value.
QVariant headCountValue(const QString& text);

// The checks of an add, in their order; the message of the first that fails.
[[nodiscard]] std::optional<QString> entryCheck(const Fields& f);
// The checks of a write of the fields into an existing row.
[[nodiscard]] std::optional<QString> writeCheck(const Fields& f);

// How a head count's text is read: the guests screen's plain reading, or the import's,
// whose leading numeric value allows an exponent ("1e2" reads 100).
enum class Reading { Plain, WithExponent };
[[nodiscard]] bool headCountRefused(const QString& text, Reading reading);
QVariant headCountValue(const QString& text, Reading reading);
[[nodiscard]] std::optional<QString> entryCheck(const Fields& f, Reading reading);

// Whether a guest already bears the name. Moves the cursor: onto that guest on a hit, past
// the last row otherwise. The name is compared as a value.
[[nodiscard]] bool nameTaken(db::Recordset& rs, const QString& name);

inline QString duplicateNameText() { return common::texts::nameTaken(); }

} // namespace GuestRules
