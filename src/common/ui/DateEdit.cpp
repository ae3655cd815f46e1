#include "common/ui/DateEdit.h"
#include "common/ui/PartTyping.h"

#include <QCalendarWidget>
#include <QChildEvent>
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
    // The calendar is made by the date edit when it first opens or is asked for (most
    // date boxes of a screen are never opened), and set up here as it is made.
    setCalendarPopup(true);
}

void DateEdit::childEvent(QChildEvent* e)
{
    // The popup that will hold the calendar: it is watched for the calendar's coming.
    if (e->added() && !m_popup && e->child()->isWidgetType()
        && static_cast<QWidget*>(e->child())->windowType() == Qt::Popup) {
        m_popup = static_cast<QWidget*>(e->child());
        m_popup->installEventFilter(this);
    }
    QDateEdit::childEvent(e);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* e)
{
    // The calendar is whole when the popup's next child (its layout) comes; the show is
    // the last chance.
    if (watched == m_popup && !m_calendarReady && (e->type() == QEvent::ChildAdded || e->type() == QEvent::Show)) {
        if (auto* calendar = m_popup->findChild<QCalendarWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            m_calendarReady = true;
            calendar->setLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
            calendar->setFirstDayOfWeek(Qt::Sunday);
            calendar->setLayoutDirection(Qt::RightToLeft);
            m_popup->removeEventFilter(this);
        }
    }
    return QDateEdit::eventFilter(watched, e);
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
    if (parts::selectAllAsText(lineEdit(), e))
        return;
    const QString t = e->text();
    const bool typed = parts::typesPart(e, isSeparator);
    if (typed) {
        // Into the box as typed: the date edit's own handling turns a separator into a
        // move to the next part and refuses a digit typed before a full day. A digit that
        // cannot go in where the cursor stands (a click leaves it beside a whole day) is
        // typed over the part the cursor is in, as a date edit does.
        QLineEdit* line = lineEdit();
        if (!line->hasSelectedText() && t[0].isDigit()) {
            QString candidate = line->text();
            int pos = line->cursorPosition();
            candidate.insert(pos, t);
            if (validate(candidate, pos) == QValidator::Invalid) {
                const QString text = line->text();
                const int at = line->cursorPosition();
                int from = at, to = at;
                while (from > 0 && !isSeparator(text[from - 1]))
                    --from;
                while (to < text.size() && !isSeparator(text[to]))
                    ++to;
                line->setSelection(from, to - from);
            }
        }
        QAbstractSpinBox::keyPressEvent(e);
        return;
    }
    QDateEdit::keyPressEvent(e);
}

} // namespace ui
