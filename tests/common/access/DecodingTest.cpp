// Below the Access file: the name match, the Jet3 decoding, the text form of libmdb's
// values and the reading of the child's answer.
#include "common/access/AccessReader.h"
#include "common/access/MdbText.h"
#include "common/access/Protocol.h"

#include <QLocale>

#include <mdbtools.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace msaccess;

namespace {

// The index is the position expected in names, or -1 when nothing matches.
struct NameCase {
    QStringList names;
    QString wanted;
    int index;
};

TEST(AccessNames, FoundWithoutRegardToCase)
{
    // An exact spelling wins over an earlier name that differs in case: for {"NAME", "Name"},
    // "Name" gives 1, while "name" equals neither and gives the first match, 0. Spaces count, so
    // "Name " does not find "Name".
    const NameCase cases[] = {
        {{"ID", "Name", "City"}, "name", 1},
        {{"ID", "Name", "City"}, "CITY", 2},
        {{"NAME", "Name"}, "Name", 1}, // the exact spelling first
        {{"NAME", "Name"}, "name", 0},
        {{"שם", "שם פרטי"}, "שם פרטי", 1},
        {{"שם משפחה", "Family"}, "family", 1},
        {{"שלום"}, "שלומ", -1}, // a final letter is a letter of its own
        {{"Мир"}, "МИР", 0},
        {{"Name"}, "Name ", -1},
        {{"Name"}, "", -1},
        {{}, "Name", -1},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(findName(c.names, c.wanted), c.index) << c.wanted.toStdString();
    Table t;
    t.columns = {"First", "קבוצה"};
    EXPECT_EQ(t.column("first"), 0);
    EXPECT_EQ(t.column("קבוצה"), 1);
    EXPECT_EQ(t.column("Second"), -1);
}

// What libmdb hands out for Jet3 bytes when told they are Latin-1.
QByteArray asLibmdbGives(const QByteArray& fileBytes) { return QString::fromLatin1(fileBytes).toUtf8(); }

TEST(AccessJet3, WindowsHebrewKeepsItsLastLetter)
{
    // "שלוםלכם" in Windows-1255: glibc's converter holds the final mem back unless flushed.
    const QByteArray bytes("\xF9\xEC\xE5\xED\xEC\xEB\xED");
    // The bytes arrive encoded twice: F9 in the file is taken for the Latin-1 letter U+00F9 and
    // handed out as C3 B9. jet3Text has to get back to F9 before it can read it as the Hebrew
    // letter shin.
    EXPECT_EQ(jet::jet3Text(asLibmdbGives(bytes)), QString("שלוםלכם"));
    // The flag says whether the text comes from a Jet3 file. With true the bytes go through the
    // Windows-1255 decoding, which leaves ASCII such as "Cohen 12" as it is; with false they are
    // taken as UTF-8.
    EXPECT_EQ(jet::fileText(asLibmdbGives("\xF9\xED \xF4\xF8\xE8\xE9"), true), QString("שם פרטי"));
    EXPECT_EQ(jet::fileText(asLibmdbGives("Cohen 12"), true), QString("Cohen 12"));
    // Jet4 text is UCS-2, which libmdb already gives as UTF-8.
    EXPECT_EQ(jet::fileText(QString("כהן").toUtf8(), false), QString("כהן"));
    EXPECT_EQ(jet::cellValue(MDB_TEXT, true, asLibmdbGives(bytes)), QString("שלוםלכם"));
    EXPECT_EQ(jet::cellValue(MDB_MEMO, true, asLibmdbGives(bytes)), QString("שלוםלכם"));
    EXPECT_EQ(jet::cellValue(MDB_TEXT, false, QString("שלוםלכם").toUtf8()), QString("שלוםלכם"));
}

// A value of std::nullopt means that the cell has no text form, which is not the same as an empty
// text.
struct ValueCase {
    int type;
    QByteArray text;
    Value value;
};

TEST(AccessValues, LibmdbTextInTheOneTextForm)
{
    // Trailing zeros go, and the point with them when nothing follows: "3.5000" gives 3.5 and
    // "0.0000" gives 0. Dates are day/month/year without leading zeros, and midnight is left out.
    // 1899-12-30 is Access's day zero, so a value on that day is a time alone and is written even
    // at midnight, as 0:00:00. Text that does not parse, a day that does not exist and the binary
    // types give no value.
    const ValueCase cases[] = {
        {MDB_BOOL, "1", QString("True")},
        {MDB_BOOL, "0", QString("False")},
        {MDB_BOOL, "yes", std::nullopt},
        {MDB_BYTE, "2", QString("2")},
        {MDB_INT, "-3", QString("-3")},
        {MDB_LONGINT, "333333333", QString("333333333")},
        {MDB_MONEY, "3.5000", QString("3.5")},
        {MDB_MONEY, "0.0000", QString("0")},
        {MDB_MONEY, "-12.0100", QString("-12.01")},
        {MDB_NUMERIC, "12.50", QString("12.5")},
        {MDB_DOUBLE, "444.555", QString("444.555")},
        {MDB_DOUBLE, "1e21", QString("1000000000000000000000")},
        {MDB_DOUBLE, "abc", std::nullopt},
        {MDB_DATETIME, "1981-12-12 00:00:00", QString("12/12/1981")},
        {MDB_DATETIME, "1974-09-21 13:05:09", QString("21/9/1974 13:05:09")},
        {MDB_DATETIME, "1899-12-30 07:30:00", QString("7:30:00")},
        {MDB_DATETIME, "1899-12-30 00:00:00", QString("0:00:00")},
        {MDB_DATETIME, "2026-02-30 00:00:00", std::nullopt},
        {MDB_DATETIME, "12/12/81 00:00:00", std::nullopt}, // libmdb's own form is never taken
        {MDB_REPID, "{6B29FC40-CA47-1067-B31D-00DD010662DA}", QString("{6B29FC40-CA47-1067-B31D-00DD010662DA}")},
        {MDB_OLE, "\x15\x1c", std::nullopt},
        {MDB_BINARY, "ab", std::nullopt},
        {MDB_COMPLEX, "1", std::nullopt},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(jet::cellValue(c.type, false, c.text), c.value) << c.type << " " << c.text.toStdString();
}

TEST(AccessValues, NumbersKeepThePointUnderADecimalCommaLocale)
{
    const QLocale before;
    // German writes 444,555, so a conversion that went by the default locale would show here. The
    // checks are EXPECTs, which go on after a failure, so the old default is put back for the
    // tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(jet::cellValue(MDB_DOUBLE, false, "444.555"), QString("444.555"));
    EXPECT_EQ(jet::cellValue(MDB_MONEY, false, "3.5000"), QString("3.5"));
    QLocale::setDefault(before);
}

// Least significant byte first: 5 becomes 05 00 00 00.
QByteArray u32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

TEST(AccessAnswer, AWholeAnswerIsTheTable)
{
    using namespace protocol;
    // Three kinds of cell without letters are kept apart: NoText becomes std::nullopt, Null a
    // value holding a null QString, and Text "" a value holding an empty QString that is not null.
    // The Done frame carries the number of rows, here 3.
    const QByteArray answer = frame(Name, "אורחים") + frame(Column, "שם") + frame(Column, "Pic") + frame(Row)
        + frame(Text, "כהן") + frame(NoText) + frame(Row) + frame(Null) + frame(Text, "") + frame(Row)
        + frame(Text, "\xEF\xBB\xBFלוי") + frame(NoText) + frame(Done, u32(3));
    const Table t = decodeAnswer(answer);
    EXPECT_EQ(t.name, QString("אורחים"));
    EXPECT_EQ(t.columns, QStringList({"שם", "Pic"}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0][0], QString("כהן"));
    EXPECT_EQ(t.rows[2][0], QChar(0xFEFF) + QString("לוי")); // a mark that starts a text is kept
    EXPECT_EQ(t.rows[0][1], std::nullopt);
    ASSERT_TRUE(t.rows[1][0].has_value());
    EXPECT_TRUE(t.rows[1][0]->isNull());
    ASSERT_TRUE(t.rows[1][1].has_value());
    EXPECT_FALSE(t.rows[1][1]->isNull());
    EXPECT_TRUE(t.rows[1][1]->isEmpty());
}

TEST(AccessAnswer, AnythingOutOfFormIsADamagedFile)
{
    using namespace protocol;
    // One column and one row with its cell, lacking only the Done frame. Most cases below spoil
    // this answer in a single place, so that one rule at a time is tried.
    const QByteArray head = frame(Column, "A") + frame(Row) + frame(Text, "a");
    const QByteArray done = frame(Done, u32(1));
    // Built by hand as a bare header: the tag byte, then a length one above kMaxFrame, with no
    // contents behind it.
    QByteArray oversized = frame(Column, "A");
    oversized.append(char(Row));
    oversized.append(u32(kMaxFrame + 1));
    const QByteArray answers[] = {
        QByteArray(),
        head,                                          // no last frame
        head + done.left(7),                           // cut inside a frame
        head + frame(Text, "b") + done,                // a cell too many
        frame(Column, "A") + frame(Column, "B") + frame(Row) + frame(Text, "a") + done, // one too few
        head + frame(Done, u32(5)),                    // rows lost
        head + done + frame(Row),                      // something after the end
        frame(Text, "a") + done,                       // a cell outside a row
        head + frame(Column, "B") + done,              // a column after the rows
        head + frame(protocol::Tag('Z'), "") + done,               // an unknown frame
        oversized,
        frame(Failure, QByteArray(1, Damaged)),
        frame(Failure, QByteArray(1, BadRequest)),
    };
    // The Failure codes Damaged and BadRequest both come out as a damaged file, so a caller cannot
    // tell them from an answer out of form.
    for (const QByteArray& a : answers) {
        try {
            decodeAnswer(a);
            ADD_FAILURE() << "taken: " << a.toHex().toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged) << a.toHex().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // NoTable is the failure that keeps a kind of its own, because the user can mend it by giving
    // another table name.
    try {
        decodeAnswer(frame(Failure, QByteArray(1, NoTable)));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NoTable);
        EXPECT_EQ(e.description(), QString("שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"));
    }
}

TEST(AccessRequest, ReadBackAsWritten)
{
    // The memory limit is above 4294967295, the most that 32 bits hold, so a field cut to 32 bits
    // would not come back equal.
    protocol::Request out{"/tmp/קובץ 'x'.mdb", "טבלה; DROP", 123456789012ULL, 7};
    const QByteArray bytes = protocol::encodeRequest(out);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    // With the writing end closed, a reader that wants more bytes meets the end of the data
    // instead of waiting. The cut request below depends on this.
    close(fds[1]);
    protocol::Request in;
    ASSERT_TRUE(protocol::readRequest(fds[0], in));
    close(fds[0]);
    EXPECT_EQ(in.path, out.path);
    EXPECT_EQ(in.table, out.table);
    EXPECT_EQ(in.memoryBytes, out.memoryBytes);
    EXPECT_EQ(in.cpuSeconds, out.cpuSeconds);

    // A cut request, a wrong opening, a name longer than allowed.
    QByteArray huge = bytes.left(16);
    huge.append(u32(protocol::kMaxRequestText + 1));
    // The first case lacks its last byte, the second has its first four bytes replaced, and the
    // third announces a text one longer than kMaxRequestText without sending it.
    for (const QByteArray& bad : {bytes.left(bytes.size() - 1), QByteArray("XXXX") + bytes.mid(4), huge}) {
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], bad.constData(), size_t(bad.size())), bad.size());
        close(fds[1]);
        EXPECT_FALSE(protocol::readRequest(fds[0], in));
        close(fds[0]);
    }
}

} // namespace
