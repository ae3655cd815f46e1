#pragma once
// Zip containers (.docx, .xlsx), through libzip, in memory.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace common::zip {

// An entry's text deflated as it is written, so the whole text is never held at once.
class Deflater {
public:
    // 1 the fastest, more for a smaller result; a short text (its size known) needs less room.
    explicit Deflater(int level, size_t knownSize = SIZE_MAX);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    void write(const char* data, size_t size);
    void finish(); // no write after it
    bool finished() const;
    const std::string& bytes() const;
    quint32 crc() const;
    quint64 size() const; // of the text written

private:
    struct State;
    std::unique_ptr<State> m;
};

// One entry to pack: level 0 stores it, 1 is the fastest deflate, more a smaller one.
// With deflated (finished), the entry is what was written to it (data and level are not used).
struct Entry {
    QString name;
    QByteArray data;
    int level = 6;
    const Deflater* deflated = nullptr;
};
// A zip archive of the given entries, in their order.
QByteArray packEntries(const std::vector<Entry>& entries);
// The same, each entry at the default level.
QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries);
// One entry of a zip archive; no value when the archive or the entry is not there, or
// when it unpacks to more than maxSize bytes (then *tooLarge is set): a small archive may
// unpack to gigabytes, so the size is checked while reading, not taken from the archive.
constexpr qint64 kMaxEntrySize = 64 * 1024 * 1024;
std::optional<QByteArray> unzipEntry(const QByteArray& archive, const QString& name,
                                     qint64 maxSize = kMaxEntrySize, bool* tooLarge = nullptr);
bool looksLikeZip(const QByteArray& bytes);

// One entry read with a ceiling on its uncompressed size, counted while it inflates (the
// size the archive declares is not trusted), so a small archive cannot cost unbounded memory.
enum class EntryRead { Ok, NotAnArchive, Missing, TooLarge, Damaged };
EntryRead unzipEntryCapped(const QByteArray& archive, const QString& name, qint64 maxBytes, QByteArray* out);

} // namespace common::zip
