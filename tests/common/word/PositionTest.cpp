// The position rules of the object model: the same operations in the same order give the
// same story, whatever the report.
#include "support/AppTest.h"

#include "common/Zip.h"
#include "common/word/Model.h"
#include "common/word/Word.h"

#include <tuple>

namespace {

const QString CR = QString(QChar(13));
// An end-of-cell mark reads back as two characters but takes one position in the story, so the
// length of Text() and End() - Start() differ by one for each mark.
const QString EndOfCell = QStringLiteral("\r\a");

class PositionTest : public AppTest {
protected:
    word::Application app{"test"};
    word::Document doc = app.Documents().Add();
};

TEST_F(PositionTest, NewDocumentIsOneParagraphMark)
{
    EXPECT_EQ(doc.Content().End(), 1);
    EXPECT_EQ(doc.Content().Text(), CR);
    EXPECT_EQ(doc.ParagraphsCount(), 1);
    const auto r = doc.Range(0, 0);
    EXPECT_EQ(r.Start(), 0);
    EXPECT_EQ(r.End(), 0);
}

TEST_F(PositionTest, InsertBeforeGrowsTheRangeAndEachCrIsOneCharacter)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("כותרת" + CR + CR);
    EXPECT_EQ(r.Start(), 0);
    // Five letters and two marks make 7, and the range grows over what it inserted. The story's
    // closing mark makes 8 and gives the third paragraph.
    EXPECT_EQ(r.End(), 7);
    EXPECT_EQ(r.Text(), "כותרת" + CR + CR);
    EXPECT_EQ(doc.Content().End(), 8);
    EXPECT_EQ(doc.ParagraphsCount(), 3);

    // Start only: from there to the end of the story.
    auto next = doc.Range(r.End() - 1);
    EXPECT_EQ(next.Start(), 6);
    EXPECT_EQ(next.End(), 8);
    next.InsertBefore(CR + "כהן" + CR + CR);
    EXPECT_EQ(next.End(), 14);
    EXPECT_EQ(doc.Content().Text(), "כותרת" + CR + CR + "כהן" + CR + CR + CR + CR);
    // The insertion went in before the title range's last CR, inside it: the range grows.
    EXPECT_EQ(r.End(), 13);
    // A range that ends where text goes in does not take the text.
    auto before = doc.Range(0, 2);
    doc.Range(2, 2).InsertBefore("ש");
    EXPECT_EQ(before.End(), 2);
    EXPECT_EQ(next.Start(), 7);
}

TEST_F(PositionTest, CrLfAndLoneLfAreOneParagraphMarkAndCharacterSevenIsDropped)
{
    auto r = doc.Range(0, 0);
    // Seven characters come to five: \r\n and \n each turn into one mark and character seven goes.
    // The last letter shares the story's closing mark, so two new marks give three paragraphs.
    r.InsertBefore(QString("א\r\nב\nג") + QChar(7));
    EXPECT_EQ(r.Text(), "א" + CR + "ב" + CR + "ג");
    EXPECT_EQ(doc.ParagraphsCount(), 3);
}

TEST_F(PositionTest, RangesAreClampedIntoTheStory)
{
    // The new story spans 0 to 1, so -5 becomes 0, and 99, 7 and 3 become 1, without an error.
    EXPECT_EQ(doc.Range(-5, 99).Start(), 0);
    EXPECT_EQ(doc.Range(-5, 99).End(), 1);
    EXPECT_EQ(doc.Range(7).Start(), 1);
    EXPECT_EQ(doc.Range(3, 1).End(), 1);
}

TEST_F(PositionTest, TableTakesRowsTimesColumnsPlusOneAndTheRangeCoversItAndTheNextCharacter)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("כותרת" + CR + CR);
    auto at = doc.Range(r.End() - 1); // the empty second paragraph and the last mark
    // The table goes in at 6. Two rows of three cells, each with a row end, take 2 * 4 = 8
    // positions, so the range now ends at 15, one past the table.
    auto t = doc.Tables().Add(at, 2, 3);
    EXPECT_EQ(t.Rows().Count(), 2);
    EXPECT_EQ(t.ColumnsCount(), 3);
    EXPECT_EQ(at.Start(), 6);
    EXPECT_EQ(at.End(), 6 + 2 * 4 + 1);
    EXPECT_EQ(doc.Content().End(), 8 + 8);

    // Writing cells moves the end of every range after or around them.
    t.Cell(1, 1).Range().setText("שם");
    t.Cell(2, 3).Range().setText(12.5);
    EXPECT_EQ(at.End(), 6 + 8 + 2 + 4 + 1);
    EXPECT_EQ(t.Cell(2, 3).Range().Text(), "12.5" + EndOfCell);
    EXPECT_EQ(t.Cell(1, 2).Range().Text(), EndOfCell);

    // One character before its end is the place right after the table.
    auto after = doc.Range(at.End() - 1);
    after.InsertBefore("סוף");
    // Row 1 is a filled cell, two empty ones and the row end; row 2 is two empty cells, the filled
    // one and the row end. So six marks stand between the two texts.
    EXPECT_EQ(doc.Content().Text(),
              "כותרת" + CR + "שם" + EndOfCell + EndOfCell + EndOfCell + EndOfCell + EndOfCell + EndOfCell
                  + "12.5" + EndOfCell + EndOfCell + "סוף" + CR + CR);
}

TEST_F(PositionTest, TableAtTheEndItselfFollowsAllParagraphs)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("כותרת" + CR + CR);
    // Position 7 holds just the closing mark. The table goes in before it, so the story still ends
    // with a paragraph mark.
    auto at = doc.Range(r.End());
    doc.Tables().Add(at, 1, 1);
    EXPECT_EQ(doc.Content().Text(), "כותרת" + CR + CR + EndOfCell + EndOfCell + CR);
}

TEST_F(PositionTest, TableInsideAParagraphSplitsItAndKeepsTheRangeText)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("אבגד");
    auto at = doc.Range(2, 3);
    doc.Tables().Add(at, 1, 1);
    // The split adds a mark at 2, so the table starts at 3 and takes 3 and 4. The range then ends
    // at 6, after the letter behind the table: its text is kept, not replaced.
    EXPECT_EQ(doc.Content().Text(), "אב" + CR + EndOfCell + EndOfCell + "גד" + CR);
    EXPECT_EQ(at.Start(), 3);
    EXPECT_EQ(at.End(), 3 + 2 + 1);
}

TEST_F(PositionTest, CellTextReadBackAndWrittenAgainEndsAParagraph)
{
    auto at = doc.Range(0);
    auto t = doc.Tables().Add(at, 1, 1);
    auto cell = t.Cell(1, 1).Range();
    cell.setText("5");
    // The text read back still has its end-of-cell mark. Written again, the \r becomes a paragraph
    // mark and character seven is dropped, so the new words start a second paragraph. Each write
    // replaces the cell's whole text.
    cell.setText(t.Cell(1, 1).Range().Text() + "9:05-ספק");
    cell.setText(t.Cell(1, 1).Range().Text() + "14:30-צלם");
    EXPECT_EQ(t.Cell(1, 1).Range().Text(), "5" + CR + "9:05-ספק" + CR + "14:30-צלם" + EndOfCell);
    EXPECT_EQ(doc.ParagraphsCount(), 4); // three in the cell, the one after the table
}

TEST_F(PositionTest, NumbersAreWrittenAsPlainDecimalText)
{
    auto at = doc.Range(0);
    auto t = doc.Tables().Add(at, 1, 4);
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so the text must be rounded to give 0.3, yet
    // 1234567 must keep all seven digits and take no exponent.
    const double values[] = {0, 1234567, -2.5, 0.1 + 0.2};
    const QString texts[] = {"0", "1234567", "-2.5", "0.3"};
    for (int i = 0; i < 4; ++i) {
        t.Cell(1, i + 1).Range().setText(values[i]);
        EXPECT_EQ(t.Cell(1, i + 1).Range().Text(), texts[i] + EndOfCell) << i;
    }
}

TEST_F(PositionTest, WhatTheDocumentDoesNotHaveIsAnError)
{
    auto at = doc.Range(0);
    auto t = doc.Tables().Add(at, 2, 2);
    // Rows, columns, tables and paragraphs count from 1, so 0 fails like a number past the end.
    // Range(0, 1) covers the empty first cell's mark, yet setText is refused there, though it
    // works on the range that Cell() gives.
    const std::vector<std::function<void()>> failing = {
        [&] { t.Cell(3, 1); },
        [&] { t.Cell(1, 0); },
        [&] { t.Columns(3).AutoFit(); },
        [&] { t.Rows(0); },
        [&] { t.Rows(1).Cells(3); },
        [&] { doc.Tables(2); },
        [&] { doc.Paragraphs(0); },
        [&] { doc.Paragraphs(99); },
        [&] { auto r = doc.Range(0); doc.Tables().Add(r, 0, 2); },
        [&] { auto r = t.Cell(1, 1).Range(); doc.Tables().Add(r, 1, 1); },
        [&] { doc.Range(0, 1).setText("x"); },
        [&] { doc.PageSetup().setOrientation(7); },
        [&] { doc.Range(0, 1).Font().setColor(-5); },
    };
    for (size_t i = 0; i < failing.size(); ++i) {
        try {
            failing[i]();
            ADD_FAILURE() << "case " << i << " did not fail";
        } catch (const word::Error& e) {
            EXPECT_FALSE(e.description().isEmpty()) << i;
        }
    }
}

TEST_F(PositionTest, TablesCountTopLevelTablesInStoryOrder)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("א" + CR + "ב");
    auto second = doc.Range(2);
    auto t2 = doc.Tables().Add(second, 1, 2);
    auto first = doc.Range(0, 0);
    auto t1 = doc.Tables().Add(first, 3, 1);
    EXPECT_EQ(doc.Tables().Count(), 2);
    // The table with three rows was made last but stands first: the number follows the place in
    // the story, not the order of the calls.
    EXPECT_EQ(doc.Tables(1).Rows().Count(), 3);
    EXPECT_EQ(doc.Tables(2).Rows().Count(), 1);
    // The handle of the later table still reaches it after a table went in before it.
    t2.Cell(1, 2).Range().setText("ג");
    EXPECT_EQ(doc.Tables(2).Rows(1).Cells(2).Range().Text(), "ג" + EndOfCell);
    (void)t1;
}


// A cell's place stays right after a change anywhere before or after it: in an earlier
// table, in a later one, in a paragraph before both. The story's own walk reads the same
// text at that place.
TEST_F(PositionTest, CellsStayInPlaceAfterChangesAnywhere)
{
    auto r = doc.Range(0, 0);
    r.InsertBefore("א" + CR + CR);
    auto at1 = doc.Range(r.End() - 1);
    auto first = doc.Tables().Add(at1, 1, 2);
    // Content().End() - 1 is the place of the closing mark, so what goes in there lands after
    // everything else but before that mark. The end is read again below because this insertion
    // moves it.
    doc.Range(doc.Content().End() - 1).InsertBefore("ב" + CR);
    auto at2 = doc.Range(doc.Content().End() - 1);
    auto second = doc.Tables().Add(at2, 2, 1);
    auto expectInPlace = [&](const char* step) {
        SCOPED_TRACE(step);
        for (auto [t, row, col] : {std::tuple{&first, 1, 1}, {&first, 1, 2}, {&second, 1, 1}, {&second, 2, 1}}) {
            const auto cell = t->Cell(row, col).Range();
            EXPECT_EQ(doc.Range(cell.Start(), cell.End()).Text(), cell.Text());
        }
        // Each table directly follows a paragraph of one letter and its mark, so the two positions
        // before its start must read as that paragraph.
        const long s1 = first.Range().Start(), s2 = second.Range().Start();
        EXPECT_EQ(doc.Range(s1 - 2, s1).Text(), "א" + CR);
        EXPECT_EQ(doc.Range(s2 - 2, s2).Text(), "ב" + CR);
    };
    second.Cell(2, 1).Range().setText("שלוש");
    expectInPlace("a later table's cell");
    // Eight characters go in, so the second table's start moves from 8 to 16. The six characters
    // put in at 0 later move it to 22, and emptying this cell brings it back to 14.
    first.Cell(1, 2).Range().setText("ארבע\rחמש");
    expectInPlace("an earlier table's cell, two paragraphs");
    second.Cell(1, 1).Range().setText("שש");
    expectInPlace("the later table again");
    doc.Range(0, 0).InsertBefore("פתיחה" + CR);
    expectInPlace("a paragraph before both");
    first.Cell(1, 2).Range().setText("");
    expectInPlace("an earlier cell emptied");
    EXPECT_EQ(second.Cell(1, 1).Range().Text(), "שש" + EndOfCell);
    EXPECT_EQ(second.Cell(2, 1).Range().Text(), "שלוש" + EndOfCell);
}

// Filling a cell in one go leaves the document as its range's steps do, text with marks,
// tabs and no text at all included.
TEST_F(PositionTest, AFilledCellIsTheSameAsOneSetThroughItsRange)
{
    struct Case {
        QString text;
        long colour;
        bool bold;
    } cases[] = {
        {"משפחת כהן", word::wdColorBlack, false},
        {"שורה" + CR + "שנייה\tועוד", word::wdColorRed, true},
        {"", word::wdColorBlue, false},
        {QString("א") + QChar(7) + "\r\nב", word::wdColorAutomatic, true},
    };
    word::Application other{"test"};
    word::Document byRange = other.Documents().Add();
    auto at1 = doc.Range(0);
    auto filled = doc.Tables().Add(at1, 1, 4);
    auto at2 = byRange.Range(0);
    auto stepped = byRange.Tables().Add(at2, 1, 4);
    // Each marker covers the closing mark behind its table, so it shows whether both ways of
    // filling move later ranges by the same amount.
    auto marker = doc.Range(doc.Content().End() - 1), otherMarker = byRange.Range(byRange.Content().End() - 1);
    for (int c = 1; c <= 4; ++c) {
        const Case& k = cases[c - 1];
        filled.Cell(1, c).fill(k.text, k.colour, k.bold);
        auto r = stepped.Cell(1, c).Range();
        r.setText(k.text);
        r.Font().setColor(k.colour);
        // Bold is left untouched for a plain case, not set to false, so fill without bold has to
        // give the same markup as a range whose bold was never set.
        if (k.bold)
            r.Font().setBold(true);
    }
    EXPECT_EQ(doc.Content().Text(), byRange.Content().Text());
    EXPECT_EQ(marker.Start(), otherMarker.Start());
    EXPECT_EQ(marker.End(), otherMarker.End());
    // Colour and bold do not show in Text(), so the markup is compared too. The check for a value
    // comes first because two missing entries would also compare equal.
    const auto xml = common::zip::unzipEntry(doc.toDocx(), "word/document.xml");
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(xml, common::zip::unzipEntry(byRange.toDocx(), "word/document.xml"));
    EXPECT_THROW(filled.Cell(1, 1).fill("x", -2), word::Error);
}

// A row filled at once is its cells filled one by one: the same story, the same markup, and
// every live range where the cell-by-cell fill leaves it, those inside the row included.
TEST_F(PositionTest, ARowFilledAtOnceIsItsCellsFilledOneByOne)
{
    struct Case {
        const char* what;
        std::vector<QString> texts;
        bool rangeInsideTheRow;
        bool bold;
    } cases[] = {
        {"plain", {"משפחת כהן", "3", ""}, false, false},
        {"bold", {"משפחת כהן", "3", ""}, false, true},
        {"a paragraph mark", {"שורה" + CR + "שנייה", "", "7"}, false, true},
        {"character seven", {QString("א") + QChar(7) + "ב", "1", "2"}, false, false},
        {"a range in the row", {"לוי", "12", "ארוך יותר"}, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        word::Application a{"rows"}, b{"cells"};
        word::Document byRow = a.Documents().Add(), byCell = b.Documents().Add();
        struct Side {
            word::Table table;
            word::Range before, after, inside;
        };
        auto build = [&](word::Document& d) {
            auto head = d.Range(0, 0);
            head.InsertBefore("כותרת" + CR + CR);
            auto at = d.Range(head.End() - 1);
            // Braces evaluate from left to right, so the table is in place before the range in the
            // title is taken. The last two ranges start out null, and inside stays null unless the
            // case asks for it.
            Side s{d.Tables().Add(at, 3, 3), d.Range(1, 2), {}, {}};
            // The row already has text in its first cell, so a fill has to replace it and not just
            // add to an empty row.
            s.table.Cell(2, 1).fill("קודם", word::wdColorBlack);
            s.after = d.Range(d.Content().End() - 1);
            if (k.rangeInsideTheRow) {
                // The table starts at 6, row 1 takes 4 positions and the first cell of row 2 takes
                // 5, so this is 15. The cell is empty, and the range covers its end mark.
                const long cell = s.table.Cell(2, 2).Range().Start();
                s.inside = d.Range(cell, cell + 1);
            }
            return s;
        };
        Side row = build(byRow), cell = build(byCell);
        row.table.fillRow(2, k.texts, word::wdColorBlack, k.bold);
        for (int c = 1; c <= 3; ++c)
            cell.table.Cell(2, c).fill(k.texts[size_t(c - 1)], word::wdColorBlack, k.bold);
        EXPECT_EQ(byRow.Content().Text(), byCell.Content().Text());
        for (auto [x, y] : {std::pair{&row.before, &cell.before}, {&row.after, &cell.after}, {&row.inside, &cell.inside}}) {
            if (x->isNull())
                continue;
            EXPECT_EQ(x->Start(), y->Start());
            EXPECT_EQ(x->End(), y->End());
        }
        EXPECT_EQ(common::zip::unzipEntry(byRow.toDocx(), "word/document.xml"),
                  common::zip::unzipEntry(byCell.toDocx(), "word/document.xml"));
    }
    auto at = doc.Range(0);
    const auto t = doc.Tables().Add(at, 1, 2);
    EXPECT_THROW(t.fillRow(2, {"א"}, word::wdColorBlack), word::Error);
    EXPECT_THROW(t.fillRow(1, {"א", "ב", "ג"}, word::wdColorBlack), word::Error);
    EXPECT_THROW(t.fillRow(1, {"א"}, -2), word::Error);
}

TEST(DocumentMarkup, ALongStoryIsPackedAsWritten)
{
    auto d = std::make_shared<word::detail::DocumentData>();
    for (int t = 0; t < 9; ++t) {
        auto end = d->makeRange(d->length() - 1, d->length() - 1);
        d->insertText(end->start, "קבוצה " + QString::number(t) + CR + CR, end.get());
        auto at = d->makeRange(d->length() - 1, d->length() - 1);
        // The tables have 40, 170 and 300 rows in turn, which makes 1530 rows and 7650 cells over
        // the nine.
        const int rows = 40 + 130 * (t % 3);
        d->addTable(*at, rows, 5);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 5; ++c)
                d->setCellText(int(d->tables.size()) - 1, r, c, QString("תא %1/%2\t<&>").arg(r).arg(c));
        d->tables.back()->borders = t % 2 == 0;
        d->tables.back()->autofit.insert(5);
    }
    // The markup made on its own is the measure: the entry taken out of the packed document must
    // equal it byte for byte.
    const QByteArray alone = word::detail::documentXml(*d);
    EXPECT_GT(alone.size(), 1000000);
    EXPECT_EQ(common::zip::unzipEntry(word::detail::writeDocx(*d), "word/document.xml"), alone);
}

} // namespace
