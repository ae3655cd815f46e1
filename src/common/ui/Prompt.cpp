#include "common/ui/Prompt.h"
#include "common/Seams.h"

#include "common/Busy.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace ui {
namespace {
Prompt::Script*& activeScript()
{
    static Prompt::Script* s = nullptr;
    return s;
}

QString& programTitle()
{
    static QString t = QStringLiteral("Velunor");
    [[maybe_unused]] static const bool seam = common::Seams::add([initial = t] { t = initial; });
    return t;
}

QString titleOrDefault(const QString& title, bool keepEmpty = false)
{
    return title.isEmpty() && !keepEmpty ? programTitle() : title;
}
} // namespace

Prompt::Script::Script() : m_previous(activeScript()) { activeScript() = this; }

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
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    // A left-to-right embedding (U+202A) on each line gives it a left-to-right base
    // direction: the Hebrew words still read right to left, while a leading full stop
    // stays at the left end.
    QStringList lines = t.split('\n');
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
        s->m_calls.push_back({Call::Box, text, shownTitle, icon, buttons, style.rightAligned});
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
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(shownTitle);
    box.setText(displayText(text));
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(style.rightAligned ? Qt::RightToLeft : Qt::LeftToRight);
    switch (icon) {
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::None: break;
    }
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"))
        label->setAlignment((style.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    const common::InputBlock::Suspend answerable;
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

std::optional<QString> Prompt::input(QWidget* parent, const QString& text, const QString& title, const QString& initial)
{
    if (Script* s = activeScript()) {
        s->m_calls.push_back({Call::Input, text, titleOrDefault(title), Icon::None, Buttons::OkCancel});
        if (s->m_answers.empty()) {
            s->m_unexpected << text;
            return std::nullopt;
        }
        const std::optional<QString> v = s->m_answers.front().input;
        s->m_answers.pop_front();
        return v ? std::optional<QString>(*v) : std::nullopt; // a plain return warns in GCC 12 (maybe-uninitialized)
    }
    QInputDialog dlg(parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(titleOrDefault(title));
    dlg.setLabelText(displayText(text));
    dlg.setTextValue(initial);
    dlg.setLayoutDirection(Qt::RightToLeft);
    const common::InputBlock::Suspend answerable;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

} // namespace ui
