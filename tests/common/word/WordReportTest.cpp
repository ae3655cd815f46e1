/*
 * Builds a guest report the way a caller would, from a title, one block with callbacks for its
 * cells and summary, and a closing text, then reads the saved document back. The report goes out
 * of scope before the checks, so they also cover what its destructor does: still one file, opened
 * once.
 */
#include "support/AppTest.h"
#include "support/DocxInspect.h"

#include "common/word/WordReport.h"

#include <QDir>

namespace {

class WordReportTest : public AppTest {
protected:
    QStringList written() const { return QDir(documentsFolder()).entryList({"*.docx"}, QDir::Files, QDir::Name); }
};

TEST_F(WordReportTest, GuestReportStyleIsShownAsOneNewDocument)
{
    QStringList names = {"כהן", "לוי"};
    {
        word::WordReport report("רשימת האורחים");
        word::ReportBlock block;
        block.heading = "משפחה  :  חברים";
        block.columns = {"שם", "מוזמנים"};
        block.rows = 2;
        // Rows and columns count from 1. The second column gives 2 and 3, which add up to the 5 of
        // the summary.
        block.cell = [&](int row, int col) { return col == 1 ? names[row - 1] : QString::number(row + 1); };
        block.summary = [](int col) { return col == 2 ? QString(" 5") : QString(); };
        word::addBlock(report, block);
        report.closing(QString("\r\rסיכום כללי:  \r"));
        report.show();
    }
    ASSERT_EQ(written().size(), 1);
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(documentsFolder()));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("רשימת האורחים "));

    const auto doc = inspect::read(file);
    const auto paras = doc.paragraphs();
    ASSERT_FALSE(paras.empty());
    EXPECT_EQ(paras[0]->text(), "רשימת האורחים");
    EXPECT_EQ(paras[0]->jc, "center");
    ASSERT_FALSE(paras[0]->runs.empty());
    EXPECT_TRUE(paras[0]->runs[0].outline);
    const auto tables = doc.tables();
    ASSERT_EQ(tables.size(), 1u);
    const auto& t = *tables[0];
    // A header, two data rows and the summary row.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_TRUE(t.borders);
    EXPECT_EQ(t.rows[0][0].text(), "שם");
    EXPECT_EQ(t.rows[0][0].paragraphs[0].runs[0].color, "FF0000");
    EXPECT_EQ(t.rows[1][0].text(), "כהן");
    EXPECT_EQ(t.rows[1][0].paragraphs[0].runs[0].color, "000000");
    // The summary callback returns nothing for column 1, so this label comes from the block
    // itself.
    EXPECT_EQ(t.rows[3][0].text(), "סיכום");
    EXPECT_EQ(t.rows[3][1].text(), " 5");
}

} // namespace
