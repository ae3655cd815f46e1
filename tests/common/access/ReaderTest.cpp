// The reader over the shared Access fixtures (Jet3 and Jet4) and files made from them.
#include "AccessTestSupport.h"

#include "common/access/AccessReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace msaccess;
using accesstest::bytesOf;
using accesstest::fixture;
using accesstest::writeFile;

namespace {

std::vector<QString> texts(const std::vector<Value>& row)
{
    std::vector<QString> out;
    for (const Value& v : row)
        out.push_back(v ? *v : QStringLiteral("<none>"));
    return out;
}

std::vector<QString> list(std::initializer_list<const char*> items)
{
    std::vector<QString> out;
    for (const char* i : items)
        out.push_back(QString::fromUtf8(i));
    return out;
}

// Returns the kind of error the read ends with, and checks on the way that it has a description.
// If the table is read after all, the test is marked as failed; the Damaged returned then is only
// there to return something.
Error::Kind failureOf(const QString& path, const QString& table, const Limits& limits = {})
{
    try {
        readTable(path, table, limits);
    } catch (const Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.kind();
    }
    ADD_FAILURE() << "read: " << path.toStdString();
    return Error::Kind::Damaged;
}

TEST(AccessReader, Jet3TableInTheTextForm)
{
    SKIP_WITHOUT_FIXTURES();
    // The table carries the name as the file spells it, "Table1", not as it was asked for.
    const Table t = readTable(fixture("jet3-tables.mdb"), "table1"); // the name in other case
    EXPECT_EQ(t.name, QString("Table1"));
    EXPECT_EQ(t.columns, QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(texts(t.rows[0]), list({"a", "b", "0", "0", "0", "0", "12/12/1981", "0", "False"}));
    EXPECT_EQ(texts(t.rows[1]),
              list({"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "21/9/1974", "3.5", "True"}));
    // Positions count from 0, so F, the sixth column, is 5.
    EXPECT_EQ(t.column("f"), 5);
}

TEST(AccessReader, Jet4Tables)
{
    SKIP_WITHOUT_FIXTURES();
    const Table small = readTable(fixture("jet4-small.mdb"), "TABLE1");
    EXPECT_EQ(small.columns, QStringList({"id", "id2", "data", "data2"}));
    ASSERT_EQ(small.rows.size(), 2u);
    EXPECT_EQ(texts(small.rows[0]), list({"0", "2", "foo", "foo2"}));
    EXPECT_EQ(texts(small.rows[1]), list({"3", "5", "bar", "bar2"}));

    const Table unicode = readTable(fixture("jet4-unicode.mdb"), "table");
    EXPECT_EQ(unicode.columns, QStringList({"ID", "Unicode"}));
    std::vector<QString> words;
    // The words are gathered first and looked for anywhere, so the test does not depend on the
    // order of the rows.
    for (const auto& row : unicode.rows)
        words.push_back(row[1].value_or("<none>"));
    EXPECT_NE(std::find(words.begin(), words.end(), QString("Мир")), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), QString("漢字仮名交じり文")), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), QString("ümlaut")), words.end());
}

TEST(AccessReader, TablesWithoutRows)
{
    SKIP_WITHOUT_FIXTURES();
    // A table without rows is no error: its columns are still given, so a caller can check the
    // names.
    const Table empty = readTable(fixture("jet3-tables.mdb"), "Table2");
    EXPECT_GE(empty.column("COLUMN88"), 0);
    EXPECT_TRUE(empty.rows.empty());
    const Table guids = readTable(fixture("jet3-tables.mdb"), "table4");
    EXPECT_EQ(guids.columns, QStringList({"name", "data"}));
    EXPECT_TRUE(guids.rows.empty());
}

TEST(AccessReader, ATableTheFileLacks)
{
    SKIP_WITHOUT_FIXTURES();
    // MSysObjects is Access's own catalog table, and asking for it is answered as if it were not
    // there. "Table1 " shows that a space at the end is not trimmed.
    for (const char* name : {"Table9", "", "MSysObjects", "Table1; DROP TABLE Table1", "Table1 "})
        EXPECT_EQ(failureOf(fixture("jet3-tables.mdb"), QString::fromUtf8(name)), Error::Kind::NoTable) << name;
}

// Writes Windows-1255 bytes over every place a Latin text lies in a copy of the Jet3 fixture.
QString jet3With(const QTemporaryDir& dir, const QList<QPair<QByteArray, QByteArray>>& swaps)
{
    // The new text must be as long as the old, because the pages find their contents by offset and
    // a shift would damage the file. The old text must also be present, or the test would run on
    // an unchanged copy. Each place it occurs is replaced, not just the first.
    QByteArray bytes = bytesOf(fixture("jet3-tables.mdb"));
    for (const auto& [from, to] : swaps) {
        EXPECT_EQ(from.size(), to.size());
        EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
        bytes.replace(from, to);
    }
    return writeFile(dir, "hebrew.mdb", bytes);
}

TEST(AccessReader, Jet3HebrewTextReadWhole)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    // "שלוםלכם" over "abcdefg": the final mem must survive.
    const QString path = jet3With(dir, {{"abcdefg", "\xF9\xEC\xE5\xED\xEC\xEB\xED"}});
    const Table t = readTable(path, "Table1");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1][0], QString("שלוםלכם"));
    // The neighbouring cell is unchanged, which shows that the swap moved nothing in the row.
    EXPECT_EQ(t.rows[1][1], QString("hijklmnop"));
}

TEST(AccessReader, Jet3HebrewNamesMatched)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    // The table "Table4" becomes "אורחים" and a column of Table2 "שם משפ" (final letters at the end).
    const QString path = jet3With(dir, {{"Table4", "\xE0\xE5\xF8\xE7\xE9\xED"},
                                        {"column88", "\xF9\xED \xEE\xF9\xF4\xE7\xE4"}});
    const Table guests = readTable(path, "אורחים");
    EXPECT_EQ(guests.name, QString("אורחים"));
    EXPECT_EQ(guests.columns, QStringList({"name", "data"}));
    // The same name ending in an ordinary mem instead of a final one is another name, so the table
    // is not found.
    EXPECT_EQ(failureOf(path, "אורחימ"), Error::Kind::NoTable);
    const Table t2 = readTable(path, "TABLE2");
    EXPECT_GE(t2.column("שם משפחה"), 0);
}

TEST(AccessReader, Jet4HebrewTextReadWhole)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    // Jet4 keeps text as UCS-2: "שלם" over "Мир", the same length.
    QByteArray bytes = bytesOf(fixture("jet4-unicode.mdb"));
    const QString from("Мир"), to("שלם");
    // Each of the three letters takes one UTF-16 unit, so both words are 6 bytes long and the page
    // keeps its layout.
    const QByteArray fromBytes(reinterpret_cast<const char*>(from.utf16()), from.size() * 2);
    ASSERT_TRUE(bytes.contains(fromBytes));
    bytes.replace(fromBytes, QByteArray(reinterpret_cast<const char*>(to.utf16()), to.size() * 2));
    const Table t = readTable(writeFile(dir, "hebrew4.mdb", bytes), "Table");
    bool found = false;
    for (const auto& row : t.rows)
        found = found || row[1] == QString("שלם");
    EXPECT_TRUE(found);
}

TEST(AccessReader, MissingEmptyAndWrongKindFiles)
{
    QTemporaryDir dir;
    // An empty path counts as a missing file, while a folder exists but is the wrong kind.
    EXPECT_EQ(failureOf(dir.filePath("none.mdb"), "T"), Error::Kind::Missing);
    EXPECT_EQ(failureOf("", "T"), Error::Kind::Missing);
    EXPECT_EQ(failureOf(dir.path(), "T"), Error::Kind::WrongKind);
    const QString pipe = dir.filePath("pipe.mdb");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(failureOf(pipe, "T"), Error::Kind::WrongKind); // and does not wait for a writer
    EXPECT_EQ(failureOf(writeFile(dir, "zero.mdb", QByteArray()), "T"), Error::Kind::Empty);
    EXPECT_EQ(failureOf(writeFile(dir, "text.mdb", "Name,City\nכהן,חיפה\n"), "T"), Error::Kind::WrongKind);
    // The 12 bytes are a correct start that stops after "Standard". With the signature incomplete
    // the file is of the wrong kind, not a damaged Access file.
    EXPECT_EQ(failureOf(writeFile(dir, "short.mdb", QByteArray("\x00\x01\x00\x00Standard", 12)), "T"), Error::Kind::WrongKind);
}

// Root reads any file: as root, this thread's file access runs as nobody for the test.
class FilesAsNobody {
public:
    // Without root nothing is switched, as the permissions already bind an ordinary user.
    FilesAsNobody() : m_root(geteuid() == 0)
    {
        if (m_root)
            setfsuid(65534);
    }
    ~FilesAsNobody()
    {
        if (m_root)
            setfsuid(0);
    }
    // A copy would switch back to root when it was destroyed, while the first object was still
    // meant to be in force.
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;

private:
    bool m_root;
};

TEST(AccessReader, AFileWeMayNotRead)
{
    QTemporaryDir dir;
    const QString locked = writeFile(dir, "locked.mdb", "x");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The folder stays open to others, so the file is seen but not read.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // Declared after dir, so it is destroyed first: file access is root's again by the time the
    // temporary folder is removed.
    const FilesAsNobody nobody;
    // Makes sure that the file really is closed to this thread, without which the next check would
    // prove nothing.
    ASSERT_FALSE(QFile(locked).open(QIODevice::ReadOnly));
    EXPECT_EQ(failureOf(locked, "T"), Error::Kind::Unreadable);
}

TEST(AccessReader, DamagedCopiesGiveAnErrorNotACrash)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    for (const char* name : {"jet3-tables.mdb", "jet4-small.mdb"}) {
        const QByteArray good = bytesOf(fixture(name));
        // The byte at 0x14 gives the file's version: 0 is Jet3 with pages of 2048 bytes, and the
        // other fixture is Jet4 with pages of 4096.
        const qsizetype page = good[0x14] == 0 ? 2048 : 4096;
        QByteArray version = good;
        version[0x14] = char(0x7f);
        QByteArray signature = good;
        // Offset 6 is the third letter of the signature, which then reads "StXndard". Such a file
        // is not taken for Access at all, whereas an unknown version behind a good signature is a
        // damaged one.
        signature[6] = 'X';
        const QList<QPair<QByteArray, Error::Kind>> cases = {
            {good.left(good.size() / 2 + 100), Error::Kind::Damaged}, // cut inside a page
            {good.left(good.size() - 1), Error::Kind::Damaged},
            {good.left(page), Error::Kind::Damaged},                   // the header page alone
            {version, Error::Kind::Damaged},
            {signature, Error::Kind::WrongKind},
        };
        for (const auto& [bytes, kind] : cases) {
            const QString path = writeFile(dir, "bad.mdb", bytes);
            EXPECT_EQ(failureOf(path, "Table1"), kind) << name << " size " << bytes.size();
        }
    }
}

TEST(AccessReader, ScrambledPagesEndInATableOrAnError)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    const QByteArray good = bytesOf(fixture("jet3-tables.mdb"));
    // The fixed seed gives the same 40 files on each run, so a failure can be repeated.
    QRandomGenerator random(16);
    QElapsedTimer clock;
    clock.start();
    int failures = 0;
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes = good;
        // The catalog and the first table pages, where a stray byte steers libmdb.
        for (int k = 0; k < 8; ++k)
            bytes[2048 + int(random.bounded(2048 * 20))] = char(random.bounded(256));
        const QString path = writeFile(dir, "scrambled.mdb", bytes);
        try {
            // Either outcome is accepted, but a table must have full rows, and an exception of
            // another type would fail the test.
            const Table t = readTable(path, "Table1");
            for (const auto& row : t.rows)
                EXPECT_EQ(row.size(), size_t(t.columns.size()));
        } catch (const Error& e) {
            EXPECT_FALSE(e.description().isEmpty());
            ++failures;
        }
    }
    // Only recorded, since how many of the files can still be read is not a rule to hold to.
    RecordProperty("failures", failures);
    // The limit of 60 seconds is for all 40 reads together, so a few that hang until their own
    // time limit would show.
    EXPECT_LT(clock.elapsed(), 60000);
}

} // namespace

namespace {

TEST(AccessReader, APathThatWouldBreakACommandLine)
{
    SKIP_WITHOUT_FIXTURES();
    QTemporaryDir dir;
    const QString folder = dir.filePath("תיקייה 'א' $(touch x) \"ב\"");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("רשימה; rm -rf ~.mdb");
    ASSERT_TRUE(QFile::copy(fixture("jet4-small.mdb"), path));
    // The two rows come back only if the path arrives in one piece; a shell would have split it at
    // the spaces and the semicolon.
    EXPECT_EQ(readTable(path, "Table1").rows.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("x")));
    EXPECT_EQ(bytesOf(path), bytesOf(fixture("jet4-small.mdb"))); // read, never written
}

} // namespace
