#include "support/AppTest.h"

#include "common/ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QStyle>
#include <QTranslator>

namespace {
QStringList buttonTexts(QWidget* box)
{
    QStringList texts;
    for (auto* b : box->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            texts << QString(b->text()).remove('&');
    texts.sort();
    return texts;
}
} // namespace

class PromptBox : public AppTest {};

// The standard buttons of the boxes, as the program shows them with Qt's Hebrew texts.
TEST_F(PromptBox, StandardButtonsReadHebrew)
{
    QTranslator* hebrew = ui::loadQtHebrew();
    ASSERT_NE(hebrew, nullptr) << "qtbase_he.qm is not installed (Debian package qt6-translations-l10n)";
    const struct {
        ui::Buttons buttons;
        QStringList texts;
    } cases[] = {
        {ui::Buttons::Ok, {"אישור"}},
        {ui::Buttons::YesNo, {"כן", "לא"}},
        {ui::Buttons::OkCancel, {"אישור", "ביטול"}},
    };
    for (const auto& c : cases) {
        const auto box = ui::Prompt::makeBox(nullptr, "?בטוח", "טופס", ui::Icon::Question, c.buttons, {});
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(buttonTexts(box.get()), expected);
    }
    const auto input = ui::Prompt::makeInput(nullptr, "הכנס שער", "שער");
    input->show();
    QStringList expected{"אישור", "ביטול"};
    expected.sort();
    EXPECT_EQ(buttonTexts(input.get()), expected);
    QCoreApplication::removeTranslator(hebrew);
    delete hebrew;
}

// A box is wide enough for its whole title beside the window manager's icon and buttons,
// however short its text.
TEST_F(PromptBox, BoxesAreAsWideAsTheirTitle)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QString title = "טופס עידכון מתנות - Velunor - החתונה של דנה ויוסי";
    const int advance = QFontMetrics(bold).horizontalAdvance(title);
    const int width = ui::Prompt::titleWidth(title);
    // Room beyond the text for at least an icon and three buttons.
    EXPECT_GE(width, advance + 4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    EXPECT_GT(ui::Prompt::titleWidth(title + title), width);

    const auto box = ui::Prompt::makeBox(nullptr, "גיל", title, ui::Icon::Warning, ui::Buttons::Ok, {});
    box->show();
    EXPECT_GE(box->width(), width);
    box->hide();
    const auto input = ui::Prompt::makeInput(nullptr, "גיל", title);
    input->show();
    EXPECT_GE(input->width(), width);
}
