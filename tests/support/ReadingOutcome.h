#pragma once
// What a reading of a document's main part gives, as text to compare: every table, row and
// cell with its paragraphs, "unsure" where the reader gave up, or the error's words.
#include "common/word/Model.h"
#include "common/word/Word.h"

#include <QByteArray>
#include <QString>

inline QString readingOutcome(const QByteArray& xml, word::detail::XmlReading reading)
{
    try {
        const auto d = word::detail::readDocumentXml(xml, reading);
        if (!d)
            return QStringLiteral("unsure");
        QString s;
        for (const auto& t : d->tables) {
            s += "[table " + QString::number(t->columns) + "]";
            for (const auto& r : t->rows) {
                s += "\n";
                for (const auto& c : r.cells) {
                    s += c.continued ? "{+" : "{";
                    for (const auto& p : c.paragraphs)
                        s += "<" + p.text() + ">";
                    s += "}";
                }
            }
        }
        return s;
    } catch (const word::Error& e) {
        return "error: " + e.description();
    }
}
