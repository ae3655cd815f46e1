/*
 * Reads an XML part strictly, token by token, and throws Unsure at whatever it does not take,
 * instead of guessing. The constructor checks the characters of the whole part and its
 * declaration; next() then moves through the elements and text, while attribute() and appendText()
 * read from the token it stopped at. Names, values and text are kept as views into the caller's
 * bytes, which must outlive the reader. The stack of open elements and the list of namespace
 * bindings shrink together: each element records how many bindings were there before it.
 */
#include "common/word/DocumentXml.h"

#include "common/Utf8.h"

#include <QByteArray>

#include <cstring>

namespace word::detail {

namespace {

// Declared noreturn so that a branch ending here need not give its variables a value, such as the
// length in checkCharacters or the digit in reference.
[[noreturn]] void unsure() { throw DocumentXml::Unsure{}; }

// Word's main namespace has two addresses, the transitional and the strict one; elements of either
// count as Word's own.
constexpr QByteArrayView kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QByteArrayView kWordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QByteArrayView kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// ASCII only: XML allows letters beyond it in names, but a part using them ends in unsure(). The
// colon is left to qnameColon.
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Null when the character is not there, also for an empty range.
const char* find(const char* p, const char* end, char c)
{
    return static_cast<const char*>(std::memchr(p, c, std::size_t(end - p)));
}

// After an attribute's name: the spaces, "=", the spaces and the quoted value, which is
// returned; p ends past its closing quote.
QByteArrayView attributeValue(const char*& p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    if (p >= end || *p != '=')
        unsure();
    ++p;
    while (p < end && isSpace(*p))
        ++p;
    if (p >= end || (*p != '"' && *p != '\''))
        unsure();
    // Only the same kind of quote closes the value, so the other kind may stand inside it.
    const char quote = *p++;
    const char* close = find(p, end, quote);
    if (!close)
        unsure();
    const QByteArrayView value(p, close - p);
    p = close + 1;
    return value;
}

// The characters of the whole part: UTF-8 of characters XML allows, else unsure.
void checkCharacters(const char* p, const char* end)
{
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t w;
            // Copied out because p need not be aligned for a 64-bit read. In the test below, a
            // byte under 0x20 borrows in the subtraction and sets its top bit: 0x41 gives 0x21,
            // but 0x0A gives 0xEA. A block with a tab or line end therefore goes on to the
            // single-byte path, which decides whether it is allowed.
            std::memcpy(&w, p, 8);
            // Eight bytes at once when all are ASCII of 0x20 or more.
            if ((w & 0x8080808080808080ull) == 0 && ((w - 0x2020202020202020ull) & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                unsure();
            ++p;
            continue;
        }
        int n;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            unsure();
        }
        // The lead byte and its n following bytes must all lie before the end.
        if (end - p <= n)
            unsure();
        for (int i = 1; i <= n; ++i) {
            const auto d = static_cast<unsigned char>(p[i]);
            if ((d & 0xC0) != 0x80)
                unsure();
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest character that needs each length, indexed by the number of following bytes.
        // A longer form than needed is refused: C0 AF would give 0x2F, which is below 0x80.
        static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            unsure();
        p += n + 1;
    }
}

// A qualified name: ASCII, at most one colon with a name on each side. Gives where the
// colon is (0 without one), or -1 when it is no name.
qsizetype qnameColon(QByteArrayView q)
{
    if (q.isEmpty() || !nameStart(q[0]))
        return -1;
    // Zero can stand for "no colon" because a name cannot begin with one. "w:p" gives 1 and "p"
    // gives 0; "w:" and "a:b:c" give -1.
    qsizetype colon = 0;
    for (qsizetype i = 1; i < q.size(); ++i) {
        if (q[i] == ':') {
            if (colon || i + 1 >= q.size() || !nameStart(q[i + 1]))
                return -1;
            colon = i;
        } else if (!nameChar(q[i])) {
            return -1;
        }
    }
    return colon;
}

QByteArrayView prefixOf(QByteArrayView q, qsizetype colon) { return colon ? q.first(colon) : QByteArrayView(); }
QByteArrayView localOf(QByteArrayView q, qsizetype colon) { return colon ? q.sliced(colon + 1) : q; }

// One reference after '&' (p points past it); the character it stands for, else unsure.
std::uint32_t reference(const char*& p, const char* end)
{
    // The semicolon is looked for in the next twelve bytes only. The longest plain form,
    // "#x10FFFF;", fits; one padded with many zeros is unsure.
    const char* semi = find(p, std::min(end, p + 12), ';');
    if (!semi)
        unsure();
    const QByteArrayView ent(p, semi - p);
    p = semi + 1;
    // These five names are the ones XML itself defines. A document type, which could define more,
    // is refused in next().
    if (ent == "lt")
        return '<';
    if (ent == "gt")
        return '>';
    if (ent == "amp")
        return '&';
    if (ent == "quot")
        return '"';
    if (ent == "apos")
        return '\'';
    if (ent.size() < 2 || ent[0] != '#')
        unsure();
    const bool hex = ent[1] == 'x';
    const QByteArrayView digits = ent.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        unsure();
    std::uint32_t cp = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            unsure();
        cp = cp * (hex ? 16 : 10) + std::uint32_t(d);
        // Checked after each digit, so the number stays far below the 32-bit limit however many
        // digits follow.
        if (cp > 0x10FFFF)
            unsure();
    }
    // The same characters that checkCharacters refuses have to be refused again here, since it saw
    // only the ASCII text of the reference.
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE
        || cp == 0xFFFF)
        unsure();
    return cp;
}

// Characters with their references checked and, when out is given, decoded; line ends as LF.
void decode(QByteArrayView raw, std::string* out)
{
    // CR LF and a lone CR both become one LF, so "a\r\nb" gives "a\nb". A CR written as a
    // reference, "&#13;", is appended as it is, because only raw line ends are converted.
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '&' && *stop != '\r')
            ++stop;
        if (out)
            out->append(p, std::size_t(stop - p));
        p = stop;
        if (p >= end)
            break;
        if (*p == '\r') {
            if (out)
                out->push_back('\n');
            ++p;
            if (p < end && *p == '\n')
                ++p;
            continue;
        }
        ++p;
        const std::uint32_t cp = reference(p, end);
        if (out)
            common::appendUtf8(char32_t(cp), *out);
    }
}

} // namespace

DocumentXml::DocumentXml(QByteArrayView bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size())
{
    // A UTF-8 byte order mark is no part of the XML and is passed over.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
    // Done for the whole part before anything else, so the later steps can compare bytes without
    // looking at the encoding again.
    checkCharacters(m_p, m_end);
    // The declaration, when there is one: version 1.0, then UTF-8 or no encoding, then
    // standalone yes or no, each once and in that order.
    if (m_end - m_p >= 6 && std::memcmp(m_p, "<?xml", 5) == 0 && isSpace(m_p[5])) {
        const char* p = m_p + 5;
        // The last item read: 0 none, 1 version, 2 encoding, 3 standalone. The encoding may be
        // left out, going from 1 to 3, but one that comes after standalone is unsure.
        int step = 0;
        for (;;) {
            const char* spaceStart = p;
            while (p < m_end && isSpace(*p))
                ++p;
            if (m_end - p >= 2 && p[0] == '?' && p[1] == '>') {
                if (step == 0)
                    unsure(); // a declaration without its version
                p += 2;
                break;
            }
            // Each item needs a space before it.
            if (p == spaceStart || p >= m_end)
                unsure();
            const char* k = p;
            while (p < m_end && nameChar(*p))
                ++p;
            const QByteArrayView key(k, p - k);
            const QByteArrayView value = attributeValue(p, m_end);
            // An encoding's name is read in any case; the version and standalone as written.
            const QByteArray encoding = value.toByteArray().toLower();
            if (step == 0 && key == "version" && value == "1.0")
                step = 1;
            else if (step == 1 && key == "encoding" && (encoding == "utf-8" || encoding == "utf8"))
                step = 2;
            else if (step >= 1 && step <= 2 && key == "standalone" && (value == "yes" || value == "no"))
                step = 3;
            else
                unsure();
        }
        m_p = p;
    }
}

// Gives the index of the binding in force for a prefix, or -1 for no namespace; "xml" also gives
// -1, as it needs no declaration. The search runs from the end because an inner declaration hides
// an outer one. The last prefix found is remembered, and whoever changes m_bindings must clear
// m_cached, or the index could point at the wrong entry.
int DocumentXml::resolve(QByteArrayView prefix) const
{
    if (m_cached && prefix == m_cachedPrefix)
        return m_cachedBinding;
    for (int i = int(m_bindings.size()) - 1; i >= 0; --i)
        if (m_bindings[i].prefix == prefix) {
            m_cached = true;
            m_cachedPrefix = prefix;
            // An empty address is xmlns="", which takes the default namespace away again.
            m_cachedBinding = m_bindings[i].uri.isEmpty() ? -1 : i;
            return m_cachedBinding;
        }
    if (prefix.isEmpty() || prefix == "xml")
        return -1;
    unsure();
}

// Takes the list back to the size it had before the closing element's own declarations.
void DocumentXml::dropBindings(int size)
{
    if (int(m_bindings.size()) != size) {
        m_bindings.resize(size);
        m_cached = false;
    }
}

// Comments and processing instructions are skipped without a token, so one run of text can arrive
// in pieces: "a<!--x-->b" gives two Text tokens. After Done, further calls give Done again.
DocumentXml::Token DocumentXml::next()
{
    // The second half of a self-closing element: "<w:t/>" gives Start on one call and End on the
    // next, with m_name still set from the start. It stays on the stack in between, so its
    // attributes can be read as for any other element.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        const Open o = m_open.back();
        m_open.pop_back();
        dropBindings(o.bindings);
        m_inWord = o.word;
        return Token::End;
    }
    while (m_p < m_end) {
        if (*m_p != '<') {
            const char* lt = find(m_p, m_end, '<');
            const char* stop = lt ? lt : m_end;
            const QByteArrayView raw(m_p, stop - m_p);
            m_p = stop;
            // Outside the root only white space may stand.
            if (m_open.empty()) {
                for (const char c : raw)
                    if (!isSpace(c))
                        unsure();
                continue;
            }
            // XML does not allow "]]>" in plain text.
            for (const char* b = find(raw.data(), stop, ']'); b; b = find(b + 1, stop, ']'))
                if (stop - b >= 3 && b[1] == ']' && b[2] == '>')
                    unsure();
            // Only checks the references, so that bad ones are found even in text the caller never
            // asks for.
            decode(raw, nullptr);
            m_text = raw;
            m_cdata = false;
            return Token::Text;
        }
        const qsizetype left = m_end - m_p;
        if (left >= 2 && m_p[1] == '/')
            return endTag();
        if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
            const QByteArrayView rest(m_p + 4, left - 4);
            // The first "--" must be the one that closes: "<!-- a -- b -->" is unsure.
            const qsizetype e = rest.indexOf("--");
            if (e < 0 || e + 2 >= rest.size() || rest[e + 2] != '>')
                unsure();
            m_p = rest.data() + e + 3;
            continue;
        }
        if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
            if (m_open.empty())
                unsure();
            const QByteArrayView rest(m_p + 9, left - 9);
            const qsizetype e = rest.indexOf("]]>");
            if (e < 0)
                unsure();
            // References mean nothing in CDATA, so there is nothing to check; m_cdata tells
            // appendText not to decode.
            m_text = rest.first(e);
            m_cdata = true;
            m_p = rest.data() + e + 3;
            return Token::Text;
        }
        if (left >= 2 && m_p[1] == '!')
            unsure(); // a document type, or what is not XML
        if (left >= 2 && m_p[1] == '?') {
            const QByteArrayView rest(m_p + 2, left - 2);
            qsizetype n = 0;
            while (n < rest.size() && nameChar(rest[n]))
                ++n;
            // The target must end at a space or at "?>", and "xml" in any case is refused: a
            // declaration belongs only at the very start.
            const QByteArrayView target = rest.first(n);
            if (n == 0 || !nameStart(rest[0]) || QByteArray(target.data(), target.size()).toLower() == "xml"
                || (n < rest.size() && !isSpace(rest[n]) && rest.sliced(n).first(std::min<qsizetype>(2, rest.size() - n)) != "?>"))
                unsure();
            const qsizetype e = rest.indexOf("?>");
            if (e < 0)
                unsure();
            m_p = rest.data() + e + 2;
            continue;
        }
        return startTag();
    }
    if (!m_open.empty() || !m_rootSeen)
        unsure(); // the part ends inside an element, or has none
    return Token::Done;
}

DocumentXml::Token DocumentXml::startTag()
{
    if (m_open.empty() && m_rootSeen)
        unsure(); // a second root
    const char* p = m_p + 1;
    const char* n = p;
    while (p < m_end && !isSpace(*p) && *p != '/' && *p != '>')
        ++p;
    const QByteArrayView qname(n, p - n);
    const qsizetype colon = qnameColon(qname);
    if (colon < 0)
        unsure();
    m_attrs.clear();
    // Stored with the element and given to dropBindings when it ends.
    const int before = int(m_bindings.size());
    bool selfClosing = false;
    for (;;) {
        const char* spaceStart = p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            unsure();
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= m_end || p[1] != '>')
                unsure();
            p += 2;
            selfClosing = true;
            break;
        }
        if (p == spaceStart)
            unsure(); // attributes are apart
        const char* a = p;
        while (p < m_end && !isSpace(*p) && *p != '=' && *p != '>' && *p != '/')
            ++p;
        const QByteArrayView aname(a, p - a);
        const qsizetype acolon = qnameColon(aname);
        if (acolon < 0)
            unsure();
        const QByteArrayView value = attributeValue(p, m_end);
        if (find(value.data(), value.data() + value.size(), '<'))
            unsure();
        decode(value, nullptr);
        const Attr attr{prefixOf(aname, acolon), localOf(aname, acolon), value};
        // Two attributes with prefixes and the same local name are refused even when the prefixes
        // differ, as both could stand for one namespace: "r:id" beside "w:id" is unsure, "id"
        // beside "w:id" is not.
        for (const Attr& other : m_attrs)
            if (other.local == attr.local && other.prefix.isEmpty() == attr.prefix.isEmpty()
                && (other.prefix == attr.prefix || !attr.prefix.isEmpty()))
                unsure(); // the same attribute twice, or perhaps so through its namespace
        m_attrs.push_back(attr);
        const bool isDefault = aname == "xmlns";
        if (isDefault || attr.prefix == "xmlns") {
            const QByteArrayView prefix = isDefault ? QByteArrayView() : attr.local;
            // A declared namespace is taken only when it is plain text, not a reserved prefix.
            if (value.contains('&') || value.contains('\r') || value.contains('\n') || value.contains('\t')
                || prefix == "xml" || prefix == "xmlns" || (!isDefault && value.isEmpty()) || value == kXmlNamespace)
                unsure();
            // Whether this is Word's namespace is settled once here, so that each element only
            // copies the flag.
            m_bindings.push_back({prefix, value, value == kWordMain || value == kWordStrict});
            m_cached = false;
        }
    }
    const QByteArrayView prefix = prefixOf(qname, colon);
    if (prefix == "xmlns" || prefix == "xml")
        unsure();
    // Resolved only after all attributes are read, because an element may declare its own prefix:
    // <w:p xmlns:w="...">. The prefixes of the attributes wait for the same reason.
    const int own = resolve(prefix);
    m_open.push_back({qname, before, own >= 0 && m_bindings[own].word});
    m_rootSeen = true;
    m_p = p;
    m_inWord = m_open.back().word;
    for (const Attr& a : m_attrs)
        if (!a.prefix.isEmpty() && a.prefix != "xmlns")
            (void)resolve(a.prefix); // an undeclared one is an error
    m_name = localOf(qname, colon);
    m_pendingEnd = selfClosing;
    return Token::Start;
}

DocumentXml::Token DocumentXml::endTag()
{
    const char* p = m_p + 2;
    const char* n = p;
    while (p < m_end && !isSpace(*p) && *p != '>')
        ++p;
    const QByteArrayView qname(n, p - n);
    while (p < m_end && isSpace(*p))
        ++p;
    // The name must match the start tag byte for byte, prefix included, even if another prefix
    // stands for the same namespace.
    if (p >= m_end || *p != '>' || m_open.empty() || m_open.back().qname != qname)
        unsure();
    m_p = p + 1;
    const Open o = m_open.back();
    m_open.pop_back();
    dropBindings(o.bindings);
    m_name = localOf(qname, qnameColon(qname));
    // Taken from the closed element, not its parent, so that an End token answers for the same
    // element as its Start.
    m_inWord = o.word;
    return Token::End;
}

// Call it after Start and before the next next(): m_attrs belongs to the last start tag, while the
// element's namespace is read from the top of the stack. An attribute matches when it is in the
// element's own namespace, compared by address and not by prefix: for <w:jc w:val="center"/>,
// "val" gives "center", and an unprefixed val is passed over. When nothing matches, value is left
// as it was.
bool DocumentXml::attribute(QByteArrayView wanted, std::string* value) const
{
    const QByteArrayView qname = m_open.back().qname;
    const int own = resolve(prefixOf(qname, qnameColon(qname)));
    for (const Attr& a : m_attrs) {
        if (a.local != wanted)
            continue;
        const QByteArrayView prefix = a.prefix;
        // An attribute without a prefix is in no namespace.
        const bool same = own < 0 ? prefix.isEmpty()
                                  : !prefix.isEmpty() && prefix != "xmlns" && resolve(prefix) >= 0
                && m_bindings[resolve(prefix)].uri == m_bindings[own].uri;
        if (same) {
            value->clear();
            decode(a.value, value);
            return true;
        }
    }
    return false;
}

// Adds to out without clearing it, so a caller can join the pieces of a run of text. "&amp;"
// becomes "&" in plain text but stays as written in CDATA.
void DocumentXml::appendText(std::string* out) const
{
    if (!m_cdata) {
        decode(m_text, out);
        return;
    }
    // Line ends are read as LF in CDATA too.
    const char* p = m_text.data();
    const char* end = p + m_text.size();
    while (p < end) {
        const char* cr = find(p, end, '\r');
        if (!cr) {
            out->append(p, std::size_t(end - p));
            break;
        }
        out->append(p, std::size_t(cr - p));
        out->push_back('\n');
        p = cr + 1;
        if (p < end && *p == '\n')
            ++p;
    }
}

} // namespace word::detail
