#include "common/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui {

namespace {

bool isSeparator(QChar c) { return c == '/' || c == '.' || c == '-'; }

// A date typed as d/M/yyyy; an invalid date when the text is not one.
QDate typedDate(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

// Whether the text can still become a date by typing on at its end.
bool typedPrefix(const QString& text)
{
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d{0,2})(?:[/.-](\\d{0,2})(?:[/.-](\\d{0,4}))?)?\\s*$"));
    const QRegularExpressionMatch m = part.match(text);
    if (!m.hasMatch())
        return false;
    return m.captured(1).toInt() <= 31 && m.captured(2).toInt() <= 12;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    // Left to right before the format is set: a right-to-left date edit turns its format's
    // sections around, and then typing goes into the wrong part.
    setLayoutDirection(Qt::LeftToRight);
    setLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
    setDisplayFormat(displayFormat());
    setCalendarPopup(true);
    QCalendarWidget* calendar = calendarWidget();
    calendar->setLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setLayoutDirection(Qt::RightToLeft);
}

QValidator::State DateEdit::validate(QString& input, int&) const
{
    const QDate d = typedDate(input);
    if (d.isValid())
        return d >= minimumDate() && d <= maximumDate() ? QValidator::Acceptable : QValidator::Intermediate;
    return typedPrefix(input) ? QValidator::Intermediate : QValidator::Invalid;
}

void DateEdit::fixup(QString& input) const
{
    if (!typedDate(input).isValid())
        input = textFromDateTime(dateTime());
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const
{
    const QDate d = typedDate(text);
    return d.isValid() ? QDateTime(d, time()) : dateTime();
}

void DateEdit::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool typed = t.size() == 1 && (t[0].isDigit() || isSeparator(t[0]))
        && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (typed) {
        // Into the box as typed: the date edit's own handling turns a separator into a
        // move to the next part and refuses a digit typed before a full day.
        QAbstractSpinBox::keyPressEvent(e);
        return;
    }
    QDateEdit::keyPressEvent(e);
}

} // namespace ui
