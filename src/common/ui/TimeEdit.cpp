#include "common/ui/TimeEdit.h"
#include "common/ui/PartTyping.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui {

namespace {

bool isSeparator(QChar c) { return c == ':' || c == '.'; }

// A time typed as H:mm (seconds, when given, are dropped) or as the digits alone, the last
// two being the minutes ("930", "1830"); an invalid time when the text is not one.
QTime typedTime(const QString& text)
{
    static const QRegularExpression parted(QStringLiteral("^\\s*(\\d{1,2})[:.](\\d{2})(?::\\d{2})?\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,2})(\\d{2})\\s*$"));
    QRegularExpressionMatch m = parted.match(text);
    if (!m.hasMatch())
        m = digits.match(text);
    if (!m.hasMatch())
        return {};
    const int h = m.captured(1).toInt(), mi = m.captured(2).toInt();
    return h <= 23 && mi <= 59 ? QTime(h, mi) : QTime();
}

// Whether the text can still become a time by typing on at its end.
bool typedPrefix(const QString& text)
{
    static const QRegularExpression parted(QStringLiteral("^\\s*(\\d{0,2})(?:[:.](\\d{0,2}))?\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,4})\\s*$"));
    if (const QRegularExpressionMatch m = digits.match(text); m.hasMatch()) {
        // The digits alone: an hour of one or two digits, then the start of the minutes.
        const QString d = m.captured(1);
        for (int hourDigits = 1; hourDigits <= 2; ++hourDigits) {
            const QString minutes = d.mid(hourDigits);
            if (d.left(hourDigits).toInt() <= 23 && minutes.size() <= 2 && (minutes.isEmpty() || minutes[0] <= '5'))
                return true;
        }
        return false;
    }
    const QRegularExpressionMatch m = parted.match(text);
    if (!m.hasMatch())
        return false;
    return m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59;
}

// The spin box's own interface reads the value and forwards the text; a text set on it,
// which it would drop, is taken as typed.
class AccessibleTimeEdit : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTimeEdit(TimeEdit* edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    TimeEdit* edit() const { return static_cast<TimeEdit*>(widget()); }
    // Qt gives the box inside a spin box no interface of its own: the text is read here.
    QLineEdit* line() const { return edit()->findChild<QLineEdit*>(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            edit()->setTypedText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // Value
    QVariant currentValue() const override { return edit()->accessibleValue(); }
    void setCurrentValue(const QVariant& value) override { edit()->setAccessibleValue(value); }
    QVariant maximumValue() const override { return edit()->maximumTime().toString(TimeEdit::displayFormat()); }
    QVariant minimumValue() const override { return edit()->minimumTime().toString(TimeEdit::displayFormat()); }
    QVariant minimumStepSize() const override { return 1; }

    // Text, as the box holds it
    void addSelection(int s, int e) override { setSelection(0, s, e); }
    QString attributes(int, int* s, int* e) const override
    {
        *s = *e = 0;
        return {};
    }
    int cursorPosition() const override { return line()->cursorPosition(); }
    QRect characterRect(int) const override { return {}; }
    int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& p) const override { return line()->cursorPositionAt(line()->mapFromGlobal(p)); }
    void selection(int i, int* s, int* e) const override
    {
        *s = *e = 0;
        if (i == 0 && line()->hasSelectedText()) {
            *s = line()->selectionStart();
            *e = *s + int(line()->selectedText().size());
        }
    }
    QString text(int s, int e) const override { return line()->text().mid(s, e - s); }
    int characterCount() const override { return int(line()->text().size()); }
    void removeSelection(int) override { line()->deselect(); }
    void setCursorPosition(int p) override { line()->setCursorPosition(p); }
    void setSelection(int, int s, int e) override { line()->setSelection(s, e - s); }
    void scrollToSubstring(int, int) override {}

    // Editing: the box's text with the change made, taken as typed.
    void deleteText(int s, int e) override { edit()->setTypedText(edit()->text().remove(s, e - s)); }
    void insertText(int o, const QString& text) override { edit()->setTypedText(edit()->text().insert(o, text)); }
    void replaceText(int s, int e, const QString& text) override
    {
        edit()->setTypedText(edit()->text().replace(s, e - s, text));
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ui::TimeEdit") && object && object->isWidgetType())
        return new AccessibleTimeEdit(static_cast<TimeEdit*>(object));
    return nullptr;
}

} // namespace

TimeEdit::TimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    static const bool installed = (QAccessible::installFactory(accessibleFactory), true);
    (void)installed;
    // Left to right before the format is set: a right-to-left time edit turns its format's
    // sections around (minutes first), and then typing goes into the wrong part.
    setLayoutDirection(Qt::LeftToRight);
    setDisplayFormat(displayFormat());
}

bool TimeEdit::setTypedText(const QString& text)
{
    const QTime t = typedTime(text);
    if (!t.isValid() || t < minimumTime() || t > maximumTime())
        return false;
    setTime(t);
    return true;
}

void TimeEdit::setAccessibleValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QTime)
        setTime(value.toTime());
    else
        setTypedText(value.toString());
}

QValidator::State TimeEdit::validate(QString& input, int&) const
{
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    const QTime t = typedTime(input);
    if (t.isValid())
        return t >= minimumTime() && t <= maximumTime() ? QValidator::Acceptable : QValidator::Intermediate;
    return typedPrefix(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void TimeEdit::fixup(QString& input) const
{
    if (!typedTime(input).isValid())
        input = textFromDateTime(dateTime());
}

QDateTime TimeEdit::dateTimeFromText(const QString& text) const
{
    // In the picker's own time spec (a time edit keeps UTC): a local time would be moved by
    // the zone's offset.
    if (!specialValueText().isEmpty() && text == specialValueText())
        return QDateTime(date(), minimumTime(), timeSpec());
    const QTime t = typedTime(text);
    return t.isValid() ? QDateTime(date(), t, timeSpec()) : dateTime();
}

void TimeEdit::keyPressEvent(QKeyEvent* e)
{
    if (parts::selectAllAsText(lineEdit(), e))
        return;
    const QString t = e->text();
    const bool typed = parts::typesPart(e, isSeparator);
    if (typed) {
        QLineEdit* line = lineEdit();
        const QString text = line->text();
        const int at = line->cursorPosition();
        // The part that begins after the separator at `sep`, selected so that what is typed
        // next goes over it.
        auto selectPartAfter = [&](int sep) {
            int to = sep + 1;
            while (to < text.size() && !isSeparator(text[to]))
                ++to;
            line->setSelection(sep + 1, to - sep - 1);
        };
        if (!line->hasSelectedText()) {
            QString candidate = text;
            int pos = at;
            candidate.insert(pos, t);
            const bool fits = validate(candidate, pos) != QValidator::Invalid;
            const bool beforeSeparator = at < text.size() && isSeparator(text[at]);
            if (isSeparator(t[0])) {
                // A separator typed before the one in the box moves on to the minutes.
                if (!fits && beforeSeparator) {
                    selectPartAfter(at);
                    e->accept();
                    return;
                }
            } else if (!fits) {
                // A digit that cannot go in where the cursor stands: after the hour just
                // typed it goes on into the minutes; else (a click leaves the cursor beside
                // a whole part) it goes over the part the cursor is in.
                if (beforeSeparator && at == m_typedAt && text == m_typedText) {
                    selectPartAfter(at);
                } else {
                    int from = at, to = at;
                    while (from > 0 && !isSeparator(text[from - 1]))
                        --from;
                    while (to < text.size() && !isSeparator(text[to]))
                        ++to;
                    line->setSelection(from, to - from);
                }
            }
        }
        // Into the box as typed: the time edit's own handling turns a separator into a move
        // and refuses a digit typed before a whole part.
        QAbstractSpinBox::keyPressEvent(e);
        m_typedAt = line->cursorPosition();
        m_typedText = line->text();
        return;
    }
    QTimeEdit::keyPressEvent(e);
}

} // namespace ui
