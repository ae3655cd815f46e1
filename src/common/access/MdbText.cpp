/*
 * Turns the text libmdb gives for a name or a cell into the program's own text form. cellValue
 * chooses by column type and passes the work to dateValue, numberValue or fileText. Text that does
 * not fit its column's type becomes no value rather than an exception.
 */
#include "common/access/MdbText.h"

#include "common/Text.h"
#include "common/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <mdbtools.h>

namespace msaccess::jet {

// Byte 0xE0, for example, arrives as U+00E0, goes back to 0xE0 and is then read as the letter
// alef.
QString jet3Text(const QByteArray& libmdbUtf8)
{
    // Every byte came out as one Latin-1 letter, so toLatin1 gives back the file's bytes.
    return common::fromWindows1255(QString::fromUtf8(libmdbUtf8).toLatin1());
}

QString fileText(const QByteArray& libmdbUtf8, bool jet3)
{
    return jet3 ? jet3Text(libmdbUtf8) : common::fromUtf8Text(libmdbUtf8);
}

Value dateValue(const QByteArray& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(-?\\d{1,5})-(\\d{1,2})-(\\d{1,2}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the digits' layout, so month 13 gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Access keeps a time alone on its day 0.
    if (date == QDate(1899, 12, 30))
        return common::timeText(time);
    // UTC has no daylight-saving gap, so every time of day exists on every date.
    return common::dateTimeText(QDateTime(date, time, Qt::UTC));
}

static Value numberValue(const QByteArray& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok); // "C" form whatever the locale
    if (!ok)
        return std::nullopt;
    // Still no value if the number is not finite.
    return common::numberText(d);
}

Value cellValue(int columnType, bool jet3, const QByteArray& libmdbText)
{
    switch (columnType) {
    case MDB_BOOL:
        if (libmdbText == "1")
            return common::booleanText(true);
        if (libmdbText == "0")
            return common::booleanText(false);
        return std::nullopt;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return numberValue(libmdbText);
    case MDB_DATETIME:
        return dateValue(libmdbText);
    case MDB_TEXT:
    case MDB_MEMO:
        // Only here does the file's format matter, since the other types arrive as plain ASCII.
        return fileText(libmdbText, jet3);
    case MDB_REPID:
        return QString::fromLatin1(libmdbText);
    default: // OLE, binary, attachments
        return std::nullopt;
    }
}

} // namespace msaccess::jet
