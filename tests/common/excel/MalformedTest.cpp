// Files that are no workbook, or a damaged one, derived from valid ones in a temporary
// folder: each gives an excel::Error with our description, never a crash or a hang.
#include "support/Fixtures.h"

#include "common/Zip.h"
#include "common/excel/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;
using Kind = excel::Error::Kind;

namespace {

// Style 1 selects format 14 for B1, so its 40000 is read as a date, while A1 holds index 0 into
// the one shared string. Both cells sit in row 1, which the checks below read.
QByteArray validXlsx()
{
    XlsxBook b;
    b.shared = {"<t>שם</t>"};
    b.xfFormats = {"0", "14"};
    b.sheets = {{"s", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>40000</v></c></row>"}};
    return xlsxBytes(b);
}

// The globals carry a shared string table (0x00FC, with total and unique counts of 1) and one
// zeroed cell format (0x00E0), which both cells name as format 0. A1 is a 0x00FD record pointing
// at string 0 and B1 a 0x0203 record holding the double 2.5. Take the string out and index 0
// points at nothing.
QByteArray validStream()
{
    BiffBook b;
    b.globals = record(0x00FC, le32(1) + le32(1) + xlString("שם", true)) + record(0x00E0, QByteArray(20, '\0'));
    b.sheets = {BiffSheet{"s", record(0x00FD, cellHead(1, 1, 0) + le32(0)) + record(0x0203, cellHead(1, 2, 0) + le64(2.5))}};
    return workbookStream(b);
}

QByteArray validXls() { return compoundFile(validStream()); }

// Overwrites exactly as many bytes as it is given, so inside the array the length and every later
// offset stay as they were. The array is taken by value, so the caller's base can be patched again
// for the next case.
QByteArray patched(QByteArray b, int at, const QByteArray& with) { return b.replace(at, with.size(), with); }

// Catches only excel::Error, so another exception type escapes and fails the test. If nothing is
// thrown, ADD_FAILURE marks the test failed, so the Damaged returned then cannot make a case that
// expects Damaged pass.
Kind kindOf(const std::function<void()>& open, QString* description)
{
    try {
        open();
    } catch (const excel::Error& e) {
        *description = e.description();
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return Kind::Damaged;
}

// The control for the tests below: were a base unreadable to begin with, the Damaged cases derived
// from it would pass without proving anything.
TEST(Malformed, ValidBasesRead)
{
    EXPECT_EQ(excel::readWorkbook(validXlsx()).text(1, "A"), "שם");
    EXPECT_EQ(excel::readWorkbook(validXls()).text(1, "A"), "שם");
    EXPECT_EQ(excel::readWorkbook(validXls()).text(1, "B"), "2.5");
}

TEST(Malformed, FilesGiveOurDescription)
{
    QTemporaryDir dir;
    const QByteArray xlsx = validXlsx(), xls = validXls();
    // Damage to the container is patched into the finished .xls bytes. Damage to the records
    // inside is patched into this stream, which is then wrapped in a sound container, so the
    // reader gets as far as the records.
    const QByteArray stream = validStream();
    BiffBook protectedBook;
    protectedBook.globals = record(0x002F, QByteArray(6, '\0'));
    protectedBook.sheets = {BiffSheet{"s", {}}};
    BiffBook farSheet;
    farSheet.sheets = {BiffSheet{"s", {}}};
    // In the patch below, 20 skips the BOF and 4 more skip the next record's id and length, two
    // bytes each, which lands on the sheet offset.
    QByteArray farStream = workbookStream(farSheet);
    // The BOUNDSHEET's offset (the first record after the 20-byte BOF) points past the end.
    farStream = patched(farStream, 20 + 4, le32(0x00FFFFFF));

    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
    };
    // Sector n of the compound file starts at 512 * (n + 1). The allocation table is in sector 0,
    // so 512 + 4 * 2 is the entry of sector 2. The directory is in sector 1 at 1024, its second
    // 128-byte entry is the workbook stream, and 0x78 within it is the stream's size. A size of
    // 100 is under the 4096-byte cutoff, which sends the reader to the mini stream. Three cases
    // wrap the same stream under another name, so the name alone decides between OldVersion,
    // Protected and WrongKind.
    const std::vector<Case> cases = {
        {"zero length.xlsx", {}, Kind::Empty},
        {"text renamed.xlsx", "שם,עיר\nכהן,חיפה\n", Kind::WrongKind},
        {"text renamed.xls", "ID;PWXL;N;E\nC;Y1;X1;K\"a\"\n", Kind::WrongKind},
        {"a document.xlsx", common::zip::zipEntries({{"word/document.xml", "<w:document/>"}}), Kind::WrongKind},
        {"binary.xlsb",
         common::zip::zipEntries({{"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas."
                                                  "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                                                  "Target=\"xl/workbook.bin\"/></Relationships>"},
                                  {"xl/workbook.bin", QByteArray(64, '\x01')}}),
         Kind::WrongKind},
        {"truncated.xlsx", xlsx.left(xlsx.size() / 2), Kind::Damaged},
        {"flipped magic.xlsx", patched(xlsx, 0, "Q"), Kind::WrongKind},
        {"bad xml.xlsx", common::zip::zipEntries({{"xl/workbook.xml", "<workbook><sheets><sheet"}}), Kind::Damaged},
        {"no sheets.xlsx", common::zip::zipEntries({{"xl/workbook.xml", "<workbook/>"}}), Kind::Damaged},
        {"truncated.xls", xls.left(1000), Kind::Damaged},
        {"header only.xls", xls.left(512), Kind::Damaged},
        {"flipped magic.xls", patched(xls, 0, "\x0F"), Kind::WrongKind},
        {"sector shift.xls", patched(xls, 0x1E, le16(17)), Kind::Damaged},
        {"fat count.xls", patched(xls, 0x2C, le32(0x40000000)), Kind::Damaged},
        {"fat loop.xls", patched(xls, 512 + 4 * 2, le32(2)), Kind::Damaged},         // sector 2 points at itself
        {"directory start.xls", patched(xls, 0x30, le32(0x7FFFFFF0)), Kind::Damaged},
        {"stream size.xls", patched(xls, 1024 + 128 + 0x78, le32(0x7FFFFFFF)), Kind::Damaged},
        {"mini stream.xls", patched(xls, 1024 + 128 + 0x78, le32(100)), Kind::Damaged}, // no mini stream there
        {"old book.xls", compoundFile(stream, "Book"), Kind::OldVersion},
        {"encrypted.xlsx", compoundFile(stream, "EncryptedPackage"), Kind::Protected},
        {"a word file.xls", compoundFile(stream, "WordDocument"), Kind::WrongKind},
        {"filepass.xls", compoundFile(workbookStream(protectedBook)), Kind::Protected},
        {"biff5.xls", compoundFile(patched(stream, 4, le16(0x0500))), Kind::OldVersion},
        {"not a bof.xls", compoundFile(patched(stream, 0, le16(0x0203))), Kind::Damaged},
        {"record length.xls", compoundFile(stream.left(20) + le16(0x0042) + le16(0xFFFF)), Kind::Damaged},
        {"sheet offset.xls", compoundFile(farStream), Kind::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // A failed write has to stop here, or the open below would report on a file that is absent
        // or incomplete.
        ASSERT_TRUE(writeFile(path, c.bytes));
        QString description;
        EXPECT_EQ(kindOf([&] { excel::openWorkbook(path); }, &description), c.kind);
        EXPECT_FALSE(description.isEmpty());
        // Looks for either of two common Hebrew letters, vav or qof, so a message purely in Latin
        // letters, such as one passed on from a library, fails. A new description needs at least
        // one of them.
        EXPECT_TRUE(description.contains(QChar(0x05D5)) || description.contains(QChar(0x05E7))) << description.toStdString();
    }
}

TEST(Malformed, MissingFileAndFolder)
{
    QTemporaryDir dir;
    QString description;
    EXPECT_EQ(kindOf([&] { excel::openWorkbook(dir.filePath("none.xls")); }, &description), Kind::Missing);
    EXPECT_EQ(description, "הקובץ לא נמצא");
    // A folder exists but is no workbook, hence WrongKind, while an empty path counts as a file
    // that is not there.
    EXPECT_EQ(kindOf([&] { excel::openWorkbook(dir.path()); }, &description), Kind::WrongKind);
    EXPECT_EQ(kindOf([&] { excel::openWorkbook(QString()); }, &description), Kind::Missing);
}

// A part that inflates past the ceiling is refused while it inflates.
TEST(Malformed, OversizedZipEntry)
{
    QByteArray big("<workbook><sheets>");
    // The blanks alone fill the ceiling exactly. The tags around them add 18 and 20 bytes, so the
    // part is 38 bytes too large, and it would be valid XML if it were read.
    big.append(QByteArray(qsizetype(excel::kMaxPartBytes), ' '));
    big.append("</sheets></workbook>");
    const QByteArray archive = common::zip::zipEntries({{"xl/workbook.xml", big}});
    big.clear();
    // Under 1 MiB packed, the archive itself is small, so TooLarge can only come from the inflated
    // size.
    EXPECT_LT(archive.size(), 1024 * 1024);
    QString description;
    EXPECT_EQ(kindOf([&] { excel::readWorkbook(archive); }, &description), Kind::TooLarge);
    EXPECT_EQ(description, "הקובץ גדול מדי לקריאה");
}

TEST(CappedUnzip, StopsAtTheCeiling)
{
    const QByteArray archive = common::zip::zipEntries({{"a", QByteArray(5000, 'x')}, {"b", "small"}});
    QByteArray out;
    // The cap is inclusive: 5000 bytes are refused at 4999 and pass at 5000. A refused read leaves
    // the output empty, with no partial data.
    EXPECT_EQ(common::zip::unzipEntryCapped(archive, "a", 4999, &out), common::zip::EntryRead::TooLarge);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(common::zip::unzipEntryCapped(archive, "a", 5000, &out), common::zip::EntryRead::Ok);
    EXPECT_EQ(out.size(), 5000);
    EXPECT_EQ(common::zip::unzipEntryCapped(archive, "c", 5000, &out), common::zip::EntryRead::Missing);
    EXPECT_EQ(common::zip::unzipEntryCapped("not a zip", "a", 5000, &out), common::zip::EntryRead::NotAnArchive);
    // The declared size says little, the data is more: counted while inflating.
    QByteArray lying = archive;
    // The central directory follows the data of all entries, so the first signature found belongs
    // to entry "a". A result of -1 would send the patch below to a wrong place, hence the
    // assertion.
    const qsizetype central = lying.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    lying.replace(central + 24, 4, le32(10));  // the central directory's uncompressed size
    lying.replace(22, 4, le32(10));            // the local header's
    // The cap of 100 lies between the declared 10 and the real 5000, so a check of the declared
    // size alone would let the entry through. The exact status is left open; what counts is that
    // it is not Ok and that no more than 100 bytes come out.
    const auto read = common::zip::unzipEntryCapped(lying, "a", 100, &out);
    EXPECT_NE(read, common::zip::EntryRead::Ok);
    EXPECT_LE(out.size(), 100);
}

// Every cut and every flipped byte of small valid files ends in a sheet or an excel::Error.
TEST(Malformed, EveryCutAndFlipIsBounded)
{
    for (const QByteArray& base : {validXls(), validXlsx()}) {
        // Starts with the empty input and stops short of the whole file. A cut that still reads is
        // accepted too, so nothing is asserted about the result.
        for (qsizetype n = 0; n < base.size(); n += 3) {
            try {
                excel::readWorkbook(base.left(n));
            } catch (const excel::Error&) {
            }
        }
        for (qsizetype i = 0; i < base.size(); ++i) {
            QByteArray b = base;
            // XOR with a nonzero constant changes the byte whatever its value, so no round repeats
            // the valid file.
            b[i] = char(b[i] ^ 0x5A);
            try {
                // A flip may hit a byte that does not matter or only changes a value, so a sheet
                // is a fair outcome. Its last row must still lie between 1 and the format's row
                // count.
                const excel::Sheet s = excel::readWorkbook(b);
                EXPECT_GE(s.lastRow(), 1);
                EXPECT_LE(s.lastRow(), s.rowCount());
                (void)s.text(1, "A");
            } catch (const excel::Error&) {
            }
        }
    }
}

} // namespace
