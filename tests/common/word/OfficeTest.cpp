// The written documents in a real word processor: LibreOffice opens them and lays them out
// as a couple would print them.
#include "Office.h"
#include "support/AppTest.h"

#include "common/word/WordReport.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

const QString CR = QString(QChar(13));

class OfficeTest : public AppTest {
protected:
    void SetUp() override
    {
        if (office::soffice().isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed: the documents cannot be laid out";
        if (!office::havePoppler())
            GTEST_SKIP() << "poppler-utils (pdftotext) is not installed: the pages cannot be read";
    }
    // The PDF of the document last shown.
    QString pdf()
    {
        EXPECT_EQ(opened.size(), 1);
        if (opened.isEmpty())
            return {};
        QString error;
        const QString out = office::convert(opened.takeFirst().toLocalFile(), "pdf", out_.path(), &error);
        EXPECT_FALSE(out.isEmpty()) << error.toStdString();
        return out;
    }
    static const office::Word* find(const std::vector<office::Word>& words, const QString& text, int page = 1)
    {
        for (const auto& w : words)
            if (w.text == text && w.page == page)
                return &w;
        ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
        return nullptr;
    }
    // The word of that text whose line is nearest to `y`.
    static const office::Word* onLine(const std::vector<office::Word>& words, const QString& text, double y)
    {
        const office::Word* best = nullptr;
        for (const auto& w : words)
            if (w.text == text && (!best || std::abs(mid(w) - y) < std::abs(mid(*best) - y)))
                best = &w;
        if (!best)
            ADD_FAILURE() << "no word " << text.toStdString();
        return best;
    }
    static double mid(const office::Word& w) { return (w.yMin + w.yMax) / 2; }
    QTemporaryDir out_;
};

TEST_F(OfficeTest, ReportPageReadsRightToLeft)
{
    {
        word::WordReport report("רשימת האורחים");
        word::ReportBlock b;
        b.heading = "משפחה  :  חתן";
        b.columns = {"שם", "מוזמנים"};
        b.rows = 2;
        b.cell = [](int row, int col) { return col == 1 ? (row == 1 ? "כהן" : "לוי") : QString::number(row + 1); };
        b.summary = [](int) { return QString(" 5"); };
        word::addBlock(report, b);
        report.closing(CR + CR + "סיכום כללי:  " + CR + "מס' מוזמנים: 5" + CR);
        report.show();
    }
    std::vector<office::Page> pages;
    const auto words = office::words(pdf(), &pages);
    ASSERT_EQ(pages.size(), 1u);
    const double width = pages[0].width;

    // The title in the middle of the line.
    const auto* list = find(words, "רשימת");
    const auto* guests = find(words, "האורחים");
    ASSERT_TRUE(list && guests);
    EXPECT_NEAR((list->xMax + guests->xMin) / 2, width / 2, 20);
    // Right to left: the first word stands right of the second.
    EXPECT_GT(list->xMin, guests->xMax);

    // The heading at the start of its line, the right margin.
    const auto* family = find(words, "משפחה");
    const auto* groom = find(words, "חתן");
    ASSERT_TRUE(family && groom);
    EXPECT_GT(family->xMax, width - 100);
    EXPECT_GT(family->xMin, groom->xMax);
    EXPECT_GT(family->yMin, list->yMax);

    // The table below the heading: column 1 at the left, the rows in order.
    const auto* name = find(words, "שם");
    const auto* count = find(words, "מוזמנים");
    const auto* cohen = find(words, "כהן");
    const auto* levi = find(words, "לוי");
    const auto* summary = find(words, "סיכום");
    ASSERT_TRUE(name && count && cohen && levi && summary);
    EXPECT_LT(name->xMax, count->xMin);
    EXPECT_GT(name->yMin, family->yMax);
    EXPECT_LT(mid(*name), mid(*cohen));
    EXPECT_LT(mid(*cohen), mid(*levi));
    EXPECT_LT(mid(*levi), mid(*summary));
    EXPECT_NEAR(mid(*name), mid(*count), 1);

    // The closing figures after the table, label before number, right to left.
    const auto* label = find(words, "מוזמנים:");
    ASSERT_TRUE(label);
    const auto* five = onLine(words, "5", mid(*label));
    ASSERT_TRUE(five);
    EXPECT_NEAR(mid(*five), mid(*label), 1);
    EXPECT_GT(mid(*label), mid(*summary));
    EXPECT_GT(label->xMin, five->xMax);
}

TEST_F(OfficeTest, EnvelopeHasTheReturnAddressAtTheTopAndTheAddressInTheMiddle)
{
    {
        word::Application app("מעטפה");
        app.setVisible(true);
        auto doc = app.Documents().Add();
        doc.Activate();
        doc.Envelope().Insert("לכבוד" + CR + CR + "משפחת כהן" + CR + "רחוב הרצל 10" + CR + "תל אביב" + CR
                                  + "מיקוד: 61000",
                              "דנה ויוסי" + CR + "רחוב הגפן 3, חיפה");
        app.show();
    }
    std::vector<office::Page> pages;
    const auto words = office::words(pdf(), &pages);
    ASSERT_FALSE(pages.empty());
    // The envelope's page lies across, smaller than a sheet.
    EXPECT_GT(pages[0].width, pages[0].height);
    EXPECT_LT(pages[0].height, 400);

    const auto* sender = find(words, "דנה");
    const auto* to = find(words, "לכבוד");
    const auto* family = find(words, "משפחת");
    const auto* zip = find(words, "61000");
    ASSERT_TRUE(sender && to && family && zip);
    // Return address in the top right corner.
    EXPECT_LT(sender->yMax, pages[0].height / 4);
    EXPECT_GT(sender->xMax, pages[0].width * 3 / 4);
    // The address lower, in the middle part of the envelope, line after line.
    EXPECT_GT(to->yMin, pages[0].height / 3);
    EXPECT_GT(to->xMin, pages[0].width / 4);
    EXPECT_LT(to->xMax, pages[0].width * 3 / 4 + 20);
    EXPECT_LT(mid(*to), mid(*family));
    EXPECT_LT(mid(*family), mid(*zip));
    // "מיקוד:" before the number, right to left.
    const auto* zipLabel = find(words, "מיקוד:");
    ASSERT_TRUE(zipLabel);
    EXPECT_GT(zipLabel->xMin, zip->xMax);
}

TEST_F(OfficeTest, CellWithEveryControlCharacterOpens)
{
    {
        word::WordReport report("תווים");
        auto t = report.table(1, 2);
        QString all;
        for (int c = 0; c < 32; ++c)
            all += QChar(c);
        t.set(1, 1, "א" + all + "ב" + QChar(0xDC00) + QChar(0xFFFF) + "<&>");
        t.set(1, 2, "ג");
        report.show();
    }
    const auto words = office::words(pdf());
    ASSERT_TRUE(find(words, "ג"));
    bool sawA = false;
    for (const auto& w : words)
        sawA = sawA || w.text.contains("א");
    EXPECT_TRUE(sawA);
}

TEST_F(OfficeTest, FittedLastColumnKeepsTheTableOnThePage)
{
    // A long address in the fitted last column, as the guest list prints it.
    const QString address = "רחוב הנביאים 123 כניסה ב קומה רביעית דירה 17 שכונת רחביה ירושלים סוף";
    {
        word::WordReport report("רשימה");
        auto t = report.table(2, 2, word::WordReport::Place::AtEnd);
        t.header({"שם", "כתובת"});
        t.body(2, [&](int col) { return col == 1 ? QString("כהן") : address; });
        t.fitLast();
        report.show();
    }
    std::vector<office::Page> pages;
    const auto words = office::words(pdf(), &pages);
    ASSERT_FALSE(pages.empty());
    ASSERT_TRUE(find(words, "סוף"));
    for (const auto& w : words) {
        EXPECT_GE(w.xMin, 0) << w.text.toStdString();
        EXPECT_LE(w.xMax, pages[0].width) << w.text.toStdString();
    }
    // Every word of the address is printed.
    for (const QString& part : address.split(' '))
        EXPECT_TRUE(find(words, part)) << part.toStdString();
}

TEST_F(OfficeTest, LongReportKeepsPhonesWholeAndRepeatsItsTitlesOnEveryPage)
{
    // The guest report's seven columns, long enough for three pages.
    const QStringList titles = {"שם", "כתובת", "עיר", "טלפון", "מוזמנים", "משוער", "סופי"};
    const int rows = 120;
    auto phone = [](int row) { return QString("03-%1").arg(5000000 + row); };
    {
        word::WordReport report("רשימת האורחים");
        word::ReportBlock b;
        b.heading = "משפחה  :  חתן";
        b.columns = titles;
        b.rows = rows;
        b.cell = [&](int row, int col) {
            switch (col) {
            case 1: return QString("משפחת אורח %1").arg(row);
            case 2: return QString("רחוב הרצל %1").arg(row);
            case 3: return QString("תל אביב");
            case 4: return phone(row);
            default: return QString::number(row % 7);
            }
        };
        b.summary = [](int col) { return col > 4 ? QString(" 1234") : QString(); };
        word::addBlock(report, b);
        report.show();
    }
    std::vector<office::Page> pages;
    const auto words = office::words(pdf(), &pages);
    ASSERT_GE(pages.size(), 3u);

    // A phone number is one word on one line.
    for (int row : {1, 57, rows}) {
        bool whole = false;
        for (const auto& w : words)
            whole = whole || w.text == phone(row);
        EXPECT_TRUE(whole) << phone(row).toStdString();
    }
    // Every page the table runs on starts with the titles, column 1 at the left.
    for (int page = 2; page <= int(pages.size()); ++page) {
        const auto* name = find(words, "שם", page);
        const auto* town = find(words, "עיר", page);
        ASSERT_TRUE(name && town) << page;
        EXPECT_LT(name->xMax, town->xMin);
        for (const auto& w : words)
            if (w.page == page && w.text != "שם") {
                EXPECT_GE(mid(w), mid(*name) - 1) << w.text.toStdString() << " above the titles on page " << page;
            }
    }
    // The totals stand on the page of the last family, below it.
    const auto* last = find(words, phone(rows), int(pages.size()));
    const auto* summary = find(words, "סיכום", int(pages.size()));
    ASSERT_TRUE(last && summary);
    EXPECT_GT(mid(*summary), mid(*last));
}

} // namespace
