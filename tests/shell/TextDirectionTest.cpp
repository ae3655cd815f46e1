// Titles of the right-to-left screens read from the right even when they begin in Latin.
#include "support/AppTest.h"

#include "shell/frmVazaroz.h"

#include <QImage>
#include <QLabel>

namespace {

QImage shot(QWidget* w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// The first and last columns where the two images differ (or, with one image, where it
// has ink), or {-1, -1}.
std::pair<int, int> columns(const QImage& a, const QImage* b = nullptr)
{
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            const bool marked = b ? a.pixel(x, y) != b->pixel(x, y) : a.pixel(x, y) != a.pixel(0, 0);
            if (marked) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

class TextDirection : public AppTest {};

} // namespace

TEST_F(TextDirection, TitlesBeginningInLatinReadFromTheRight)
{
    frmVazaroz* main = openMain();
    QList<QLabel*> titles;
    for (QLabel* l : main->findChildren<QLabel*>()) {
        if (l->text().contains("Velunor"))
            titles << l;
    }
    ASSERT_EQ(titles.size(), 2); // the title line and the cover's title
    for (QLabel* l : titles) {
        SCOPED_TRACE(l->text().toStdString());
        const QString text = l->text();
        const Qt::Alignment align = l->alignment();
        // Set against the trailing edge, a first word of another width changes only its own
        // place when it stands at the leading end.
        l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        const QImage before = shot(l);
        l->setText(QString(text).replace("Velunor", "Xxxxxxx"));
        const QImage after = shot(l);
        l->setText(text);
        l->setAlignment(align);
        const auto ink = columns(before);
        const auto changed = columns(before, &after);
        ASSERT_GE(ink.first, 0);
        ASSERT_GE(changed.first, 0);
        // The first word stands at the right end of the line.
        EXPECT_GE(changed.second, ink.second - 1);
        EXPECT_GT(changed.first, (ink.first + ink.second) / 2);
    }
}
