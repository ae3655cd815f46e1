// The three readers on real files: .docx and .xlsx written here, .doc and .xls converted
// from them by LibreOffice once per format, the Access fixtures.
#include "support/Fixtures.h"

#include "common/NumericLocale.h"
#include "common/Zip.h"
#include "datamanagement/SourceReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using copysource::Kind;

namespace {

// The text goes into the markup unescaped, so it must hold no & or <. xml:space="preserve" keeps
// spaces at its ends from being dropped.
QString cell(const QString& text) { return "<w:tc><w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p></w:tc>"; }
// extraCell is raw XML placed after a row's own cells, unlike the entries of rows, which cell()
// wraps. The empty paragraph after the table keeps two tables written back to back, as in
// one.docx, from touching.
QString tableXml(const QList<QStringList>& rows, bool rightToLeft, const QString& extraCell = {})
{
    // bidiVisual changes the side from which the columns are laid out, not the order of the cells
    // in the XML, so column 1 is the first cell written in rtl.docx and in ltr.docx alike.
    QString x = "<w:tbl><w:tblPr>" + QString(rightToLeft ? "<w:bidiVisual/>" : "") + "</w:tblPr>";
    for (const QStringList& r : rows) {
        x += "<w:tr>";
        for (const QString& c : r)
            x += cell(c);
        x += extraCell + "</w:tr>";
    }
    return x + "</w:tbl><w:p/>";
}

// The fixtures, made once for the whole program.
class Files {
public:
    // The fixtures are built inside whichever test asks first, and the static object lives until
    // the program ends, so a path handed out stays valid for the tests that follow.
    static Files& get()
    {
        static Files f;
        return f;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

private:
    // Private, so get() is the one way to an instance. dir is already constructed when this body
    // runs, which is what lets path() be used here.
    Files()
    {
        const QList<QStringList> rows = {{"כהן", "משפחה", "קרובים", "3"}, {"Smith", "work", "team", "2.5"}};
        fixtures::writeDocx(path("rtl.docx"), tableXml(rows, true));
        fixtures::writeDocx(path("ltr.docx"), tableXml(rows, false));
        // Text stands before the first table, and a second table follows it. The expected count of
        // 1 and the value of cell 1 show that the first table is the one read.
        fixtures::writeDocx(path("one.docx"), "<w:p><w:r><w:t>לפני</w:t></w:r></w:p>" + tableXml({{"יחיד", "g"}}, true)
                                                  + tableXml({{"שנייה"}}, true));
        fixtures::writeDocx(path("none.docx"), "<w:p><w:r><w:t>אין כאן טבלה</w:t></w:r></w:p>");
        // A merged cell counts once; a cell of two paragraphs keeps the inner mark; an empty cell.
        fixtures::writeDocx(path("merged.docx"),
                            "<w:tbl><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>רחב</w:t></w:r></w:p></w:tc>"
                            + cell("אחרי") + "</w:tr><w:tr>" + cell("א")
                            + "<w:tc><w:p><w:r><w:t>שורה</w:t></w:r></w:p><w:p><w:r><w:t>שנייה</w:t></w:r></w:p></w:tc>"
                            + "<w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>");

        fixtures::XlsxBook book;
        // The guests sheet leaves out rows 1, 2 and 4, so a count of the rows present would give 2
        // while the last row's number gives 5. Row 1 of the other sheet has text, so reading the
        // wrong sheet would show up as a value where an empty string is expected.
        book.sheets = {{"first", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>לא זה</t></is></c></row>"},
                       {"guests", "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\"><v>444.555</v></c>"
                                  "<c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"e\"><v>#DIV/0!</v></c></row>"
                                  "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>אחרון</t></is></c><c r=\"B5\"><v>3</v></c></row>"}};
        // The tab index is zero-based: 1 selects guests, the second sheet.
        book.activeTab = 1;
        // A3 has type s and value 0, an index into this list, so its text is the entry here and
        // not the digit 0.
        book.shared = {"<t>כהן</t>"};
        fixtures::writeFile(path("book.xlsx"), fixtures::xlsxBytes(book));

    }

public:
    // The old formats, converted on first need in one soffice run per format; empty when
    // made, else why not.
    QString xlsReason()
    {
        // The static keeps a failure as well as a success: after a failed conversion, later
        // callers get the same reason and soffice is not run again.
        static const QString reason = convert({path("book.xlsx")}, "xls");
        return reason;
    }
    QString docReason()
    {
        static const QString reason = convert({path("rtl.docx"), path("merged.docx")}, "doc");
        return reason;
    }

private:
    // The results go into the same folder as the sources, so path("book.xls") finds the converted
    // file under its old base name.
    QString convert(const QStringList& sources, const QString& format)
    {
        QString reason;
        if (fixtures::soffice(&reason).isEmpty())
            return reason;
        // An empty string means success to the callers, so a failure that brought no reason is
        // given a text; otherwise the test would go on to open a file that was not made.
        if (!fixtures::convertAll(sources, format, dir.path(), &reason))
            return reason.isEmpty() ? QStringLiteral("the conversion failed") : reason;
        return QString();
    }
    // Removes the folder with the written and converted files when the Files object is destroyed.
    QTemporaryDir dir;
};

// An Error thrown by open() passes through to the caller, and the missing-table check in the
// Access test relies on that.
std::unique_ptr<copysource::Reader> opened(Kind k, const QString& path, const QString& table = {})
{
    auto r = k == Kind::Word ? copysource::makeWordReader()
             : k == Kind::Excel ? copysource::makeExcelReader()
                                : copysource::makeAccessReader();
    r->open(path, table);
    return r;
}

struct ValueCase {
    const char* file;
    int row;
    const char* mapping;
    // {} in a case gives an empty optional, which differs from "": merged.docx row 2 has an empty
    // third cell and expects "", while row 1 has no third cell and expects none.
    std::optional<const char*> value; // none: the column message
};

// A new reader is opened for each case, so no case depends on what an earlier one read. A
// non-empty folder replaces the shared fixtures' folder.
void checkValues(Kind k, const std::vector<ValueCase>& cases, const QString& table = {}, const QString& folder = {})
{
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " row " + std::to_string(c.row) + " [" + c.mapping + "]");
        const QString path = folder.isEmpty() ? Files::get().path(c.file) : folder + "/" + c.file;
        auto r = opened(k, path, table);
        const auto v = r->value(c.row, QString::fromUtf8(c.mapping));
        // A mismatch here returns from this function and drops the remaining cases, but the
        // calling test goes on after its checkValues line.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << (v ? v->toStdString() : "none");
        if (v) {
            EXPECT_EQ(*v, QString::fromUtf8(*c.value));
        }
    }
}

} // namespace

TEST(WordCell, NumberByTheLeadingNumericValueRangeCheckedBeforeRounding)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 4.5 gives 4, which is still
    // in range, while 4.6 would give 5 and is refused. 4294967297 and -4294967295 would both wrap
    // to 1 in 32 bits, so a conversion before the range check would wrongly accept them.
    const struct {
        const char* mapping;
        std::optional<int> cell;
    } cases[] = {{"1", 1}, {"4", 4}, {"5", {}}, {"0", {}}, {"-1", {}}, {"", {}}, {" ", {}}, {"abc", {}},
                 {"2 דברים", 2}, {"2.5", 2}, {"3.5", 4}, {"1.5", 2}, {"0.4", {}}, {"4.5", 4}, {"4.6", {}},
                 {"1e0", 1}, {"1e300", {}}, {"1e400", {}}, {"4294967297", {}}, {"-4294967295", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapping);
        // The 4 is the number of cells in the row, the upper limit for the result.
        EXPECT_EQ(copysource::wordCellNumber(QString::fromUtf8(c.mapping), 4), c.cell);
    }
}

TEST(WordCell, TextByTheThreeStepRule)
{
    // Word ends a cell's text with these two characters. The expected values fit this rule: take
    // the last character, cut the text at its first occurrence, then drop one more character. For
    // a name plus the mark, the cut removes character 7 and the last step removes character 13.
    const QString mark = QString(QChar(13)) + QChar(7);
    EXPECT_EQ(copysource::wordCellText("כהן" + mark), "כהן");
    EXPECT_EQ(copysource::wordCellText(mark), "");
    EXPECT_EQ(copysource::wordCellText("שורה\rשנייה" + mark), "שורה\rשנייה");
    // The first occurrence of the last character decides, as the rule says.
    EXPECT_EQ(copysource::wordCellText(QString("ab") + QChar(7) + "cd" + mark), "a");
    // Without a mark the rule eats real text: the last character z first occurs at position 2,
    // leaving xy, and dropping one more leaves x.
    EXPECT_EQ(copysource::wordCellText("xyzz"), "x");
    EXPECT_EQ(copysource::wordCellText(""), "");
    EXPECT_EQ(copysource::wordCellText("a"), "");
}

TEST(WordReader, TablesOfEveryForm)
{
    // The mapping is text and follows the rounding tested above, so "2.5" reads the second cell.
    // Rows count from 1, and rows 0 and 3 of a two-row table give no value instead of an error.
    checkValues(Kind::Word, {
                                {"rtl.docx", 1, "1", "כהן"},
                                {"rtl.docx", 1, "4", "3"},
                                {"rtl.docx", 2, "2.5", "work"},
                                {"ltr.docx", 2, "1", "Smith"},
                                {"ltr.docx", 2, "5", {}},
                                {"rtl.docx", 3, "1", {}},
                                {"rtl.docx", 0, "1", {}},
                                {"one.docx", 1, "1", "יחיד"},
                                {"merged.docx", 1, "1", "רחב"},
                                {"merged.docx", 1, "2", "אחרי"},
                                {"merged.docx", 1, "3", {}},
                                {"merged.docx", 2, "2", "שורה\rשנייה"},
                                {"merged.docx", 2, "3", ""},
                            });
    EXPECT_EQ(opened(Kind::Word, Files::get().path("rtl.docx"))->count(), 2);
    EXPECT_EQ(opened(Kind::Word, Files::get().path("one.docx"))->count(), 1);
}

TEST(WordReader, OldDocumentsThroughTheConversion)
{
    const QString reason = Files::get().docReason();
    // The skip leaves the test at once, so a machine where the conversion cannot run reports a
    // skip and not a failure.
    if (!reason.isEmpty())
        GTEST_SKIP() << "no .doc could be made: " << reason.toStdString();
    checkValues(Kind::Word, {{"rtl.doc", 1, "1", "כהן"}, {"rtl.doc", 2, "4", "2.5"}, {"merged.doc", 2, "2", "שורה\rשנייה"}});
}

TEST(ExcelReader, TheActiveSheetItsLettersAndItsLastRow)
{
    // Row 1 is absent from the sheet but lies before its last row, so it reads as empty text,
    // while the error cell D3 gives no value. XFE is one past XFD, the last column of an .xlsx
    // sheet.
    checkValues(Kind::Excel, {
                                 {"book.xlsx", 3, "A", "כהן"},
                                 {"book.xlsx", 3, "a", "כהן"},
                                 {"book.xlsx", 3, "B", "444.555"},
                                 {"book.xlsx", 3, "C", "True"},
                                 {"book.xlsx", 3, "D", {}},
                                 {"book.xlsx", 1, "A", ""},
                                 {"book.xlsx", 5, "A", "אחרון"},
                                 {"book.xlsx", 5, "B", "3"},
                                 {"book.xlsx", 3, " A", {}},
                                 {"book.xlsx", 3, "XFE", {}},
                                 {"book.xlsx", 3, "1", {}},
                             });
    // Rows under empty top rows are all read: the end is the last row's number.
    EXPECT_EQ(opened(Kind::Excel, Files::get().path("book.xlsx"))->count(), 5);
}

TEST(ExcelReader, OldWorkbooksThroughTheConversion)
{
    const QString reason = Files::get().xlsReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << "no .xls could be made: " << reason.toStdString();
    // IW is one past IV, the last of the 256 columns in the old format, so the limit here is lower
    // than for .xlsx.
    checkValues(Kind::Excel, {{"book.xls", 3, "A", "כהן"}, {"book.xls", 3, "B", "444.555"}, {"book.xls", 5, "A", "אחרון"},
                              {"book.xls", 3, "IW", {}}});
    EXPECT_EQ(opened(Kind::Excel, Files::get().path("book.xls"))->count(), 5);
}

// Values keep their text form under a locale with a decimal comma.
TEST(ExcelReader, ADecimalCommaLocaleChangesNoValue)
{
    QTemporaryDir locpath;
    QProcess p;
    p.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locpath.filePath("de_DE.UTF-8")});
    // localedef exits with 1 when it gave warnings but still wrote the locale, so only higher
    // codes count as failure. The wait also returns false if the program could not be started.
    if (!p.waitForFinished(60000) || p.exitCode() > 1)
        GTEST_SKIP() << "localedef could not make a decimal-comma locale";
    // Has to come before the setlocale call below, since the C library looks in this folder when
    // it loads the locale.
    qputenv("LOCPATH", locpath.path().toLocal8Bit());
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string kept = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        qunsetenv("LOCPATH");
        GTEST_SKIP() << "the made locale could not be set";
    }
    // A failed assertion returns from checkValues alone, so the lines that put the locale and the
    // environment back still run.
    checkValues(Kind::Excel, {{"book.xlsx", 3, "B", "444.555"}});
    std::setlocale(LC_NUMERIC, kept.c_str());
    qunsetenv("LOCPATH");
}

TEST(AccessReader, TheFixturesTablesByNameInAnyCase)
{
    const QString folder = qEnvironmentVariable("VAZAROZ_FIXTURES") + "/mdb";
    if (!QFile::exists(folder + "/jet3-tables.mdb"))
        GTEST_SKIP() << "the Access fixtures are not in " << folder.toStdString() << " (set VAZAROZ_FIXTURES)";
    auto r = opened(Kind::Access, folder + "/jet3-tables.mdb", "table1");
    EXPECT_GT(r->count(), 0);
    EXPECT_TRUE(r->value(1, "a").has_value());
    // Two empty optionals would also compare equal; the check before this one rules that out.
    EXPECT_EQ(r->value(1, "A"), r->value(1, "a"));
    EXPECT_FALSE(r->value(1, "no such column").has_value());
    EXPECT_FALSE(r->value(r->count() + 1, "A").has_value());
    try {
        opened(Kind::Access, folder + "/jet3-tables.mdb", "NoSuchTable");
        // Reached only if opening returned normally, as the expected Error jumps to the handler.
        ADD_FAILURE() << "a missing table opened";
    } catch (const copysource::Error& e) {
        EXPECT_EQ(e.description(), "שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ");
    }
    auto u = opened(Kind::Access, folder + "/jet4-unicode.mdb", "TABLE");
    EXPECT_GT(u->count(), 0);
}

// Missing, empty, damaged and wrong-kind files get a description, leave the reader closed
// and no value; nothing crashes.
TEST(Readers, MalformedFilesAreRefusedWithADescription)
{
    QTemporaryDir dir;
    // Returns the whole file as bytes, so the damaged variants below start from fixtures that open
    // correctly.
    auto bytesOf = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray docx = bytesOf(Files::get().path("rtl.docx"));
    const QByteArray xlsx = bytesOf(Files::get().path("book.xlsx"));
    QByteArray flippedDocx = docx, flippedXlsx = xlsx;
    // A zip file begins with the letters PK, so changing the first byte spoils the signature and
    // leaves the rest intact.
    flippedDocx[0] = 'X';
    flippedXlsx[0] = 'X';
    // An entry far larger than any guest list, refused by the capped read.
    const QByteArray huge = common::zip::zipEntries({{"[Content_Types].xml", QByteArray("<Types/>")},
                                                     {"word/document.xml", QByteArray(40 * 1024 * 1024, ' ')}});
    // The halved files lose the zip directory, which stands at the end of an archive. The .xls and
    // .mdb names send plain text to the readers of those formats.
    const struct {
        const char* name;
        QByteArray bytes;
        Kind kind;
    } cases[] = {
        {"empty.docx", {}, Kind::Word},
        {"cut.docx", docx.left(docx.size() / 2), Kind::Word},
        {"flipped.docx", flippedDocx, Kind::Word},
        {"text.docx", "just some text\n", Kind::Word},
        {"huge.docx", huge, Kind::Word},
        {"empty.xlsx", {}, Kind::Excel},
        {"cut.xlsx", xlsx.left(xlsx.size() / 2), Kind::Excel},
        {"flipped.xlsx", flippedXlsx, Kind::Excel},
        {"text.xls", "just some text\n", Kind::Excel},
        {"empty.mdb", {}, Kind::Access},
        {"text.mdb", "just some text\n", Kind::Access},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        fixtures::writeFile(path, c.bytes);
        auto r = c.kind == Kind::Word ? copysource::makeWordReader()
                 : c.kind == Kind::Excel ? copysource::makeExcelReader()
                                         : copysource::makeAccessReader();
        try {
            r->open(path, "Guests");
            ADD_FAILURE() << "opened";
        } catch (const copysource::Error& e) {
            EXPECT_FALSE(e.description().isEmpty());
        }
        // A closed reader answers in two ways: value() gives none, while count() throws.
        EXPECT_FALSE(r->isOpen());
        EXPECT_FALSE(r->value(1, "1").has_value());
        EXPECT_THROW(r->count(), copysource::Error);
    }
    // A missing file, and a document without a table; a failed open drops what was open.
    for (Kind k : {Kind::Word, Kind::Excel, Kind::Access}) {
        auto r = copysource::makeWordReader();
        if (k == Kind::Excel)
            r = copysource::makeExcelReader();
        if (k == Kind::Access)
            r = copysource::makeAccessReader();
        // The same reader is used for both failing calls, so the second also shows that a failed
        // open can be followed by another.
        EXPECT_THROW(r->open(dir.filePath("gone"), "Guests"), copysource::Error);
        EXPECT_THROW(r->open("", "Guests"), copysource::Error);
        EXPECT_FALSE(r->isOpen());
    }
    // This document has a value at row 1, cell 1, so getting none after the failed open below
    // shows that its table was let go.
    auto w = opened(Kind::Word, Files::get().path("rtl.docx"));
    try {
        w->open(Files::get().path("none.docx"), {});
        ADD_FAILURE() << "a document without a table opened";
    } catch (const copysource::Error& e) {
        EXPECT_EQ(e.description(), "במסמך אין טבלה");
    }
    EXPECT_FALSE(w->isOpen());
    EXPECT_FALSE(w->value(1, "1").has_value());
}
