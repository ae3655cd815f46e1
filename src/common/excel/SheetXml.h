#pragma once
// A small pull reader for the worksheet part, the one part that can be large: it walks the
// UTF-8 bytes once, gives elements by their local name and text with the XML entities
// decoded, and allows no document type (so no entity of the file's own can grow). Every
// step moves forward through the bytes; anything it cannot read is "damaged".
#include <QByteArray>
#include <QByteArrayView>

#include <string>

namespace excel::detail {

class SheetXml {
public:
    enum class Token { Start, End, Text, Done };

    explicit SheetXml(QByteArrayView bytes);
    // Throws excel::Error (damaged) on what is not XML.
    Token next();
    // Of the last Start or End: the name without its prefix.
    QByteArrayView name() const { return m_name; }
    bool selfClosing() const { return m_selfClosing; }
    // Of the last Start: an attribute's value, entities decoded; empty when it is not there.
    bool attribute(QByteArrayView localName, std::string* value) const;
    // Of the last Text: its characters, entities decoded (CDATA as it is).
    const std::string& text() const { return m_text; }
    // Skips to the end of the element just started.
    void skipElement();

private:
    void decode(QByteArrayView raw, std::string* out) const;
    const char* m_p;
    const char* m_end;
    QByteArrayView m_name;
    QByteArrayView m_attrs;
    bool m_selfClosing = false;
    std::string m_text;
};

} // namespace excel::detail
