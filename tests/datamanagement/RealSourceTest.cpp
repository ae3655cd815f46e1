/*
 * Drives the copy screen with real files, from the typed column mappings to the guests in the
 * database. Each test puts a file into the data folder, opens the screen, types which cell, letter
 * or column feeds each field, then picks and opens the file. The checks read the messages shown,
 * the fields and buttons of the screen and, where guests are copied, the database. Messages are
 * taken after each step, so every check sees only what came since the last one.
 */
#include "ImportFixture.h"

#include "support/Fixtures.h"

using copysource::Kind;

// The screen over the real readers: files written into the data folder, picked and opened.
class RealSourceTest : public ImportTest {
protected:
    // Set in the constructor because the test framework calls SetUp only after construction, so
    // the base fixture can already see the flag there.
    RealSourceTest() { realReaders = true; }
};

TEST_F(RealSourceTest, AWordTableIsCopiedByCellNumbers)
{
    QString rows;
    // The second guest's number is written as 1e1 to show that the text is read as a number: it
    // must arrive as 10.
    for (const auto& r : QList<QStringList>{{"כהן", "משפחה", "קרובים", "3"}, {"לוי", "משפחה", "רחוקים", "1e1"}}) {
        rows += "<w:tr>";
        for (const QString& c : r)
            rows += "<w:tc><w:p><w:r><w:t>" + c + "</w:t></w:r></w:p></w:tc>";
        rows += "</w:tr>";
    }
    fixtures::writeDocx(dataFile("guests.docx"), "<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr>" + rows + "</w:tbl><w:p/>");
    openCopy();
    drive::type(screen->txtFName, "1");
    drive::type(screen->txtFFirst, "2");
    drive::type(screen->txtFSecond, "3");
    drive::type(screen->txtFNumber, "4");
    chooseAndOpen(Kind::Word, {}, "guests.docx");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הקובץ מוכן להעברת הנתונים"});
    // Opening alone already shows the first row on the screen, before anything is copied.
    EXPECT_EQ(screen->txtName->text(), "כהן");
    // One click copies from the row shown to the end of the table, so both guests arrive and a
    // single message follows.
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"סוף הקובץ"});
    EXPECT_EQ(guestNames(), (QStringList{"כהן", "לוי"}));
    EXPECT_EQ(guestRow("לוי").value("Number").toDouble(), 10);
    EXPECT_EQ(count("SELECT count(*) FROM Types"), 2);
    EXPECT_FALSE(recordButtonsEnabled());
}

TEST_F(RealSourceTest, AnExcelSheetWithDataFromRowThreeIsReadToItsLastRow)
{
    fixtures::XlsxBook book;
    QString xml;
    const QStringList names = {"א", "ב", "ג"};
    // The three names land in rows 3 to 5; for i = 1 the cell A4 holds the second name. The first
    // arg() call fills every %1 with the row number, the second puts the name at %2.
    for (int i = 0; i < 3; ++i) {
        const int r = i + 3;
        xml += QString("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>%2</t></is></c>"
                       "<c r=\"B%1\" t=\"inlineStr\"><is><t>g</t></is></c><c r=\"C%1\" t=\"inlineStr\"><is><t>s</t></is></c>"
                       "<c r=\"D%1\"><v>2</v></c></row>")
                   .arg(r)
                   .arg(names[i]);
    }
    book.sheets = {{"guests", xml}};
    fixtures::writeFile(dataFile("guests.xlsx"), fixtures::xlsxBytes(book));
    openCopy();
    drive::type(screen->txtFName, "A");
    // A lower-case letter on purpose: it must name the same column as B.
    drive::type(screen->txtFFirst, "b");
    drive::type(screen->txtFSecond, "C");
    drive::type(screen->txtFNumber, "D");
    chooseAndOpen(Kind::Excel, {}, "guests.xlsx");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הקובץ מוכן להעברת הנתונים"});
    // Row 1 is empty: the copy stops at the name check; two nexts reach the data.
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{".חובה להכניס שם"});
    drive::click(screen->cmdNext);
    drive::click(screen->cmdNext);
    EXPECT_EQ(screen->txtName->text(), "א");
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"סוף הקובץ"});
    EXPECT_EQ(guestNames(), names); // the last row too
}

TEST_F(RealSourceTest, AFileThatIsNoWorkbookIsDescribedAndTheScreenGoesOn)
{
    QFile f(dataFile("notes.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("only text\n");
    // Closing writes out the buffered text before the screen opens the file.
    f.close();
    openCopy();
    chooseAndOpen(Kind::Excel, {}, "notes.xls");
    const QStringList shown = prompt.takeTexts();
    // Exactly one message: the refusal is shown once and no message that the file is ready comes
    // with it.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].isEmpty());
    EXPECT_FALSE(recordButtonsEnabled());
    EXPECT_FALSE(screen->optWord->isEnabled());
}

TEST_F(RealSourceTest, AnAccessTableOfTheFixtures)
{
    const QString folder = qEnvironmentVariable("VAZAROZ_FIXTURES") + "/mdb";
    if (!QFile::exists(folder + "/jet4-small.mdb"))
        GTEST_SKIP() << "the Access fixtures are not in " << folder.toStdString() << " (set VAZAROZ_FIXTURES)";
    // The test opens a copy in the data folder, so the fixture itself is not touched.
    ASSERT_TRUE(QFile::copy(folder + "/jet4-small.mdb", dataFile("small.mdb")));
    openCopy();
    drive::type(screen->txtFName, "DATA");
    chooseAndOpen(Kind::Access, "table1", "small.mdb");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הקובץ מוכן להעברת הנתונים"});
    EXPECT_TRUE(recordButtonsEnabled());
    // Only the table name changes; the open button is pressed again without picking a file, so the
    // refusal is about the table in the file already chosen.
    drive::type(screen->txtTable, "nothing");
    drive::click(screen->cmdOpen);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"});
}
