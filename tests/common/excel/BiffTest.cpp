// .xls records that LibreOffice does not write, built by hand: RK and MULRK numbers, LABEL,
// a shared string cut by CONTINUE, cached formula results with STRING, BOOLERR errors, an
// embedded chart's records, the 1904 system, custom date formats and WINDOW1's active tab.
#include "support/Fixtures.h"

#include "common/excel/Workbook.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fixtures;
using excel::Sheet;

namespace {

std::uint32_t rkInt(int v, bool hundredths = false) { return (std::uint32_t(v) << 2) | 2u | (hundredths ? 1u : 0u); }
std::uint32_t rkFloat(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return std::uint32_t(bits >> 32); // exact for values whose low half is zero
}

QByteArray xf(unsigned format) { return record(0x00E0, le16(0) + le16(format) + QByteArray(16, '\0')); }
QByteArray window1(unsigned activeTab)
{
    return record(0x003D, le16(0) + le16(0) + le16(1000) + le16(1000) + le16(0x38) + le16(activeTab) + le16(0) + le16(1)
                              + le16(600));
}
QByteArray format(unsigned id, const QString& code) { return record(0x041E, le16(id) + xlString(code, true)); }

// Two sheets; the second is active and holds the cases.
QByteArray handBuiltBook(bool date1904, unsigned codepage = 1200)
{
    BiffBook b;
    b.globals = record(0x0042, le16(codepage)) + window1(1) + record(0x0022, le16(date1904 ? 1 : 0))
        + format(164, "d/m/yy") + format(165, "[Red]0.00\\d") + format(166, "mm:ss");
    for (unsigned f : {0u, 164u, 165u, 14u, 166u})
        b.globals += xf(f); // xf 0..4

    // SST: "plain"; "abcd" compressed then "שלום" wide after a CONTINUE (new flags byte);
    // then "xyz" whose header opens the next CONTINUE (no flags byte before it); a rich one.
    QByteArray sst = le32(4) + le32(4) + xlString("plain", false) + le16(8) + char(0) + QByteArray("abcd");
    QByteArray cont1 = QByteArray(1, char(1));
    for (QChar c : QString("שלום"))
        cont1 += le16(c.unicode());
    QByteArray cont2 = xlString("xyz", false);
    cont2 += le16(4) + char(0x08) + le16(1) + QByteArray("rich") + le16(0) + le16(0); // one run
    b.globals += record(0x00FC, sst) + record(0x003C, cont1) + record(0x003C, cont2);

    BiffSheet first{"ראשון", record(0x00FD, cellHead(3, 1, 0) + le32(0))};
    QByteArray r = record(0x0200, le32(2) + le32(20) + le16(0) + le16(8) + le16(0)); // rows 3..20
    r += record(0x00FD, cellHead(3, 1, 0) + le32(1));
    r += record(0x00FD, cellHead(3, 2, 0) + le32(2));
    r += record(0x00FD, cellHead(3, 3, 0) + le32(3));
    r += record(0x00FD, cellHead(3, 4, 0) + le32(99)); // no such shared string
    // MULRK over A4..D4: a whole number, hundredths, a float, a date.
    r += record(0x00BD, le16(3) + le16(0) + le16(0) + le32(rkInt(5)) + le16(0) + le32(rkInt(12345, true)) + le16(0)
                            + le32(rkFloat(0.5)) + le16(1) + le32(rkInt(0)) + le16(3));
    r += record(0x027E, cellHead(5, 1, 0) + le32(rkInt(-7)));
    r += record(0x0203, cellHead(5, 2, 0) + le64(444.555));
    r += record(0x0203, cellHead(5, 3, 2) + le64(3)); // "[Red]0.00\d": no date
    r += record(0x0203, cellHead(5, 4, 4) + le64(0.5 / 24)); // mm:ss
    r += record(0x0204, cellHead(6, 1, 0) + xlString("שלום עולם", true));
    r += record(0x0204, cellHead(6, 2, 0) + xlString("latin", false));
    r += record(0x0205, cellHead(6, 3, 0) + char(1) + char(0)); // TRUE
    r += record(0x0205, cellHead(6, 4, 0) + char(0x07) + char(1)); // #DIV/0!
    const QByteArray formulaTail = le16(0) + le32(0) + le16(3) + QByteArray("\x1E\x01\x00", 3);
    auto special = [&](int type, int value) {
        return QByteArray(1, char(type)) + char(0) + char(value) + QByteArray(3, '\0') + char(0xFF) + char(0xFF);
    };
    r += record(0x0006, cellHead(7, 1, 0) + special(0, 0) + formulaTail);
    r += record(0x04BC, QByteArray(10, '\0')); // a shared formula between FORMULA and STRING
    r += record(0x0207, xlString("נוסחה", true));
    r += record(0x0006, cellHead(7, 2, 0) + special(1, 1) + formulaTail);
    r += record(0x0006, cellHead(7, 3, 0) + special(2, 0x07) + formulaTail);
    r += record(0x0006, cellHead(7, 4, 0) + special(3, 0) + formulaTail);
    r += record(0x0006, cellHead(8, 1, 3) + le64(45351.75) + formulaTail); // built-in date 14
    r += record(0x0006, cellHead(8, 2, 0) + le64(2.5) + formulaTail);
    r += record(0x0201, cellHead(9, 1, 0));                                      // BLANK
    r += record(0x00BE, le16(9) + le16(1) + le16(0) + le16(0) + le16(2));        // MULBLANK B10..C10
    // An embedded chart: its records are not the sheet's.
    r += record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'))
        + record(0x0203, cellHead(3, 1, 0) + le64(99)) + record(0x000A, {});
    r += record(0x0203, cellHead(11, 1, 0) + le64(1));
    b.sheets = {first, BiffSheet{"אורחים", r}};
    return compoundFile(workbookStream(b));
}

struct Expect {
    int row;
    const char* letters;
    std::optional<QString> text;
};

TEST(Biff, HandBuiltRecords)
{
    const Sheet sheet = excel::readWorkbook(handBuiltBook(false));
    EXPECT_EQ(sheet.format(), excel::Format::Xls);
    EXPECT_EQ(sheet.name(), "אורחים");
    EXPECT_EQ(sheet.lastRow(), 20); // DIMENSIONS reaches past the last cell
    const Expect table[] = {
        {3, "A", "abcdשלום"}, {3, "B", "xyz"}, {3, "C", "rich"}, {3, "D", std::nullopt},
        {4, "A", "5"}, {4, "B", "123.45"}, {4, "C", "0.5"}, {4, "D", "0:00:00"},
        {5, "A", "-7"}, {5, "B", "444.555"}, {5, "C", "3"}, {5, "D", "0:30:00"},
        {6, "A", "שלום עולם"}, {6, "B", "latin"}, {6, "C", "True"}, {6, "D", std::nullopt},
        {7, "A", "נוסחה"}, {7, "B", "True"}, {7, "C", std::nullopt}, {7, "D", ""},
        {8, "A", "29/2/2024 18:00:00"}, {8, "B", "2.5"},
        {9, "A", ""}, {10, "B", ""}, {11, "A", "1"}, {20, "A", ""},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(QString("%1%2").arg(e.letters).arg(e.row).toStdString());
        EXPECT_EQ(sheet.text(e.row, e.letters), e.text);
    }
}

TEST(Biff, DatesOfThe1904SystemByCustomFormat)
{
    BiffBook b;
    b.globals = record(0x0022, le16(1)) + format(170, "d/m/yy") + xf(0) + xf(170);
    b.sheets = {BiffSheet{"s", record(0x0203, cellHead(1, 1, 1) + le64(0)) + record(0x0203, cellHead(1, 2, 1) + le64(44927))
                                    + record(0x0203, cellHead(1, 3, 0) + le64(44927))}};
    const Sheet sheet = excel::readWorkbook(compoundFile(workbookStream(b)));
    EXPECT_EQ(sheet.text(1, "A"), "1/1/1904");
    EXPECT_EQ(sheet.text(1, "B"), "2/1/2027");
    EXPECT_EQ(sheet.text(1, "C"), "44927");
    EXPECT_EQ(sheet.lastRow(), 1);
}

TEST(Biff, HebrewCodePageForOneByteCharacters)
{
    BiffBook b;
    b.globals = record(0x0042, le16(1255));
    QByteArray label = le16(4) + char(0) + QByteArray("\xF9\xEC\xE5\xED"); // שלום in Windows-1255
    b.sheets = {BiffSheet{"s", record(0x0204, cellHead(1, 1, 0) + label)}};
    EXPECT_EQ(excel::readWorkbook(compoundFile(workbookStream(b))).text(1, "A"), "שלום");
}

TEST(Biff, FirstSheetWhenNoWindowSaysOtherwise)
{
    BiffBook b;
    b.globals = window1(7); // past the sheets
    b.sheets = {BiffSheet{"one", record(0x0204, cellHead(1, 1, 0) + xlString("first", false))},
                BiffSheet{"two", record(0x0204, cellHead(1, 1, 0) + xlString("second", false))}};
    EXPECT_EQ(excel::readWorkbook(compoundFile(workbookStream(b))).text(1, "A"), "first");
}

TEST(DateSerials, The1900SystemsEdges)
{
    BiffBook b;
    b.globals = xf(0) + xf(22) + xf(21);
    QByteArray r;
    const double serials[] = {1, 59, 60, 61, 2958465.99999, 2958466, -1, 0.999999};
    for (int i = 0; i < 8; ++i)
        r += record(0x0203, cellHead(1, i + 1, 1) + le64(serials[i]));
    r += record(0x0203, cellHead(2, 1, 2) + le64(1.25)); // time format over a whole day
    b.sheets = {BiffSheet{"s", r}};
    const Sheet sheet = excel::readWorkbook(compoundFile(workbookStream(b)));
    EXPECT_EQ(sheet.text(1, "A"), "1/1/1900");
    EXPECT_EQ(sheet.text(1, "B"), "28/2/1900");
    EXPECT_EQ(sheet.text(1, "C"), "29/2/1900"); // the day the 1900 system invents
    EXPECT_EQ(sheet.text(1, "D"), "1/3/1900");
    EXPECT_EQ(sheet.text(1, "E"), "31/12/9999 23:59:59");
    EXPECT_EQ(sheet.text(1, "F"), "2958466"); // past the calendar: the number
    EXPECT_EQ(sheet.text(1, "G"), "-1");
    EXPECT_EQ(sheet.text(1, "H"), "1/1/1900"); // rounds up to the next midnight
    EXPECT_EQ(sheet.text(2, "A"), "1/1/1900 6:00:00");
}

} // namespace
