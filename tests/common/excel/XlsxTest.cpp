// The worksheet XML as other writers than Excel may write it: prefixes, entities, CDATA,
// comments, cells without references, ISO dates; and what is not XML.
#include "support/Fixtures.h"

#include "common/Zip.h"
#include "common/excel/Workbook.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Wraps one worksheet's XML in the smallest workbook these tests use, so that a result depends on
// that XML alone. There is no styles part and no shared strings part, so a cell of type "s" has
// nothing to look up, whatever its index.
QByteArray bookWithSheet(const QString& sheetXml)
{
    // The elements carry a prefix, so they have to be matched by local name or namespace. The r:id
    // value must equal the Id in the relationships below, as that is the only link from the
    // sheet's name to its part.
    const QByteArray wb = "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<x:sheets><x:sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>";
    // The target is absolute and holds a "..": it has to be resolved to xl/worksheets/s.xml, the
    // entry name used below, before the part can be found.
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/worksheet\" Target=\"/xl/worksheets/../worksheets/s.xml\"/></Relationships>";
    // The package has no [Content_Types].xml and no _rels/.rels, so reading it relies on the fixed
    // name xl/workbook.xml.
    return common::zip::zipEntries({{"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", rels},
                                    {"xl/worksheets/s.xml", sheetXml.toUtf8()}});
}

TEST(XlsxSheet, WritersOtherThanExcel)
{
    // Cells without a reference take the column after the one before them: the first row's eight
    // run from A to H, and the one after C2 becomes D2. The character references &#x5D0; and
    // &#1489; are hexadecimal and decimal for two neighbouring letters, _x0041_ is the escape for
    // "A", and the ">" inside x:extra must not end its tag.
    const QString xml = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- a comment -->"
                        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                        "<x:sheetData>"
                        "<x:row><x:c t='inlineStr'><x:is><x:t>a &amp; b &lt;c&gt; &#x5D0;&#1489;</x:t></x:is></x:c>"
                        "<x:c t=\"str\"><x:v><![CDATA[<raw & text>]]></x:v></x:c>"
                        "<x:c t=\"inlineStr\"><x:is><x:t>_x0041_BC</x:t></x:is></x:c>"
                        "<x:c t=\"d\"><x:v>2023-01-01T06:30:00</x:v></x:c>"
                        "<x:c><x:v> 7 </x:v></x:c>"
                        "<x:c><x:v>abc</x:v></x:c>"
                        "<x:c t=\"s\"><x:v>3</x:v></x:c>"
                        "<x:c t=\"str\" x:extra=\"a>b\"><x:f>A1</x:f><x:v>after f</x:v></x:c></x:row>"
                        "<x:row><x:c r=\"C2\"><x:v>1.5E+2</x:v></x:c><x:c><x:v>1</x:v></x:c></x:row>"
                        "<x:row r=\"9\"><x:c r=\"A9\"/></x:row>"
                        "</x:sheetData></x:worksheet>";
    const excel::Sheet s = excel::readWorkbook(bookWithSheet(xml));
    struct E {
        int row;
        const char* col;
        // No value means the cell has no text form, as for "abc" in a number cell; an empty cell
        // such as A9 gives an empty string instead.
        std::optional<QString> text;
    };
    const E table[] = {
        {1, "A", "a & b <c> אב"}, {1, "B", "<raw & text>"}, {1, "C", "ABC"}, {1, "D", "1/1/2023 6:30:00"},
        {1, "E", "7"}, {1, "F", std::nullopt}, {1, "G", std::nullopt}, // no shared strings at all
        {1, "H", "after f"}, {2, "C", "150"}, {2, "D", "1"}, {9, "A", ""},
    };
    for (const E& e : table) {
        SCOPED_TRACE(QString("%1%2").arg(e.col).arg(e.row).toStdString());
        EXPECT_EQ(s.text(e.row, e.col), e.text);
    }
    EXPECT_EQ(s.lastRow(), 9); // an empty cell still counts
}

TEST(XlsxSheet, NotXmlIsDamaged)
{
    // Each entry breaks in its own way: a document type with an entity, an unfinished end tag, an
    // undeclared entity, a reference with its digit first, a row one past the 1048576 of .xlsx, a
    // reference to the NUL character, and text that stops inside open elements.
    const char* bad[] = {
        "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet><sheetData/></worksheet>",
        "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData",
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&bogus;</t></is></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row><c r=\"A1048577\"><v>1</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row><c><v>&#0;</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row><c><v>1</v>",
    };
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        try {
            excel::readWorkbook(bookWithSheet(xml));
            // Reached only when nothing was thrown. It doesn't stop the test, so the remaining
            // entries are still tried.
            ADD_FAILURE() << "read";
        } catch (const excel::Error& e) {
            EXPECT_EQ(e.kind(), excel::Error::Kind::Damaged);
        }
    }
}

} // namespace

// A workbook saved in the 1904 date system counts its dates from 1 January 1904, as the
// .xls reader does; the flag is read however the workbook part writes it.
TEST(XlsxSheet, DatesOfThe1904System)
{
    // A cell's s attribute is an index into cellXfs, counted from 0: s="1" picks built-in date
    // format 14. With format 0 the cells would read as plain numbers and the date system would not
    // show.
    const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
                              "</cellXfs></styleSheet>";
    // The two systems lie 1462 days apart: 43830 is 31/12/2019 counted from 1900, and 43830 + 1462
    // = 45292 is 1/1/2024. Serial 0 is the first day of the 1904 system but has no date in the
    // 1900 one, so only its time is given.
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>43830</v></c></row>"
                             "</sheetData></worksheet>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    // Only the XML placed before the sheets element differs between books; styles, sheet and
    // relationships are shared.
    auto book = [&](const QByteArray& pr) {
        const QByteArray wb = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                              pr + "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        return common::zip::zipEntries({{"xl/workbook.xml", wb},
                                        {"xl/_rels/workbook.xml.rels", rels},
                                        {"xl/styles.xml", styles},
                                        {"xl/worksheets/sheet1.xml", sheet}});
    };
    // The flag is written as "1" or "true", first or last among the attributes, and after another
    // element. An explicit "0" and a missing workbookPr both mean the 1900 system.
    const struct {
        const char* pr;
        const char* a1;
        const char* b1;
    } cases[] = {
        {"<workbookPr date1904=\"1\"/>", "1/1/1904", "1/1/2024"},
        {"<workbookPr date1904=\"true\" defaultThemeVersion=\"124226\"/>", "1/1/1904", "1/1/2024"},
        {"<workbookPr backupFile=\"false\" dateCompatibility=\"true\" date1904=\"true\"/>", "1/1/1904", "1/1/2024"},
        {"<fileVersion appName=\"xl\"/><workbookPr filterPrivacy=\"1\" date1904=\"1\"/>", "1/1/1904", "1/1/2024"},
        {"<workbookPr date1904=\"0\"/>", "0:00:00", "31/12/2019"},
        {"", "0:00:00", "31/12/2019"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pr);
        const excel::Sheet s = excel::readWorkbook(book(c.pr));
        // The text is optional, so a cell without a text form fails here too.
        EXPECT_EQ(s.text(1, "A"), QString(c.a1));
        EXPECT_EQ(s.text(1, "B"), QString(c.b1));
    }
}
