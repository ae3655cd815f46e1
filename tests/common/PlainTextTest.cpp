#include "common/ui/DataGrid.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kStored = QStringLiteral("<b>Avi</b> & Co");

// What a reader sees of a text Qt would take as markup or as plain text.
QString seen(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument d;
    d.setHtml(text);
    return d.toPlainText();
}

} // namespace

// A stored or typed name in a label reads as its characters, tags and all.
TEST(PlainText, LabelsShowStoredTextAsItsCharacters)
{
    QWidget screen;
    const ui::ScreenBuilder b(&screen);
    QLabel* built = b.label("lblName", kStored, {0, 0, 3000, 300});
    QLabel* made = new ui::Label(&screen);
    made->setText(kStored);
    QLabel* withText = new ui::Label(kStored, &screen);
    for (const QLabel* l : {built, made, withText}) {
        EXPECT_EQ(seen(l->text(), l->textFormat()), kStored);
        // Laid out as plain text: as wide as the tags themselves.
        EXPECT_GE(l->sizeHint().width(), l->fontMetrics().horizontalAdvance(kStored));
    }
}

TEST(PlainText, AGridsCaptionTipShowsTheStoredName)
{
    ui::DataGrid grid;
    grid.setCaption(kStored);
    EXPECT_EQ(seen(grid.toolTip(), Qt::AutoText), kStored);
    EXPECT_EQ(grid.accessibleName(), kStored);
}
