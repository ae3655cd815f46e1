#pragma once
#include <QByteArray>
#include <QString>

namespace common {

// Windows-1255 bytes as text. The converter's held-back last letter is let out at the end,
// and a byte with no character in the code page is skipped.
QString fromWindows1255(const QByteArray& bytes);

} // namespace common
