#pragma once
#include <QByteArray>
#include <QString>

namespace common {

// Windows-1255 bytes as text. The converter's held-back last letter is let out at the end,
// and a byte with no character in the code page is skipped.
QString fromWindows1255(const QByteArray& bytes);

// UTF-8 bytes of a file's or a table's text as text. Byte order marks at its start are
// characters of it: QString::fromUtf8 drops the first.
QString fromUtf8Text(QByteArrayView bytes);

// A path or file name to stand inside Hebrew text: one left-to-right run between U+2066
// and U+2069, so its parts keep their order. Direction controls inside the name, which
// could end the run early or turn it around, show as U+FFFD.
QString ltrRun(const QString& text);

} // namespace common
