/*
 * Shows message and input boxes, or answers them from a test script when one is installed. show()
 * and input() look at activeScript() first: a script records the call and answers from its queue,
 * otherwise makeBox() or makeInput() builds a dialog that is run and its outcome translated. Both
 * routes take the title from titleOrDefault(), so a script records the title a user would see. The
 * active script, its check and the default title are static state shared by the whole program.
 */
#include "common/ui/Prompt.h"
#include "common/Seams.h"

#include "common/Busy.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QTranslator>

namespace ui {
namespace {
// Returned by reference so that a script's constructor and destructor can swap the pointer; null
// means real boxes are shown.
Prompt::Script*& activeScript()
{
    static Prompt::Script* s = nullptr;
    return s;
}

QString& programTitle()
{
    static QString t = QStringLiteral("Velunor");
    // Runs once, on the first call, and copies the title before setDefaultTitle() can change it,
    // since that call comes through here too. The callback puts the starting title back.
    [[maybe_unused]] static const bool seam = common::Seams::add([initial = t] { t = initial; });
    return t;
}

QString titleOrDefault(const QString& title, bool keepEmpty = false)
{
    return title.isEmpty() && !keepEmpty ? programTitle() : title;
}

Prompt::Script::Check& scriptCheck()
{
    static Prompt::Script::Check c;
    return c;
}
} // namespace

// m_previous takes the old pointer before the body overwrites it, so scripts nest: the newest
// answers, and its destructor hands back to the one before. They must be destroyed in reverse
// order of creation.
Prompt::Script::Script() : m_previous(activeScript()) { activeScript() = this; }

// The check belongs to no single script: it stays set after a script is destroyed, until another
// call replaces it. An empty function turns it off.
void Prompt::Script::setCheck(Check check) { scriptCheck() = std::move(check); }

void Prompt::Script::record(const Call& call)
{
    m_calls.push_back(call);
    if (scriptCheck())
        scriptCheck()(call);
}

Prompt::Script::~Script() { activeScript() = m_previous; }

std::vector<Prompt::Call> Prompt::Script::take()
{
    std::vector<Call> out;
    out.swap(m_calls);
    return out;
}

QStringList Prompt::Script::takeTexts()
{
    QStringList out;
    for (const Call& c : take())
        out << c.text;
    return out;
}

QString Prompt::displayText(const QString& text)
{
    QString t = text;
    // The pair goes first: if lone CRs were replaced before it, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    // A left-to-right embedding (U+202A) on each line gives it a left-to-right base
    // direction: the Hebrew words still read right to left, while a leading full stop
    // stays at the left end.
    QStringList lines = t.split('\n');
    // A line break ends an embedding, so every line needs its own pair; U+202C closes what U+202A
    // opened.
    for (QString& line : lines)
        line = QChar(0x202A) + line + QChar(0x202C);
    return lines.join('\n');
}

void Prompt::setDefaultTitle(const QString& title) { programTitle() = title; }
QString Prompt::defaultTitle() { return programTitle(); }

Answer Prompt::show(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons,
                    Style style)
{
    const QString shownTitle = titleOrDefault(title, style.emptyTitle);
    if (Script* s = activeScript()) {
        // Records the text as the caller passed it, without the direction marks of displayText(),
        // so a test can compare plain strings.
        s->record({Call::Box, text, shownTitle, icon, buttons, style.rightAligned});
        // An OK box leaves the queue alone. With one Yes queued, a warning followed by a question
        // gives Ok, then Yes.
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (s->m_answers.empty()) {
            s->m_unexpected << text;
            return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
        const Answer a = s->m_answers.front().answer;
        s->m_answers.pop_front();
        return a;
    }
    const std::unique_ptr<QMessageBox> box = makeBox(parent, text, title, icon, buttons, style);
    // A named object, so it lasts until the function returns and covers the whole of exec(),
    // including when a job is holding back input.
    const common::InputBlock::Suspend answerable;
    switch (box->exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

std::optional<QString> Prompt::input(QWidget* parent, const QString& text, const QString& title, const QString& initial)
{
    if (Script* s = activeScript()) {
        s->record({Call::Input, text, titleOrDefault(title), Icon::None, Buttons::OkCancel});
        if (s->m_answers.empty()) {
            s->m_unexpected << text;
            return std::nullopt;
        }
        // Boxes and input boxes share one queue, in call order. An entry queued with answer()
        // holds no text, so here it reads as a cancelled input.
        const std::optional<QString> v = s->m_answers.front().input;
        s->m_answers.pop_front();
        return v ? std::optional<QString>(*v) : std::nullopt; // a plain return warns in GCC 12 (maybe-uninitialized)
    }
    const std::unique_ptr<QInputDialog> dlg = makeInput(parent, text, title, initial);
    const common::InputBlock::Suspend answerable;
    if (dlg->exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg->textValue();
}

// With a title 200 pixels wide, a bar of 24 and a border of 4, the result is 200 + 96 + 8 + 24 =
// 328.
int Prompt::titleWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QStyle* style = QApplication::style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The icon at one end, minimise, maximise and close at the other, each about a bar's
    // height square, and room around the title.
    return QFontMetrics(font).horizontalAdvance(title) + 4 * bar + 2 * border + 24;
}

namespace {
// Holds a box at least this wide, whatever Qt computes from its text.
void widenTo(QWidget* box, int width)
{
    // QMessageBox sets its own size from its layout when shown, which would override a minimum
    // width on the box. A spacer of zero height in a new row across all columns makes the layout
    // itself that wide.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    else
        box->setMinimumWidth(width);
}
} // namespace

std::unique_ptr<QMessageBox> Prompt::makeBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                             Buttons buttons, Style style)
{
    auto box = std::make_unique<QMessageBox>(parent ? parent : QApplication::activeWindow());
    const QString shownTitle = titleOrDefault(title, style.emptyTitle);
    box->setWindowTitle(shownTitle);
    box->setText(displayText(text));
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(style.rightAligned ? Qt::RightToLeft : Qt::LeftToRight);
    switch (icon) {
    case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    // This is the object name Qt gives the text label inside the box; if it is not found, the box
    // keeps Qt's alignment.
    if (auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
        label->setAlignment((style.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (buttons) {
    case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    widenTo(box.get(), titleWidth(shownTitle));
    return box;
}

std::unique_ptr<QInputDialog> Prompt::makeInput(QWidget* parent, const QString& text, const QString& title,
                                                const QString& initial)
{
    auto dlg = std::make_unique<QInputDialog>(parent ? parent : QApplication::activeWindow());
    dlg->setWindowTitle(titleOrDefault(title));
    dlg->setLabelText(displayText(text));
    dlg->setTextValue(initial);
    dlg->setLayoutDirection(Qt::RightToLeft);
    // Its layout is made only when it shows: the label holds the width.
    if (auto* label = dlg->findChild<QLabel*>()) {
        // The layout adds its margins around the label, so they come off the width: 328 with
        // margins of 11 leaves 306 for the label.
        const QStyle* style = dlg->style();
        label->setMinimumWidth(titleWidth(dlg->windowTitle()) - style->pixelMetric(QStyle::PM_LayoutLeftMargin)
                               - style->pixelMetric(QStyle::PM_LayoutRightMargin));
    }
    return dlg;
}

QTranslator* loadQtHebrew()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Installing is tried only after a successful load. On success the application owns the
    // translator; on either failure it is deleted here.
    if (!translator->load(QStringLiteral("qtbase_he"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace ui
