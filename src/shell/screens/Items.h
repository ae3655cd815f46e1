#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The comma-delimited items of config.txt, params.txt and the banner link files.
namespace shell {

// Reads up to count items: an item ends at a comma or a line break, blanks before it are
// skipped, and an item that begins with a double quote runs to the closing quote (a
// doubled quote inside stands for one) and may hold commas. Fewer items come back when the
// text ends first.
QStringList readItems(const QString& text, int count);

// The form of a value that reads back whole: quoted, inner quotes doubled, only when it
// holds a comma or a line break or begins with a double quote or a blank.
QString writeItem(const QString& value);

// A file's text: UTF-8 (a leading byte-order mark dropped), or Windows-1255 when the
// bytes are not valid UTF-8.
QString decodeText(const QByteArray& bytes);

// Dates in config.txt: d/m/yyyy, read with one- or two-digit day and month.
QString dateText(const QDate& date);
QDate readDate(const QString& text);

} // namespace shell
