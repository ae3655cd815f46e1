// What the written .docx holds: text, paragraphs, tables, colours, outline, bold and
// alignment, read back from the file the way a word processor would see them.
#include "support/AppTest.h"
#include "support/DocxInspect.h"

#include "common/word/WordReport.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString CR = QString(QChar(13));
// Word's colour numbers as the file's RGB.
const QString Blue = "0000FF", Red = "FF0000", DarkRed = "800000", Black = "000000";

class FormatTest : public AppTest {
protected:
    // Builds a report, shows it and reads its file back.
    inspect::Document build(const std::function<void(word::WordReport&)>& steps, const QString& title = "כותרת",
                            bool landscape = false)
    {
        {
            word::WordReport report(title, landscape);
            steps(report);
            report.show();
        }
        EXPECT_EQ(opened.size(), 1);
        if (opened.isEmpty())
            return {};
        return inspect::read(opened.takeFirst().toLocalFile());
    }

    static const inspect::Paragraph* find(const inspect::Document& d, const QString& text)
    {
        for (const auto* p : d.paragraphs())
            if (p->text() == text)
                return p;
        return nullptr;
    }
};

// The guest report's shape: title, a block with a heading, a summary row, a closing text.
void fullReport(word::WordReport& r)
{
    word::ReportBlock b;
    b.heading = "משפחה  :  חתן";
    b.columns = {"שם", "מוזמנים"};
    b.rows = 2;
    b.cell = [](int row, int col) { return col == 1 ? (row == 1 ? "כהן" : "לוי") : QString::number(row * 2); };
    b.summary = [](int) { return QString(" 6"); };
    word::addBlock(r, b);
    r.closing(CR + CR + "סיכום כללי:  " + CR + "מס' מוזמנים: 6" + CR);
}

TEST_F(FormatTest, FullReportCarriesTheStyleOfEveryElement)
{
    const auto d = build(fullReport);
    ASSERT_EQ(d.tables().size(), 1u);
    const auto& t = *d.tables()[0];

    struct Case {
        const char* what;
        const inspect::Paragraph* paragraph;
        QString jc;
        bool outline;
        QString color;
    };
    // "left" in a right-to-left paragraph is its start: Word's "right".
    const Case cases[] = {
        {"title", find(d, "כותרת"), "center", true, ""},
        {"heading", find(d, "משפחה  :  חתן"), "left", true, Blue},
        {"header cell", &t.rows[0][0].paragraphs[0], "center", false, Red},
        {"body cell", &t.rows[1][0].paragraphs[0], "center", false, Black},
        {"number cell", &t.rows[2][1].paragraphs[0], "center", false, Black},
        // Not set by the report: what the place had, the heading's blue.
        {"summary cell", &t.rows[3][0].paragraphs[0], "center", false, Blue},
        {"closing text", find(d, "סיכום כללי:  "), "center", false, DarkRed},
        {"closing figure", find(d, "מס' מוזמנים: 6"), "center", false, DarkRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.paragraph, nullptr);
        EXPECT_TRUE(c.paragraph->bidi);
        EXPECT_EQ(c.paragraph->jc, c.jc);
        ASSERT_EQ(c.paragraph->runs.size(), 1u);
        EXPECT_EQ(c.paragraph->runs[0].outline, c.outline);
        EXPECT_EQ(c.paragraph->runs[0].color, c.color);
        EXPECT_FALSE(c.paragraph->runs[0].bold);
    }
    EXPECT_EQ(t.rows[3][0].text(), "סיכום");
    EXPECT_EQ(t.rows[3][1].text(), " 6");
    EXPECT_TRUE(t.borders);
    EXPECT_FALSE(t.bidiVisual); // column 1 at the left

    // The paragraphs in order: title, the empty one of its two CRs, the heading's lines,
    // the table, then the closing text's.
    QStringList story;
    for (const auto& b : d.blocks)
        story << (b.isTable ? QString("[table]") : b.paragraph.text());
    EXPECT_EQ(story, QStringList({"כותרת", "", "משפחה  :  חתן", "", "", "[table]", "", "", "סיכום כללי:  ",
                                  "מס' מוזמנים: 6", ""}));
    // No run names a font or a size: the document's style has them.
    EXPECT_FALSE(d.xml.contains("<w:rFonts"));
    EXPECT_FALSE(d.xml.contains("<w:sz"));
    EXPECT_FALSE(d.xml.contains("<w:szCs"));
}

TEST_F(FormatTest, DefaultStylesAreRightToLeftWithAHebrewFont)
{
    {
        word::WordReport report("כותרת");
        report.show();
    }
    ASSERT_EQ(opened.size(), 1);
    const auto styles = inspect::entry(opened.takeFirst().toLocalFile(), "word/styles.xml");
    ASSERT_TRUE(styles);
    EXPECT_TRUE(styles->contains("<w:pPrDefault><w:pPr><w:bidi/>"));
    EXPECT_TRUE(styles->contains("w:cs=\"David\""));
    EXPECT_TRUE(styles->contains("w:bidi=\"he-IL\""));
}

TEST_F(FormatTest, VariantsLandscapeBoldNoSummaryNoCentring)
{
    const auto d = build(
        [](word::WordReport& r) {
            word::ReportBlock b;
            b.heading = "מרץ 2025";
            b.columns = {"שם", "שעה", "פרטים"};
            b.rows = 1;
            b.cell = [](int, int col) { return QStringList{"צלם", "9:05", "ללא"}[col - 1]; };
            b.bold = [](int, int col) { return col == 2; };
            b.centred = false;
            word::addBlock(r, b);
        },
        "רשימת הפגישות", true);
    ASSERT_FALSE(d.sections.empty());
    EXPECT_TRUE(d.sections.back().landscape);
    EXPECT_GT(d.sections.back().width, d.sections.back().height);
    ASSERT_EQ(d.tables().size(), 1u);
    const auto& t = *d.tables()[0];
    ASSERT_EQ(t.rows.size(), 2u); // header and body, no summary
    const auto& plain = t.rows[1][0].paragraphs[0];
    const auto& bold = t.rows[1][1].paragraphs[0];
    EXPECT_FALSE(plain.runs[0].bold);
    EXPECT_TRUE(bold.runs[0].bold);
    EXPECT_TRUE(bold.runs[0].boldCs);
    // Not centred: the heading's right alignment stays in the table.
    EXPECT_EQ(plain.jc, "left");
}

TEST_F(FormatTest, TableAtTheEndItselfWithoutHeadingAndFreeRows)
{
    // The guest list print: the table right after the title's range, a separator row and
    // a totals row with numbers and no colour.
    const auto d = build(
        [](word::WordReport& r) {
            auto t = r.table(4, 2, word::WordReport::Place::AtEnd);
            t.header({"שם", "מוזמנים"});
            t.body(2, [](int col) { return col == 1 ? QString("כהן") : QString("3"); });
            t.set(3, 1, "-------");
            t.set(3, 2, "-------");
            t.set(4, 2, 3.5);
            t.fitLast();
        },
        "רשימת האורחים");
    QStringList story;
    for (const auto& b : d.blocks)
        story << (b.isTable ? QString("[table]") : b.paragraph.text());
    EXPECT_EQ(story, QStringList({"רשימת האורחים", "", "[table]", ""}));
    const auto& t = *d.tables()[0];
    EXPECT_EQ(t.rows[2][0].text(), "-------");
    EXPECT_EQ(t.rows[3][0].text(), "");
    EXPECT_EQ(t.rows[3][1].text(), "3.5");
    EXPECT_EQ(t.rows[3][1].paragraphs[0].runs[0].color, "");
    EXPECT_FALSE(t.rows[3][1].paragraphs[0].runs[0].outline);
    EXPECT_EQ(t.rows[3][1].paragraphs[0].jc, "center");
    // The fitted last column is narrower than the other.
    ASSERT_EQ(t.grid.size(), 2u);
    EXPECT_LT(t.grid[1], t.grid[0]);
    EXPECT_GT(t.grid[1], 0);
}

TEST_F(FormatTest, ControlCharactersInACell)
{
    const QString nasty = QString("א") + QChar(9) + "ב" + QChar(11) + "ג" + QChar(7) + QChar(1) + QChar(0xD800)
        + QChar(0xFFFE) + "<&>\"'" + QString::fromUcs4(U"\U0001F600") + CR + "</w:t><w:t>" + CR + QChar(12) + "ד";
    const auto d = build([&](word::WordReport& r) {
        auto t = r.table(1, 1);
        t.set(1, 1, nasty);
    });
    ASSERT_EQ(d.tables().size(), 1u);
    const auto& cell = d.tables()[0]->rows[0][0];
    ASSERT_EQ(cell.paragraphs.size(), 3u);
    EXPECT_EQ(cell.paragraphs[0].text(), QString("א") + QChar(9) + "ב" + QChar(11) + "ג<&>\"'" + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(cell.paragraphs[1].text(), "</w:t><w:t>");
    EXPECT_EQ(cell.paragraphs[2].text(), "ד");
}

TEST_F(FormatTest, CalendarCellKeepsItsEarlierLinesAndTurnsBoldWhole)
{
    const auto d = build([](word::WordReport& r) {
        r.heading("מרץ 2025");
        auto t = r.table(7, 7);
        t.header({"שבת", "שישי", "חמישי", "רביעי", "שלישי", "שני", "ראשון"});
        t.set(2, 7, 2.0);
        t.setColor(2, 7, word::wdColorBlack);
        t.set(2, 6, 3.0);
        auto cell = t.table().Cell(2, 7).Range();
        for (const QString entry : {"9:05-צלם", "14:30-אולם"}) {
            cell.setText(t.table().Cell(2, 7).Range().Text() + entry);
            cell.Font().setBold(true);
        }
    }, "רשימת החודשים");
    const auto& t = *d.tables()[0];
    const auto& day = t.rows[1][6];
    ASSERT_EQ(day.paragraphs.size(), 3u);
    EXPECT_EQ(day.text(), "2\r9:05-צלם\r14:30-אולם");
    for (const auto& p : day.paragraphs) {
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_TRUE(p.runs[0].bold);
        EXPECT_EQ(p.runs[0].color, Black);
    }
    ASSERT_EQ(t.rows[1][5].paragraphs.size(), 1u);
    EXPECT_FALSE(t.rows[1][5].paragraphs[0].runs[0].bold);
    EXPECT_EQ(t.rows[0][6].text(), "ראשון");
}

TEST_F(FormatTest, SmallReportMatchesItsGoldenFile)
{
    const auto d = build([](word::WordReport& r) {
        word::ReportBlock b;
        b.heading = "שולחן מס' 1";
        b.columns = {"שם", "מס' האורחים"};
        b.rows = 1;
        b.cell = [](int, int col) { return col == 1 ? QString("כהן") : QString(" 4"); };
        b.summary = [](int) { return QString("4"); };
        word::addBlock(r, b);
    }, "סידור השולחנות");
    QFile golden(qEnvironmentVariable("VAZAROZ_SOURCE_DIR") + "/tests/common/word/golden/seating.xml");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(inspect::pretty(d.xml).toStdString(), inspect::pretty(golden.readAll()).toStdString());
}

} // namespace
