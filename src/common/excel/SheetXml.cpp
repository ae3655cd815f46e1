/*
 * Splits XML bytes into tokens in one forward pass. Each next() moves m_p past a token and leaves
 * its details in m_name, m_attrs, m_selfClosing and m_text, which the caller must use before a
 * later call overwrites them. Names and attributes are views into the bytes given to the
 * constructor, so those bytes must outlive the reader. Attribute values are decoded only when
 * asked for, and skipElement() runs on next() until the current element closes.
 */
#include "common/excel/SheetXml.h"

#include "common/Utf8.h"

#include "common/excel/SheetData.h"

#include <cstring>

namespace excel::detail {

namespace {

[[noreturn]] void damaged() { fail(Error::Kind::Damaged); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArrayView localName(QByteArrayView qname)
{
    const qsizetype colon = qname.lastIndexOf(':');
    return colon < 0 ? qname : qname.sliced(colon + 1);
}

} // namespace

SheetXml::SheetXml(QByteArrayView bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size())
{
    // A UTF-8 byte order mark is stepped over; otherwise it would come out as a Text token ahead
    // of the first tag.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
}

void SheetXml::decode(QByteArrayView raw, std::string* out) const
{
    out->clear();
    // Enough for the whole result, since a reference always takes more bytes than the character it
    // stands for.
    out->reserve(std::size_t(raw.size()));
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(end - p)));
        if (!amp) {
            out->append(p, std::size_t(end - p));
            break;
        }
        out->append(p, std::size_t(amp - p));
        // A reference must end within 12 bytes, counting the & and the semicolon, so a bare & does
        // not set off a search through all the text after it. The highest code point in hex,
        // &#x10FFFF; takes 10.
        const char* semi = static_cast<const char*>(std::memchr(amp, ';', std::size_t(std::min<qsizetype>(end - amp, 12))));
        if (!semi)
            damaged();
        const QByteArrayView ent(amp + 1, semi - amp - 1);
        if (ent == "lt")
            out->push_back('<');
        else if (ent == "gt")
            out->push_back('>');
        else if (ent == "amp")
            out->push_back('&');
        else if (ent == "quot")
            out->push_back('"');
        else if (ent == "apos")
            out->push_back('\'');
        else if (ent.size() >= 2 && ent[0] == '#') {
            // &#65; and &#x41; both give A. Only a small x marks hex.
            const bool hex = ent[1] == 'x';
            bool ok = false;
            const std::uint32_t cp = ent.sliced(hex ? 2 : 1).toByteArray().toUInt(&ok, hex ? 16 : 10);
            if (!ok)
                damaged();
            // Zero, surrogate halves and numbers past the last code point are no characters in
            // XML.
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                damaged();
            common::appendUtf8(char32_t(cp), *out);
        } else {
            // No document type is accepted, so no names beyond the five above can have been
            // defined.
            damaged();
        }
        p = semi + 1;
    }
}

SheetXml::Token SheetXml::next()
{
    while (m_p < m_end) {
        // Text runs to the next tag, comment or CDATA section. A comment in the middle of a text
        // splits it into two Text tokens, which the caller has to join.
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', std::size_t(m_end - m_p)));
            const char* stop = lt ? lt : m_end;
            decode(QByteArrayView(m_p, stop - m_p), &m_text);
            m_p = stop;
            return Token::Text;
        }
        const qsizetype left = m_end - m_p;
        if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
            const QByteArrayView rest(m_p + 4, left - 4);
            const qsizetype e = rest.indexOf("-->");
            if (e < 0)
                damaged();
            m_p = rest.data() + e + 3;
            continue;
        }
        if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
            const QByteArrayView rest(m_p + 9, left - 9);
            const qsizetype e = rest.indexOf("]]>");
            if (e < 0)
                damaged();
            m_text.assign(rest.data(), std::size_t(e));
            m_p = rest.data() + e + 3;
            return Token::Text;
        }
        // Must follow the comment and CDATA tests, as both of those begin with the same two
        // characters.
        if (left >= 2 && m_p[1] == '!')
            damaged(); // a document type, or what is not XML
        if (left >= 2 && m_p[1] == '?') {
            const QByteArrayView rest(m_p + 2, left - 2);
            const qsizetype e = rest.indexOf("?>");
            if (e < 0)
                damaged();
            m_p = rest.data() + e + 2;
            continue;
        }
        // A tag: find its '>' outside quoted values.
        const char* q = m_p + 1;
        // Holds the mark that opened the value, so an apostrophe inside double quotes does not
        // close it.
        char quote = 0;
        while (q < m_end && (quote || *q != '>')) {
            if (quote) {
                if (*q == quote)
                    quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            }
            ++q;
        }
        if (q >= m_end)
            damaged();
        const char* b = m_p + 1;
        const char* e = q;
        m_p = q + 1;
        if (b < e && *b == '/') {
            ++b;
            while (e > b && isSpace(e[-1]))
                --e;
            m_name = localName(QByteArrayView(b, e - b));
            m_attrs = {};
            m_selfClosing = false;
            return Token::End;
        }
        // A self-closing element gives this one Start and no End, so a caller that waits for its
        // End must ask selfClosing() first.
        m_selfClosing = e > b && e[-1] == '/';
        if (m_selfClosing)
            --e;
        const char* n = b;
        while (n < e && !isSpace(*n))
            ++n;
        if (n == b)
            damaged();
        m_name = localName(QByteArrayView(b, n - b));
        m_attrs = QByteArrayView(n, e - n);
        return Token::Start;
    }
    return Token::Done;
}

bool SheetXml::attribute(QByteArrayView wanted, std::string* value) const
{
    // Each call scans from the first attribute, so they can be asked for in any order. When the
    // result is false, value keeps what it held before.
    const char* p = m_attrs.data();
    const char* end = p + m_attrs.size();
    while (p < end) {
        while (p < end && isSpace(*p))
            ++p;
        const char* nameStart = p;
        while (p < end && *p != '=' && !isSpace(*p))
            ++p;
        const QByteArrayView name(nameStart, p - nameStart);
        while (p < end && (isSpace(*p) || *p == '='))
            ++p;
        // Ends the search as not found, at the end of the tag or at a name with no quoted value.
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char* v = p;
        while (p < end && *p != quote)
            ++p;
        if (p >= end)
            damaged();
        const QByteArrayView raw(v, p - v);
        ++p;
        // "r" of the main namespace; a prefixed one (x:r) is another attribute.
        if (name == wanted) {
            decode(raw, value);
            return true;
        }
    }
    return false;
}

void SheetXml::skipElement()
{
    // Relies on the Start being the last token read. A self-closing element has no End, and
    // reading on would swallow what follows it.
    if (m_selfClosing)
        return;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case Token::Start:
            // Children are counted by depth, not by name: one nested element takes it to 2, its
            // End back to 1, and the End of the outer one to 0.
            if (!m_selfClosing)
                ++depth;
            break;
        case Token::End: --depth; break;
        case Token::Text: break;
        // The bytes ran out with the element still open. next() would go on returning Done, so
        // without this throw the loop would not end.
        case Token::Done: damaged();
        }
    }
}

} // namespace excel::detail
