#pragma once
// Zip containers (.docx, .xlsx), through libzip, in memory.
#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace common::zip {

// A zip archive of the given entries, in their order.
QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries);
// One entry of a zip archive; no value when the archive or the entry is not there.
std::optional<QByteArray> unzipEntry(const QByteArray& archive, const QString& name);
bool looksLikeZip(const QByteArray& bytes);

} // namespace common::zip
