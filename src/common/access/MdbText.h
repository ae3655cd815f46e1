#pragma once
#include "common/access/AccessReader.h"

#include <QByteArray>
#include <QString>

// How the reading program turns what libmdb hands out into the one text form. libmdb is
// told to give Jet3 text as Latin-1 (MDB_JET3_CHARSET=ISO-8859-1), dates in kDateFormat
// and yes/no as "1"/"0"; everything here is plain text work, testable without a file.
namespace msaccess::jet {

inline constexpr char kDateFormat[] = "%Y-%m-%d %H:%M:%S";

// A Jet3 text or name: libmdb's UTF-8 of the Latin-1 reading, back to the file's bytes and
// read as Windows-1255 with the converter flushed, so a final letter is kept.
QString jet3Text(const QByteArray& libmdbUtf8);
// A name or a text of a file of the given kind (Jet4 text is UCS-2, which libmdb gives as UTF-8).
QString fileText(const QByteArray& libmdbUtf8, bool jet3);

// libmdb's text of a value in a column of that type (MDB_BOOL, MDB_TEXT, ...) in the text
// form; nullopt when the type has no text form or the text is not what libmdb writes.
Value cellValue(int columnType, bool jet3, const QByteArray& libmdbText);
// A date in kDateFormat: a date, a date with its time, or a time alone on Access's day 0.
Value dateValue(const QByteArray& text);

} // namespace msaccess::jet
