#include "common/Zip.h"
#include "common/Error.h"

#include <gtest/gtest.h>

using namespace common::zip;

namespace {

// Text that repeats across piece boundaries (back-references into the piece before) and
// bytes that do not compress at all.
QByteArray mixed(qsizetype size, quint32 seed)
{
    QByteArray out;
    out.reserve(size);
    quint32 x = seed;
    while (out.size() < size) {
        x = x * 1664525u + 1013904223u;
        if (x % 3 == 0)
            out.append("<w:tc><w:p><w:r><w:t>שורה</w:t></w:r></w:p></w:tc>");
        else
            out.append(char(x >> 24));
    }
    out.truncate(size);
    return out;
}

} // namespace

// Every entry comes back as it went in, whatever its level and size.
TEST(Zip, EntriesComeBackAsTheyWentIn)
{
    struct Case {
        const char* name;
        QByteArray data;
        int level;
    } cases[] = {
        {"empty", {}, 6},
        {"stored.xml", mixed(70000, 1), 0},
        {"small.xml", "<a/>", 6},
        {"one piece.xml", mixed(256 * 1024, 2), 1},
        {"just over.xml", mixed(256 * 1024 + 1, 3), 1},
        {"word/document.xml", mixed(3 * 1024 * 1024 + 12345, 4), 1},
        {"best.xml", mixed(1024 * 1024, 5), 9},
        {"תיקייה/מסמך.xml", QByteArray(600 * 1024, 'a'), 6},
    };
    std::vector<Entry> entries;
    for (const auto& c : cases)
        entries.push_back({QString::fromUtf8(c.name), c.data, c.level});
    const QByteArray archive = packEntries(entries);
    ASSERT_TRUE(looksLikeZip(archive));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = unzipEntry(archive, QString::fromUtf8(c.name));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.data);
        QByteArray capped;
        EXPECT_EQ(unzipEntryCapped(archive, QString::fromUtf8(c.name), 8 * 1024 * 1024, &capped), EntryRead::Ok);
        EXPECT_EQ(capped, c.data);
    }
    EXPECT_FALSE(unzipEntry(archive, "missing").has_value());
}

// Repeated text at the fastest level still shrinks far.
TEST(Zip, ALargeRepetitiveEntryShrinks)
{
    QByteArray xml;
    for (int i = 0; i < 40000; ++i)
        xml += "<w:tr><w:tc><w:p><w:r><w:t xml:space=\"preserve\">משפחת אורח " + QByteArray::number(i) +
               "</w:t></w:r></w:p></w:tc></w:tr>";
    const QByteArray archive = packEntries({{"word/document.xml", xml, 1}});
    EXPECT_LT(archive.size(), xml.size() / 8);
    EXPECT_EQ(unzipEntry(archive, "word/document.xml").value_or(QByteArray()), xml);
}

// An entry deflated as it is written is what was written, in whatever writes: empty ones,
// ones shorter than deflate's window, ones longer than the deflater's output chunk.
TEST(Zip, AnEntryDeflatedAsItIsWrittenIsWhatWasWritten)
{
    const std::vector<QByteArray> writes = {mixed(1000, 1), {}, mixed(300 * 1024, 2), mixed(10, 3), {},
                                            mixed(700 * 1024, 4), mixed(40 * 1024, 5)};
    QByteArray whole;
    for (const auto& w : writes)
        whole += w;
    for (int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        Deflater d(level);
        for (const auto& w : writes)
            d.write(w.constData(), size_t(w.size()));
        d.finish();
        EXPECT_EQ(d.size(), quint64(whole.size()));
        const QByteArray archive = packEntries({{"a.xml", {}, 0, &d}, {"b", "after"}});
        EXPECT_EQ(unzipEntry(archive, "a.xml").value_or("missing"), whole);
        EXPECT_EQ(unzipEntry(archive, "b").value_or("missing"), "after");
    }
    Deflater none(1);
    none.finish();
    EXPECT_EQ(unzipEntry(packEntries({{"empty", {}, 1, &none}}), "empty").value_or("missing"), QByteArray());
    // An entry whose deflater was not finished would be cut short: refused.
    Deflater open(1);
    open.write("<a/>", 4);
    EXPECT_THROW(packEntries({{"open", {}, 1, &open}}), common::Error);
}
