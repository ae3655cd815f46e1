/*
 * Converts between the text of the program's small files and their items and dates. writeItem and
 * readItems are a pair, as are dateText and readDate: a change to what one writes must be matched
 * in what the other accepts. File bytes go through decodeText before they are split into items.
 */
#include "shell/screens/Items.h"

#include "common/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace shell {

QStringList readItems(const QString& text, int count)
{
    QStringList items;
    int i = 0;
    const int n = text.size();
    // Asked for three items, the text a, "b,""c""" ,d gives a, then b,"c" and then d. Two commas
    // in a row give an empty item, but a comma at the very end gives none after it.
    while (items.size() < count && i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        QString item;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Whatever stands between the closing quote and the separator is dropped.
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                ++i;
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                item += text[i++];
        }
        items << item;
        if (i < n) {
            // CR LF counts as one separator; taken singly, the LF would add an empty item.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
                i += 2;
            else
                ++i;
        }
    }
    return items;
}

QString writeItem(const QString& value)
{
    // A leading blank needs quotes because the reader skips it; trailing blanks and quotes further
    // inside survive as they are.
    const bool quote = value.contains(',') || value.contains('\r') || value.contains('\n') || value.startsWith('"')
                       || value.startsWith(' ') || value.startsWith('\t');
    if (!quote)
        return value;
    QString inner = value;
    inner.replace("\"", "\"\"");
    return '"' + inner + '"';
}

QString decodeText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens as the result becomes a QString, so hasError() must be asked after this
    // line. One bad sequence sends all the bytes to the other encoding.
    const QString text = utf8(b);
    if (!utf8.hasError())
        return text;
    return common::fromWindows1255(b);
}

QString dateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year(), 4, 10, QChar('0'));
}

QDate readDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The text has the day first and QDate takes the year first. 31/2/2024 fits the pattern but
    // gives an invalid date, so callers can test both kinds of failure with isValid().
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace shell
