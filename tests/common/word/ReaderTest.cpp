// Reading the first table of a document for the guest import.
#include "Office.h"
#include "support/AppTest.h"

#include "common/Zip.h"
#include "common/word/Word.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

namespace {

// Carriage return and BEL, the two characters that close a cell's text. The expected texts below
// leave them out and add this at the comparison, so an empty cell is expected as exactly these
// two.
const QString EndOfCell = QStringLiteral("\r\a");

// The text goes into the markup unescaped, so a caller must not pass a bare < or &. The preserve
// attribute keeps spaces at either end of the text from being dropped.
QString p(const QString& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }
// The properties come before the content, as the format orders them, and the element is left out
// when there are none. The caller supplies whole paragraphs, and ends a cell that holds a nested
// table with p("").
QString tc(const QString& inner, const QString& props = {})
{
    return "<w:tc>" + (props.isEmpty() ? QString() : "<w:tcPr>" + props + "</w:tcPr>") + inner + "</w:tc>";
}
QString tr(const QString& cells) { return "<w:tr>" + cells + "</w:tr>"; }
// The grid has three columns whatever the rows hold, so a row with merged cells has fewer cells
// than the grid has columns.
QString tbl(const QString& rows)
{
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
           "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
        + rows + "</w:tbl>";
}

// A text box holding a table of its own, anchored in a paragraph before the real table.
QString textBoxWithTable()
{
    // The inner table appears twice, once in the Choice and once in the Fallback. Both come before
    // the real tables in document order, so a reader that took the first w:tbl it met would return
    // one of these.
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor "
           "distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" "
           "locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
           "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
           "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
           "<wp:extent cx=\"1828800\" cy=\"914400\"/><wp:wrapNone/><wp:docPr id=\"1\" name=\"Box\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<wps:wsp><wps:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>"
           "<w:txbxContent>"
        + tbl(tr(tc(p("בתיבה")))) + p("")
        + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
          "</w:drawing></mc:Choice><mc:Fallback><w:pict><v:rect><v:textbox><w:txbxContent>"
        + tbl(tr(tc(p("בתיבה")))) + p("")
        + "</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>"
          "<w:r><w:t>לפני</w:t></w:r></w:p>";
}

class ReaderTest : public AppTest {
protected:
    // Deleted with the fixture, so the files a test makes here need no cleaning up.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // The guest list the import reads: a text box first, an empty first row, merged
    // cells, a nested table, a cell of two paragraphs with a tab and a line break.
    QString guestList()
    {
        // The body holds five w:tbl elements: two in the text box, the guest table, the one nested
        // in its last cell, and the second table after it. In the second row a cell spanning two
        // columns and a plain one fill the three grid columns. The third row starts a vertical
        // merge that the fourth continues.
        const QString body = textBoxWithTable() + p("רשימה")
            + tbl(tr(tc(p("")) + tc(p("")) + tc(p("")))
                  + tr(tc(p("משפחת כהן"), "<w:gridSpan w:val=\"2\"/>") + tc(p("3")))
                  + tr(tc(p("לוי"), "<w:vMerge w:val=\"restart\"/>") + tc(p("רחוב א") + p("תל אביב")) + tc(p("2")))
                  + tr(tc(p(""), "<w:vMerge/>") + tc("<w:p><w:r><w:t>שם</w:t><w:tab/><w:t>נוסף</w:t><w:br/><w:t>שורה</w:t></w:r></w:p>") + tc(tbl(tr(tc(p("פנימי")) + tc(p("2")))) + p(""))))
            + p("") + tbl(tr(tc(p("טבלה שנייה"))));
        const QString file = path("guests.docx");
        office::writeDocx(file, body);
        return file;
    }
};

TEST_F(ReaderTest, FirstTopLevelTableCellByCellWithTheEndMark)
{
    word::Application app("import");
    // Visible on purpose: the checks at the end, that show() shows and opens nothing, then rest on
    // the document having been opened for reading and not on a hidden application.
    app.setVisible(true);
    auto doc = app.Documents().Open(guestList());
    // Two of the five tables in the body: those of the text box and the nested one are not
    // counted.
    EXPECT_EQ(doc.Tables().Count(), 2);
    auto t = doc.Tables(1);
    ASSERT_EQ(t.Rows().Count(), 4);
    // Rows and cells count from 1, and a cell's number is its place among the cells of its row,
    // not its grid column.
    auto cell = [&](int r, int n) { return t.Rows(r).Cells(n).Range().Text(); };
    struct Case {
        int row, cell;
        QString text;
    };
    // Paragraphs are joined by a carriage return, a tab reads as character 9 and a line break as
    // 11. In the last case the two nested paragraphs each bring a carriage return and the cell's
    // own paragraph is empty, so only the end mark follows them.
    const Case cases[] = {
        {1, 1, ""},
        {1, 3, ""},
        {2, 1, "משפחת כהן"}, // merged across two columns: one cell
        {2, 2, "3"},
        {3, 1, "לוי"},
        {3, 2, "רחוב א\rתל אביב"},
        {3, 3, "2"},
        {4, 1, ""}, // the continuation of a vertical merge
        {4, 2, QString("שם") + QChar(9) + "נוסף" + QChar(11) + "שורה"},
        {4, 3, "פנימי\r2\r"}, // a nested table's paragraphs, then the cell's own
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell(c.row, c.cell), c.text + EndOfCell) << c.row << "," << c.cell;
    // The merged cell counts once, so this row ends at cell 2 although the grid has three columns.
    // Asking for cell 3 is an error, not an empty cell.
    EXPECT_EQ(t.Rows(2).CellsCount(), 2);
    EXPECT_THROW(t.Rows(2).Cells(3), word::Error);
    EXPECT_THROW(t.Rows(5), word::Error);
    EXPECT_EQ(doc.Tables(2).Rows(1).Cells(1).Range().Text(), "טבלה שנייה" + EndOfCell);
    // Opened for reading: never written, never shown.
    EXPECT_THROW(t.Cell(1, 1).Range().setText("x"), word::Error);
    app.show();
    EXPECT_TRUE(app.shownFiles().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReaderTest, WhatCannotBeReadIsAnErrorWithADescription)
{
    const QString noTable = path("notable.docx");
    office::writeDocx(noTable, p("רק טקסט"));
    const QString text = path("list.docx");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under a .docx name: the expected message depends on the content, not on the
    // extension.
    f.write("שם,טלפון\n");
    f.close();
    QDir(dir.path()).mkdir("folder.docx");
    const QString zipOnly = path("other.docx");
    {
        // The block closes the file at its end, so the bytes are on disk before the reader opens
        // it.
        QFile z(zipOnly);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        // Begins as a zip does, but 40 zero bytes follow in place of entries.
        z.write(QByteArray("PK\x03\x04", 4) + QByteArray(40, '\0'));
    }

    struct Case {
        QString file;
        QString contains;
    };
    const Case cases[] = {
        {path("missing.docx"), "לא נמצא"},
        {path("folder.docx"), "אינו קובץ"},
        {text, "אינו מסמך"},
        {zipOnly, "docx"},
    };
    // A new application for each file, so nothing of one failed opening is carried into the next.
    // ADD_FAILURE does not return, so the remaining files are still tried.
    for (const auto& c : cases) {
        word::Application app;
        try {
            app.Documents().Open(c.file);
            ADD_FAILURE() << c.file.toStdString() << " opened";
        } catch (const word::Error& e) {
            EXPECT_TRUE(e.description().contains(c.contains)) << e.description().toStdString();
        }
    }
    // A document without a table opens normally, with a count of 0; the error comes when table 1
    // is asked for.
    word::Application app;
    auto doc = app.Documents().Open(noTable);
    EXPECT_EQ(doc.Tables().Count(), 0);
    EXPECT_THROW(doc.Tables(1), word::Error);
}

TEST_F(ReaderTest, OldDocIsConvertedFirst)
{
    // Both making the .doc and reading it back need soffice, so without it the test is skipped,
    // not failed.
    if (office::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: no .doc can be made or converted";
    QString error;
    const QString doc = office::convert(guestList(), "doc:MS Word 97", dir.path(), &error);
    ASSERT_FALSE(doc.isEmpty()) << error.toStdString();
    // A name that a shell would make something of: it never reaches one.
    const QString odd = path("-x $(touch hacked) ; 'רשימה'.doc");
    ASSERT_TRUE(QFile::rename(doc, odd));

    word::Application app;
    // The program gives its soffice a fresh profile of its own; a crash of that soffice (seen
    // once on a fresh machine) is tried once more, and said so.
    office::SofficeWatch watch(path("watch"));
    // Keeps the table alone: the document object is a temporary that is gone when the lambda
    // returns, while the application outlives the table.
    auto open = [&] { return app.Documents().Open(odd).Tables(1); };
    std::optional<decltype(open())> opened;
    // At most two attempts. A first failure is repeated if the watch saw soffice crash; any other
    // failure, or a second one, ends the test through FAIL, which returns. The loop stops once the
    // table is held.
    for (int attempt = 1; !opened; ++attempt) {
        try {
            opened = open();
        } catch (const word::Error& e) {
            if (attempt > 1 || !watch.lastRunCrashed())
                FAIL() << e.description().toStdString();
            std::cerr << "soffice crashed converting the .doc: " << e.description().toStdString()
                      << "; trying once more" << std::endl;
        }
    }
    auto& t = *opened;
    EXPECT_EQ(t.Rows().Count(), 4);
    // The merged cell and the cell of two paragraphs must read the same after the trip through
    // .doc as they do from the .docx.
    EXPECT_EQ(t.Rows(2).Cells(1).Range().Text(), "משפחת כהן" + EndOfCell);
    EXPECT_EQ(t.Rows(3).Cells(2).Range().Text(), "רחוב א\rתל אביב" + EndOfCell);
    // Had the name been run as a command, the touch in it would have left this file in its working
    // folder, so both the test's folder and the current one are looked at.
    EXPECT_FALSE(QFileInfo::exists(path("hacked")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("hacked")));
}

TEST_F(ReaderTest, OldDocWithoutLibreOfficeAsksForDocx)
{
    const QString doc = path("old.doc");
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The opening bytes of an old .doc, filled with zeros to 8 + 504 = 512 bytes.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    f.close();
    // This local hides the fixture's path() from here on, so the document's path is built before
    // it.
    const QByteArray path = qgetenv("PATH");
    // The test's folder holds no soffice, so a search along PATH finds none.
    qputenv("PATH", dir.path().toLocal8Bit());
    try {
        word::Application app;
        app.Documents().Open(doc);
        ADD_FAILURE() << "opened";
    } catch (const word::Error& e) {
        EXPECT_TRUE(e.description().contains("docx")) << e.description().toStdString();
    }
    // The environment belongs to the whole process, so PATH is put back for the tests that follow.
    // ADD_FAILURE above, unlike FAIL, lets control reach this line.
    qputenv("PATH", path);
}

// A Word file past 64 MiB is refused by its size, before any of it is read or copied; the
// files are sparse, so they take no disk.
TEST_F(ReaderTest, AFileTooLargeToReadIsRefusedByItsSize)
{
    struct Case {
        QString name;
        QByteArray head;
    };
    // Each file starts with the right bytes for its extension, so that the refusal comes from the
    // size and not from the content.
    const Case cases[] = {
        {"big.docx", QByteArray("PK\x03\x04", 4)},
        {"big.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)},
    };
    for (const auto& c : cases) {
        const QString file = path(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.head);
        // One byte past the limit: 67108864 + 1. Resizing extends the file without writing the
        // data.
        ASSERT_TRUE(f.resize(64 * 1024 * 1024 + 1));
        f.close();
        word::Application app;
        try {
            app.Documents().Open(file);
            ADD_FAILURE() << file.toStdString() << " opened";
        } catch (const word::Error& e) {
            EXPECT_TRUE(e.description().contains("גדול מדי")) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.name)) << e.description().toStdString();
        }
    }
}

} // namespace

// A small file may unpack to gigabytes or hold millions of cells: refused, with a reason.
TEST_F(ReaderTest, ADocumentPastTheLimitsIsRefusedWhileItIsRead)
{
    // Three MiB of spaces pack to under 64 KiB, so the packed size says nothing of what comes out.
    const QByteArray packed = common::zip::zipEntries({{"a.xml", QByteArray(3 * 1024 * 1024, ' ')}, {"empty", {}}});
    EXPECT_LT(packed.size(), 64 * 1024);
    bool tooLarge = false;
    // A limit of 1 MiB is below the 3 MiB entry: no result, and the flag tells why.
    EXPECT_FALSE(common::zip::unzipEntry(packed, "a.xml", 1024 * 1024, &tooLarge));
    EXPECT_TRUE(tooLarge);
    // The flag is still true from the call before, so finding it false afterwards shows that a
    // successful call clears it.
    EXPECT_EQ(common::zip::unzipEntry(packed, "a.xml", 4 * 1024 * 1024, &tooLarge)->size(), 3 * 1024 * 1024);
    EXPECT_FALSE(tooLarge);
    // An empty entry gives an empty array, which differs from the missing result of a refusal.
    EXPECT_EQ(common::zip::unzipEntry(packed, "empty"), QByteArray());

    const QString huge = path("huge.docx");
    // The spaces stand between two paragraphs and pack small, so this file is refused for its
    // unpacked size and not for its size on disk.
    office::writeDocx(huge, p("") + QString(40 * 1024 * 1024, ' ') + p(""));
    QString cells;
    // One row of 100001 cells here, and below 100001 rows without a cell. Both are refused for the
    // same reason, so empty rows count towards the limit too.
    for (int i = 0; i < 100001; ++i)
        cells += "<w:tc/>";
    const QString many = path("many.docx");
    office::writeDocx(many, tbl(tr(cells)));
    const QString manyRows = path("rows.docx");
    office::writeDocx(manyRows, tbl(QString("<w:tr/>").repeated(100001)));
    // The pairs are spelled out because a bare braced list gives the loop no type to deduce.
    for (const auto& [file, reason] : {std::pair{huge, QString("גדול מדי")}, std::pair{many, QString("יותר מדי תאים")},
                                       std::pair{manyRows, QString("יותר מדי תאים")}}) {
        word::Application app;
        try {
            app.Documents().Open(file);
            ADD_FAILURE() << file.toStdString() << " opened";
        } catch (const word::Error& e) {
            EXPECT_TRUE(e.description().contains(reason)) << e.description().toStdString();
        }
    }
}
