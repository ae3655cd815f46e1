#include "common/Zip.h"

#include "common/Error.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace common::zip {

QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!buffer)
        throw Error("לא ניתן ליצור את קובץ המסמך");
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
    if (!archive) {
        zip_source_free(buffer);
        throw Error("לא ניתן ליצור את קובץ המסמך");
    }
    for (const auto& [name, data] : entries) {
        // libzip copies nothing until it closes, so each entry gets a buffer it owns. An
        // empty entry needs none (libzip would not free a buffer of no length).
        void* copy = nullptr;
        if (!data.isEmpty()) {
            copy = std::malloc(size_t(data.size()));
            if (!copy)
                throw Error("לא ניתן ליצור את קובץ המסמך");
            std::memcpy(copy, data.constData(), size_t(data.size()));
        }
        zip_source_t* src = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), copy ? 1 : 0);
        if (!src || zip_file_add(archive, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            else
                std::free(copy);
            zip_discard(archive);
            zip_source_free(buffer);
            throw Error("לא ניתן ליצור את קובץ המסמך");
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw Error("לא ניתן ליצור את קובץ המסמך");
    }
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw Error("לא ניתן ליצור את קובץ המסמך");
    return out;
}

std::optional<QByteArray> unzipEntry(const QByteArray& bytes, const QString& name, qint64 maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!archive) {
        zip_source_free(src);
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(archive, name.toUtf8().constData(), 0)) {
            QByteArray data;
            char chunk[65536];
            zip_int64_t n;
            bool ok = true;
            while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) {
                if (data.size() + n > maxSize) {
                    ok = false;
                    if (tooLarge)
                        *tooLarge = true;
                    break;
                }
                data.append(chunk, qsizetype(n));
            }
            if (n < 0)
                ok = false;
            zip_fclose(f);
            if (ok)
                result = data;
        }
    }
    zip_discard(archive); // also frees the source
    return result;
}

bool looksLikeZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

EntryRead unzipEntryCapped(const QByteArray& bytes, const QString& name, qint64 maxBytes, QByteArray* out)
{
    out->clear();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
        return EntryRead::NotAnArchive;
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!archive) {
        zip_source_free(src);
        return EntryRead::NotAnArchive;
    }
    const QByteArray utf8 = name.toUtf8();
    EntryRead result = EntryRead::Missing;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, utf8.constData(), 0, &st) == 0) {
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
            result = EntryRead::TooLarge;
        } else if (zip_file_t* f = zip_fopen(archive, utf8.constData(), 0)) {
            if ((st.valid & ZIP_STAT_SIZE) && st.size > 0)
                out->reserve(qsizetype(st.size));
            char chunk[65536];
            zip_int64_t n;
            result = EntryRead::Ok;
            while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) {
                if (out->size() + n > maxBytes) {
                    result = EntryRead::TooLarge;
                    break;
                }
                out->append(chunk, qsizetype(n));
            }
            if (n < 0)
                result = EntryRead::Damaged;
            zip_fclose(f);
        } else {
            result = EntryRead::Damaged;
        }
    }
    zip_discard(archive); // also frees the source
    if (result != EntryRead::Ok)
        out->clear();
    return result;
}

} // namespace common::zip
