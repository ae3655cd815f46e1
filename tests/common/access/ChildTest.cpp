// The child that reads Access files: whatever it does, the program gets a table or a
// "damaged file", within the time allowed, and goes on.
#include "AccessTestSupport.h"

#include "common/access/AccessReader.h"
#include "common/access/Protocol.h"

#include <QElapsedTimer>

using namespace msaccess;
using accesstest::fixture;

namespace {

// Runs the reader with another child program for the length of a test.
class ChildProgram {
public:
    explicit ChildProgram(const QByteArray& program) : m_before(qgetenv("VAZAROZ_MDB_READER"))
    {
        qputenv("VAZAROZ_MDB_READER", program);
    }
    ~ChildProgram()
    {
        if (m_before.isEmpty())
            qunsetenv("VAZAROZ_MDB_READER");
        else
            qputenv("VAZAROZ_MDB_READER", m_before);
    }

private:
    QByteArray m_before;
};

// Any Jet file will do: the stand-in child never opens it.
QString someJetFile(const QTemporaryDir& dir)
{
    QByteArray page(2048, '\0');
    page.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    return accesstest::writeFile(dir, "any.mdb", page);
}

struct FaultCase {
    const char* mode;
    Limits limits;
};

Limits limits(qint64 memory, int cpu, int wall, qint64 output)
{
    Limits l;
    l.memoryBytes = memory;
    l.cpuSeconds = cpu;
    l.wallMilliseconds = wall;
    l.maxOutputBytes = output;
    return l;
}

TEST(AccessChild, AFailingChildIsADamagedFile)
{
    ChildProgram fake(VZ_FAKE_MDB_READER);
    QTemporaryDir dir;
    const QString path = someJetFile(dir);
    const FaultCase cases[] = {
        {"hog", limits(64 << 20, 10, 15000, 1 << 20)},   // runs out of memory
        {"spin", limits(512 << 20, 1, 15000, 1 << 20)},  // runs out of CPU time
        {"sleep", limits(512 << 20, 10, 500, 1 << 20)},  // runs out of time, doing nothing
        {"crash", limits(512 << 20, 10, 15000, 1 << 20)},
        {"flood", limits(512 << 20, 10, 15000, 1 << 20)}, // writes more than allowed
        {"garbage", limits(512 << 20, 10, 15000, 1 << 20)},
        {"exit1", limits(512 << 20, 10, 15000, 1 << 20)},
        {"unknown", limits(512 << 20, 10, 15000, 1 << 20)},
    };
    for (const FaultCase& c : cases) {
        if (!protocol::addressSpaceLimited() && QByteArray(c.mode) == "hog")
            continue; // nothing would stop it
        QElapsedTimer clock;
        clock.start();
        try {
            readTable(path, c.mode, c.limits);
            ADD_FAILURE() << c.mode << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged) << c.mode;
            EXPECT_EQ(e.description(), QString("קובץ ה-Access פגום ואין אפשרות לקרוא ממנו"));
        }
        EXPECT_LT(clock.elapsed(), 8000) << c.mode;
    }
    // The same child answering in form is read.
    const Table t = readTable(path, "good");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0][0], QString("a"));
}

TEST(AccessChild, NoChildProgram)
{
    ChildProgram missing("/nonexistent/vazaroz-mdb-reader");
    QTemporaryDir dir;
    try {
        readTable(someJetFile(dir), "Table1");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NoReader);
        EXPECT_TRUE(e.description().contains("Access"));
    }
}

TEST(AccessChild, TheRealChildUnderTooLittleMemory)
{
    SKIP_WITHOUT_FIXTURES();
    if (!protocol::addressSpaceLimited())
        GTEST_SKIP() << "an AddressSanitizer build has no address-space limit";
    ChildProgram real(VZ_MDB_READER);
    Limits tight;
    tight.memoryBytes = 1 << 20; // far below what is mapped already: every allocation fails
    try {
        readTable(fixture("jet3-tables.mdb"), "Table1", tight);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Damaged);
    }
    EXPECT_EQ(readTable(fixture("jet3-tables.mdb"), "Table1").rows.size(), 2u);
}

TEST(AccessChild, TheRealChildRunsOutOfTime)
{
    SKIP_WITHOUT_FIXTURES();
    ChildProgram real(VZ_MDB_READER);
    Limits none;
    none.wallMilliseconds = 0;
    try {
        readTable(fixture("jet3-tables.mdb"), "Table1", none);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Damaged);
    }
}

} // namespace
