// The workbook reader over .xlsx written here and the same books converted to .xls by
// LibreOffice: the active sheet, each kind of value in its text form, the used range's
// last row and the column letters of each format.
#include "support/Fixtures.h"

#include "common/excel/Workbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using excel::Sheet;

namespace {

using Miss = Sheet::Miss;

// The sheet with one cell of every kind, on the second tab, data from row 3.
fixtures::XlsxBook formatsBook()
{
    fixtures::XlsxBook b;
    b.activeTab = 1;
    b.shared = {"<t>משפחת כהן</t>",
                "<r><rPr><b/></rPr><t xml:space=\"preserve\">תל </t></r><r><t>אביב</t></r>",
                "<t xml:space=\"preserve\"> רווח </t>",
                "<t>日本</t><rPh sb=\"0\" eb=\"1\"><t>にほん</t></rPh>",
                "<t>גליון לא פעיל</t>"};
    b.numFmts = "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/>"
                "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot; d&quot;\"/>"
                "<numFmt numFmtId=\"166\" formatCode=\"[$-409]h:mm AM/PM\"/>"
                "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00 [$₪-40D]\"/>";
    b.xfFormats = {"0", "14", "164", "21", "165", "166", "167", "22"};
    b.sheets.push_back({"ראשון", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4</v></c></row>"
                                 "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>4</v></c></row>"});
    b.sheets.push_back({"אורחים",
                        "<row r=\"3\">"
                        "<c r=\"A3\" t=\"s\"><v>0</v></c>"
                        "<c r=\"B3\" t=\"inlineStr\"><is><t>רחוב הרצל 5</t></is></c>"
                        "<c r=\"C3\" t=\"s\"><v>1</v></c>"
                        "<c r=\"D3\"><v>444.555</v></c>"
                        "<c r=\"E3\"><v>12</v></c>"
                        "<c r=\"F3\"><f>1+2</f><v>3</v></c>"
                        "<c r=\"G3\" t=\"str\"><f>\"ab\"&amp;\"cd\"</f><v>abcd</v></c>"
                        "<c r=\"H3\" t=\"b\"><v>1</v></c>"
                        "<c r=\"I3\" t=\"b\"><v>0</v></c>"
                        "<c r=\"J3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                        "<c r=\"K3\" s=\"1\"><v>44927</v></c>"
                        "<c r=\"L3\" s=\"2\"><v>44927.5</v></c>"
                        "<c r=\"M3\" s=\"3\"><v>0.75</v></c>"
                        "<c r=\"N3\" s=\"4\"><v>5</v></c>"
                        "<c r=\"O3\" s=\"5\"><v>0.5</v></c>"
                        "<c r=\"P3\" s=\"6\"><v>1234.5</v></c>"
                        "<c r=\"Q3\"><v>-3</v></c>"
                        "<c r=\"R3\"><v>0.0001</v></c>"
                        "<c r=\"S3\" s=\"7\"><v>44927.25</v></c>"
                        "<c r=\"T3\" s=\"1\"><f>DATE(2024,2,29)</f><v>45351</v></c>"
                        "<c r=\"U3\" t=\"s\"><v>2</v></c>"
                        "<c r=\"V3\" t=\"s\"><v>3</v></c>"
                        "<c r=\"W3\" t=\"b\"><f>1&lt;2</f><v>1</v></c>"
                        "<c r=\"X3\"><v>-2.5E-3</v></c>"
                        "</row>"
                        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>לוי</t></is></c><c r=\"B5\"><v>7</v></c></row>"
                        "<row r=\"12\"><c r=\"A12\" t=\"inlineStr\"><is><t>שורה 12</t></is></c>"
                        "<c r=\"AB12\" t=\"inlineStr\"><is><t>עמודה AB</t></is></c></row>"});
    return b;
}

fixtures::XlsxBook book1904()
{
    fixtures::XlsxBook b;
    b.date1904 = true;
    b.xfFormats = {"0", "14", "22"};
    b.sheets.push_back({"1904", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>44927</v></c>"
                                "<c r=\"C1\" s=\"2\"><v>1.5</v></c><c r=\"D1\"><v>44927</v></c></row>"});
    return b;
}

fixtures::XlsxBook emptyBook()
{
    fixtures::XlsxBook b;
    b.sheets.push_back({"ריק", ""});
    return b;
}

// The fixtures, written once, and their .xls made in one soffice run. ctest runs each test
// in a process of its own, so the .xls are kept in a temporary folder named after the
// books' bytes and made by the first process that needs them.
struct Library {
    QTemporaryDir dir;
    QString xlsDir;
    bool haveXls = false;
    QString reason;
    Library()
    {
        const QStringList names = {"formats", "y1904", "empty"};
        const fixtures::XlsxBook books[] = {formatsBook(), book1904(), emptyBook()};
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QStringList sources;
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray bytes = fixtures::xlsxBytes(books[i]);
            // The zip carries the time it was written: the key is the book's content.
            const fixtures::XlsxBook& b = books[i];
            hash.addData(QString("%1|%2|%3|%4|%5|").arg(b.activeTab).arg(b.date1904).arg(b.shared.join('|'), b.numFmts,
                                                                                           b.xfFormats.join('|')).toUtf8());
            for (const auto& [name, xml] : b.sheets)
                hash.addData((name + '|' + xml).toUtf8());
            sources << path(names[i] + ".xlsx");
            fixtures::writeFile(sources.last(), bytes);
        }
        xlsDir = QDir::temp().filePath("vazaroz-excel-xls-" + hash.result().toHex().left(16));
        QLockFile lock(xlsDir + ".lock");
        lock.lock();
        haveXls = true;
        for (const QString& n : names)
            haveXls = haveXls && QFileInfo::exists(xlsDir + "/" + n + ".xls");
        if (!haveXls) {
            QDir().mkpath(path("xls"));
            haveXls = fixtures::convertToXls(sources, path("xls"), &reason);
            if (haveXls) {
                QDir().mkpath(xlsDir);
                for (const QString& n : names)
                    QFile::copy(path("xls/" + n + ".xls"), xlsDir + "/" + n + ".xls");
            }
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString file(const QString& base, const QString& ext) const
    {
        return ext == "xls" ? xlsDir + "/" + base + ".xls" : path(base + ".xlsx");
    }
};

const Library& library()
{
    static Library lib;
    return lib;
}

class Formats : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (QString(GetParam()) == "xls" && !library().haveXls)
            GTEST_SKIP() << library().reason.toStdString();
    }
    QString file(const QString& base) const { return library().file(base, GetParam()); }
};

struct Case {
    int row;
    const char* letters;
    std::optional<QString> text; // none: no text form
    Miss miss = Miss::NoTextForm;
};

TEST_P(Formats, ActiveSheetCellsInTheOneTextForm)
{
    const Sheet sheet = excel::openWorkbook(file("formats"));
    EXPECT_EQ(sheet.name(), "אורחים");
    const Case cases[] = {
        {3, "A", "משפחת כהן"},          // shared string
        {3, "B", "רחוב הרצל 5"},        // inline string
        {3, "C", "תל אביב"},            // rich text runs
        {3, "D", "444.555"},
        {3, "E", "12"},                 // whole number, no point
        {3, "F", "3"},                  // cached formula number
        {3, "G", "abcd"},               // cached formula string
        {3, "H", "True"},
        {3, "I", "False"},
        {3, "J", std::nullopt},         // #DIV/0!
        {3, "K", "1/1/2023"},           // built-in date format
        {3, "L", "1/1/2023 12:00:00"},  // custom date and time
        {3, "M", "18:00:00"},           // built-in time format
        {3, "N", "5"},                  // a quoted "d" is no date
        {3, "O", "12:00:00"},           // AM/PM time in a locale bracket
        {3, "P", "1234.5"},             // currency: the plain number
        {3, "Q", "-3"},
        {3, "R", "0.0001"},
        {3, "S", "1/1/2023 6:00:00"},
        {3, "T", "29/2/2024"},          // a formula's date
        {3, "U", " רווח "},             // blanks kept
        {3, "V", "日本"},               // without its phonetic guide
        {3, "W", "True"},               // cached formula boolean
        {3, "X", "-0.0025"},
        {3, "Y", ""},                   // empty cell in a used row
        {4, "A", ""},                   // empty row
        {5, "A", "לוי"},
        {5, "b", "7"},                  // lower-case letters
        {12, "A", "שורה 12"},
        {12, "AB", "עמודה AB"},
        {12, "ab", "עמודה AB"},
        {13, "A", ""},                  // past the used range
        {1, "A", ""},                   // the other sheet's cell is not read
        {3, " A", std::nullopt, Miss::NoColumn},
        {3, "", std::nullopt, Miss::NoColumn},
        {3, "A1", std::nullopt, Miss::NoColumn},
        {3, "א", std::nullopt, Miss::NoColumn},
        {0, "A", std::nullopt, Miss::NoRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("row %1 column '%2'").arg(c.row).arg(c.letters).toStdString());
        Miss why = Miss::NoRow;
        const auto text = sheet.text(c.row, c.letters, &why);
        EXPECT_EQ(text, c.text);
        if (!c.text) {
            EXPECT_EQ(why, c.miss);
        }
    }
}

TEST_P(Formats, LastRowIsTheUsedRangesLastRowNumber)
{
    EXPECT_EQ(excel::openWorkbook(file("formats")).lastRow(), 12); // rows 1 and 2 are empty
    EXPECT_EQ(excel::openWorkbook(file("empty")).lastRow(), 1);
}

TEST_P(Formats, ColumnLettersUpToTheFormatsLastColumn)
{
    const Sheet sheet = excel::openWorkbook(file("formats"));
    const bool xls = QString(GetParam()) == "xls";
    EXPECT_EQ(sheet.format(), xls ? excel::Format::Xls : excel::Format::Xlsx);
    EXPECT_EQ(sheet.columnCount(), xls ? 256 : 16384);
    EXPECT_EQ(sheet.rowCount(), xls ? 65536 : 1048576);
    struct Letters {
        const char* letters;
        bool column;
    };
    const Letters table[] = {{"IV", true}, {"iv", true}, {"IW", !xls}, {"XFD", !xls}, {"xfd", !xls},
                             {"XFE", false}, {"AAAA", false}, {"A ", false}, {"1", false}};
    for (const Letters& l : table) {
        SCOPED_TRACE(l.letters);
        Miss why = Miss::NoTextForm;
        const auto text = sheet.text(3, l.letters, &why);
        EXPECT_EQ(text.has_value(), l.column);
        if (!l.column) {
            EXPECT_EQ(why, Miss::NoColumn);
        }
    }
    EXPECT_FALSE(sheet.text(sheet.rowCount() + 1, "A").has_value());
    EXPECT_EQ(sheet.text(sheet.rowCount(), "A"), QString());
}

TEST_P(Formats, DatesOfThe1904System)
{
    const Sheet sheet = excel::openWorkbook(file("y1904"));
    EXPECT_EQ(sheet.text(1, "A"), "1/1/1904");
    EXPECT_EQ(sheet.text(1, "B"), "2/1/2027");
    EXPECT_EQ(sheet.text(1, "C"), "2/1/1904 12:00:00");
    EXPECT_EQ(sheet.text(1, "D"), "44927"); // not a date format: the number
}

// The converted workbook cut short or with a header byte flipped: our description, no crash.
TEST_P(Formats, DamagedCopiesGiveAnError)
{
    QFile f(file("formats"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QTemporaryDir dir;
    const bool xls = QString(GetParam()) == "xls";
    // The compound file's sector size; the zip's end-of-directory signature.
    const qsizetype at = xls ? 0x1E : bytes.lastIndexOf("PK\x05\x06") + 2;
    QByteArray flipped = bytes;
    flipped[at] = char(flipped[at] ^ 0x55);
    const std::pair<const char*, QByteArray> damaged[] = {
        {"half", bytes.left(bytes.size() / 2)},
        {"header", bytes.left(xls ? 600 : 40)},
        {"flipped", flipped},
    };
    for (const auto& [name, data] : damaged) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString(name) + "." + GetParam());
        ASSERT_TRUE(fixtures::writeFile(path, data));
        try {
            excel::openWorkbook(path);
            ADD_FAILURE() << "opened";
        } catch (const excel::Error& e) {
            EXPECT_EQ(e.kind(), excel::Error::Kind::Damaged);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    for (qsizetype n = 0; n < bytes.size(); n += 61) {
        try {
            excel::readWorkbook(bytes.left(n));
        } catch (const excel::Error&) {
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Excel, Formats, ::testing::Values("xlsx", "xls"));

TEST(ColumnNumber, LettersAndLimits)
{
    EXPECT_EQ(Sheet::columnNumber(u"A", 256), 1);
    EXPECT_EQ(Sheet::columnNumber(u"z", 256), 26);
    EXPECT_EQ(Sheet::columnNumber(u"AA", 256), 27);
    EXPECT_EQ(Sheet::columnNumber(u"IV", 256), 256);
    EXPECT_EQ(Sheet::columnNumber(u"IW", 256), 0);
    EXPECT_EQ(Sheet::columnNumber(u"XFD", 16384), 16384);
    EXPECT_EQ(Sheet::columnNumber(u"ZZZZZZZZZZZZZZZZZZZZ", 16384), 0); // no overflow
    EXPECT_EQ(Sheet::columnNumber(u"Ä", 256), 0);
}

} // namespace
