// The .docx of a document: WordprocessingML in a zip. No run names a font or a size: the
// document's default style carries them (a Hebrew-capable complex-script font, right to
// left), and runs carry only outline, colour and bold.
#include "common/word/Model.h"
#include "common/Utf8.h"
#include "common/Zip.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace word::detail {

namespace {

const char* const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Page geometry in twips: A4 with Word's classic margins.
constexpr int pageShort = 11906, pageLong = 16838;
constexpr int marginTop = 1440, marginSide = 1800;
// A DL envelope (110 x 220 mm), printed across.
constexpr int envelopeWidth = 12474, envelopeHeight = 6237;

// Writes XML straight into UTF-8 bytes, as QXmlStreamWriter would without auto-formatting
// (the same bytes), without its per-call device writes and string conversions.
class XmlOut {
public:
    // With a sink, the text is handed to it each time an element ends past a few hundred
    // kilobytes, so a long document is never held whole.
    explicit XmlOut(std::string* out, common::zip::Deflater* sink = nullptr) : m_out(*out), m_sink(sink) {}

    void writeStartDocument() { m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"; }
    void writeEndDocument()
    {
        while (!m_open.empty())
            writeEndElement();
        m_out += '\n';
        drain(0);
    }
    void writeStartElement(std::string_view name)
    {
        closeStart();
        m_out += '<';
        m_out += name;
        m_open.push_back(name);
        m_inStart = true;
    }
    void writeEmptyElement(std::string_view name)
    {
        closeStart();
        m_out += '<';
        m_out += name;
        m_inStart = true;
        m_empty = true;
    }
    void writeEndElement()
    {
        const std::string_view name = m_open.back();
        m_open.pop_back();
        if (m_inStart && !m_empty) {
            m_out += "/>";
            m_inStart = false;
            return;
        }
        closeStart();
        m_out += "</";
        m_out += name;
        m_out += '>';
        drain(kDrainAt);
    }
    void writeAttribute(std::string_view name, std::string_view value)
    {
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        m_out += value; // the writer's own attribute values need no escaping
        m_out += '"';
    }
    void writeAttribute(std::string_view name, int value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out += ' ';
        m_out += name;
        m_out += "=\"";
        m_out.append(digits, size_t(end - digits));
        m_out += '"';
    }
    // Hands the text to the sink once it has grown past a few hundred kilobytes.
    void drainIfLong() { drain(kDrainAt); }
    // Markup made by another XmlOut, or balanced markup of the caller's, as the next content.
    void writeRaw(std::string_view fragment)
    {
        closeStart();
        m_out += fragment;
    }
    // Characters that need no escaping, none outside the basic plane, as text at once.
    void writePlainText(const QChar* chars, qsizetype n)
    {
        closeStart();
        const size_t at = m_out.size();
        m_out.resize(at + 3 * size_t(n));
        char* o = m_out.data() + at;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
        m_out.resize(size_t(o - m_out.data()));
    }
    void writeNamespace(const char* uri, const char* prefix)
    {
        m_out += " xmlns:";
        m_out += prefix;
        m_out += "=\"";
        m_out += uri;
        m_out += '"';
    }
    // A character XML can hold (the caller has dropped the others), as text.
    void writeCharacter(char32_t c)
    {
        closeStart();
        switch (c) {
        case '<': m_out += "&lt;"; break;
        case '>': m_out += "&gt;"; break;
        case '&': m_out += "&amp;"; break;
        case '"': m_out += "&quot;"; break;
        default: common::appendUtf8(c, m_out);
        }
    }

private:
    static constexpr size_t kDrainAt = 256 * 1024;
    void drain(size_t atLeast)
    {
        if (!m_sink || m_out.size() < atLeast || m_out.empty())
            return;
        m_sink->write(m_out.data(), m_out.size());
        m_out.clear();
    }
    void closeStart()
    {
        if (!m_inStart)
            return;
        m_out += m_empty ? "/>" : ">";
        m_inStart = false;
        m_empty = false;
    }

    std::string& m_out;
    common::zip::Deflater* m_sink;
    std::vector<std::string_view> m_open;
    bool m_inStart = false;
    bool m_empty = false;
};

// Characters that XML 1.0 can hold, apart from the ones the writer turns into markup.
bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

struct Hex {
    char text[8];
};
Hex colourHex(long wordColour)
{
    // Word's number holds blue, green, red from the high byte down.
    static const char digits[] = "0123456789ABCDEF";
    const int rgb[3] = {int(wordColour & 0xFF), int((wordColour >> 8) & 0xFF), int((wordColour >> 16) & 0xFF)};
    Hex h{};
    for (int i = 0; i < 3; ++i) {
        h.text[2 * i] = digits[rgb[i] >> 4];
        h.text[2 * i + 1] = digits[rgb[i] & 0xF];
    }
    return h;
}

// What the width estimates ask of a character, looked up once for the common ones.
enum : quint8 { kSpace = 1, kPunct = 2, kUpper = 4 };
quint8 charClass(QChar ch)
{
    static const auto table = [] {
        std::array<quint8, 0x800> t{};
        for (char16_t u = 0; u < t.size(); ++u) {
            const QChar q(u);
            t[u] = quint8((q.isSpace() ? kSpace : 0) | (q.isPunct() ? kPunct : 0) | (q.isUpper() ? kUpper : 0));
        }
        return t;
    }();
    if (ch.unicode() < table.size())
        return table[ch.unicode()];
    return quint8((ch.isSpace() ? kSpace : 0) | (ch.isPunct() ? kPunct : 0) | (ch.isUpper() ? kUpper : 0));
}

// In a right-to-left paragraph Word reads "left" and "right" from the paragraph's start,
// so its "right" (the start of a Hebrew line) is written "left", and the other way round.
const char* jcValue(int alignment)
{
    switch (alignment) {
    case wdAlignParagraphCenter:
        return "center";
    case wdAlignParagraphRight:
        return "left";
    case 3:
        return "both";
    default:
        return "right";
    }
}

class Writer {
public:
    Writer(std::string* out, common::zip::Deflater* sink) : x(out, sink) {}

    static void runProperties(XmlOut& x, const CharFormat& f)
    {
        if (!f.bold && !f.outline && f.color == wdColorAutomatic)
            return;
        x.writeStartElement("w:rPr");
        if (f.bold) {
            x.writeEmptyElement("w:b");
            x.writeEmptyElement("w:bCs");
        }
        if (f.outline)
            x.writeEmptyElement("w:outline");
        if (f.color != wdColorAutomatic) {
            x.writeEmptyElement("w:color");
            x.writeAttribute("w:val", colourHex(f.color).text);
        }
        x.writeEndElement();
    }

    // The markup of a format, made once per document and format.
    static quint64 formatKey(const CharFormat& f)
    {
        return quint64(quint32(f.color)) | (quint64(f.bold) << 33) | (quint64(f.outline) << 34);
    }
    const std::string& runPropertiesText(const CharFormat& f)
    {
        auto [it, added] = m_runProperties.try_emplace(formatKey(f));
        if (added) {
            XmlOut o(&it->second);
            runProperties(o, f);
        }
        return it->second;
    }
    void runProperties(const CharFormat& f)
    {
        const std::string& text = runPropertiesText(f);
        if (!text.empty())
            x.writeRaw(text);
    }
    // A paragraph's properties outside a frame, made once per kind.
    const std::string& paragraphPropertiesText(const Paragraph& p, bool keepNext)
    {
        const quint64 key = formatKey(p.mark) ^ (quint64(keepNext) << 35) ^ (quint64(quint8(p.alignment)) << 40);
        auto [it, added] = m_paragraphProperties.try_emplace(key);
        if (added) {
            XmlOut o(&it->second);
            o.writeStartElement("w:pPr");
            if (keepNext)
                o.writeEmptyElement("w:keepNext");
            o.writeEmptyElement("w:bidi");
            if (p.alignment >= 0) {
                o.writeEmptyElement("w:jc");
                o.writeAttribute("w:val", jcValue(p.alignment));
            }
            runProperties(o, p.mark);
            o.writeEndElement();
        }
        return it->second;
    }

    // One run's text: tab and line break become their elements, characters XML cannot
    // hold are dropped.
    // Whether a run's text goes out as it is: no tab or break, nothing to escape or drop.
    static bool plainRun(const QString& text)
    {
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == '"' || (c >= 0xD800 && c <= 0xDFFF) || c > 0xFFFD)
                return false;
        }
        return !text.isEmpty();
    }

    void runText(const QString& text, const CharFormat& f)
    {
        // The markup of the general way below, written whole.
        if (plainRun(text)) {
            x.writeRaw("<w:r>");
            x.writeRaw(runPropertiesText(f));
            x.writeRaw("<w:t xml:space=\"preserve\">");
            x.writePlainText(text.constData(), text.size());
            x.writeRaw("</w:t></w:r>");
            return;
        }
        x.writeStartElement("w:r");
        runProperties(f);
        bool inText = false;
        const QChar* chars = text.constData();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = chars[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < n && chars[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
                ++i;
            }
            else if (QChar::isSurrogate(c))
                continue; // half a pair: nothing XML can hold
            if (c == 9 || c == 11) {
                if (inText)
                    x.writeEndElement();
                inText = false;
                x.writeEmptyElement(c == 9 ? "w:tab" : "w:br");
            } else if (c >= 0x20 && xmlChar(c)) {
                if (!inText) {
                    x.writeStartElement("w:t");
                    x.writeAttribute("xml:space", "preserve");
                    inText = true;
                }
                x.writeCharacter(c);
            }
        }
        if (inText)
            x.writeEndElement();
        x.writeEndElement();
    }

    void paragraph(const Paragraph& p, const char* framePr = nullptr, bool keepNext = false)
    {
        if (!framePr) {
            // Its properties are never empty, so its start tag is closed at once.
            x.writeRaw("<w:p>");
            x.writeRaw(paragraphPropertiesText(p, keepNext));
            for (const auto& r : p.runs)
                runText(r.text, r.format);
            x.writeRaw("</w:p>");
            x.drainIfLong();
            return;
        }
        x.writeStartElement("w:p");
        x.writeStartElement("w:pPr");
        if (keepNext)
            x.writeEmptyElement("w:keepNext");
        frame(framePr);
        x.writeEmptyElement("w:bidi");
        if (p.alignment >= 0) {
            x.writeEmptyElement("w:jc");
            x.writeAttribute("w:val", jcValue(p.alignment));
        }
        runProperties(p.mark);
        x.writeEndElement(); // pPr
        for (const auto& r : p.runs)
            runText(r.text, r.format);
        x.writeEndElement();
    }

    void frame(const char* which)
    {
        x.writeEmptyElement("w:framePr");
        if (std::strcmp(which, "return") == 0) {
            x.writeAttribute("w:w", "4536");
            x.writeAttribute("w:hSpace", "180");
            x.writeAttribute("w:wrap", "auto");
            x.writeAttribute("w:hAnchor", "margin");
            x.writeAttribute("w:xAlign", "right");
            x.writeAttribute("w:vAnchor", "margin");
            x.writeAttribute("w:y", "1");
        } else {
            x.writeAttribute("w:w", "5670");
            x.writeAttribute("w:hSpace", "180");
            x.writeAttribute("w:wrap", "auto");
            x.writeAttribute("w:hAnchor", "page");
            x.writeAttribute("w:xAlign", "center");
            x.writeAttribute("w:vAnchor", "page");
            x.writeAttribute("w:y", "2835");
        }
    }

    static int estimateWidth(const CellData& c)
    {
        // Width of the longest line at the default 12 points, in twips, with the cell's
        // margins: near enough for a column fitted to its contents.
        int widest = 0;
        for (const auto& p : c.paragraphs) {
            int line = 0;
            for (const auto& r : p.runs) {
                for (const QChar ch : r.text) {
                    if (ch.unicode() == 11) {
                        widest = std::max(widest, line);
                        line = 0;
                        continue;
                    }
                    const quint8 k = charClass(ch);
                    int w = k & (kSpace | kPunct) ? 70 : (k & kUpper ? 160 : 125);
                    if (r.format.bold)
                        w += w / 10;
                    line += w;
                }
            }
            widest = std::max(widest, line);
        }
        return widest + 2 * 108 + 60;
    }

    // The width of the cell's longest word, with the cell's margins: narrower, the word
    // itself would break (a phone number, a head count).
    static int widestWord(const CellData& c)
    {
        int widest = 0;
        for (const auto& p : c.paragraphs) {
            for (const auto& r : p.runs) {
                int word = 0;
                for (const QChar ch : r.text) {
                    const quint8 k = charClass(ch);
                    if (k & kSpace || ch.unicode() == 11) {
                        widest = std::max(widest, word);
                        word = 0;
                        continue;
                    }
                    int w = k & kPunct ? 70 : (k & kUpper ? 160 : 125);
                    if (r.format.bold)
                        w += w / 10;
                    word += w;
                }
                widest = std::max(widest, word);
            }
        }
        return widest == 0 ? 0 : widest + 2 * 108 + 60;
    }

    // No column narrower than its longest word while the page has room: the room comes
    // from the columns wider than their own longest words, in proportion to what each
    // can spare. Columns already wide enough keep their widths.
    static void keepWordsWhole(std::vector<int>& widths, const std::vector<int>& words, int textWidth)
    {
        std::vector<int> need(widths.size());
        int deficit = 0, spare = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            need[c] = std::min(words[c], textWidth);
            if (widths[c] < need[c])
                deficit += need[c] - widths[c];
            else
                spare += widths[c] - need[c];
        }
        if (deficit == 0 || spare == 0)
            return;
        const int given = std::min(deficit, spare);
        int taken = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            if (widths[c] > need[c]) {
                const int t = int(qint64(widths[c] - need[c]) * given / spare);
                widths[c] -= t;
                taken += t;
            }
        }
        // What was taken goes to the narrow columns, in proportion to what each lacks.
        int handed = 0;
        size_t last = widths.size();
        for (size_t c = 0; c < widths.size(); ++c) {
            if (widths[c] < need[c]) {
                const int g = int(qint64(need[c] - widths[c]) * taken / deficit);
                widths[c] += g;
                handed += g;
                last = c;
            }
        }
        if (last < widths.size())
            widths[last] += taken - handed;
    }

    // A fitted column as wide as a long text would push the table off the paper: the other
    // columns give up room first, down to a narrow minimum, and then the fitted ones wrap.
    static void keepOnThePage(std::vector<int>& widths, const std::set<int>& fitted, int textWidth)
    {
        const int n = int(widths.size());
        auto total = [&] {
            int s = 0;
            for (int w : widths)
                s += w;
            return s;
        };
        if (total() <= textWidth)
            return;
        const int minWidth = std::min(567, textWidth / n);
        int fittedWidth = 0;
        for (int col : fitted)
            fittedWidth += widths[size_t(col - 1)];
        const int others = n - int(fitted.size());
        if (others > 0) {
            const int share = std::max(minWidth, (textWidth - fittedWidth) / others);
            for (int c = 1; c <= n; ++c)
                if (!fitted.count(c))
                    widths[size_t(c - 1)] = std::min(widths[size_t(c - 1)], share);
        }
        const int excess = total() - textWidth;
        if (excess <= 0 || fittedWidth <= 0)
            return;
        // What is left is taken from the fitted columns in proportion to their widths.
        const int room = fittedWidth - excess;
        for (int col : fitted) {
            int& w = widths[size_t(col - 1)];
            w = std::max(minWidth, int(qint64(w) * room / fittedWidth));
        }
    }

    void table(const TableData& t, int textWidth)
    {
        std::vector<int> widths(size_t(t.columns), textWidth / std::max(1, t.columns));
        for (int col : t.autofit) {
            int w = 300;
            for (const auto& r : t.rows)
                if (col - 1 < int(r.cells.size()))
                    w = std::max(w, estimateWidth(r.cells[size_t(col - 1)]));
            widths[size_t(col - 1)] = std::min(w, textWidth);
        }
        keepOnThePage(widths, t.autofit, textWidth);
        std::vector<int> words(widths.size(), 0);
        for (const auto& r : t.rows)
            for (size_t c = 0; c < r.cells.size() && c < words.size(); ++c)
                words[c] = std::max(words[c], widestWord(r.cells[c]));
        keepWordsWhole(widths, words, textWidth);
        int total = 0;
        for (int w : widths)
            total += w;

        x.writeStartElement("w:tbl");
        x.writeStartElement("w:tblPr");
        // Column 1 at the left, said outright: LibreOffice would otherwise lay a table out
        // right to left after its paragraphs.
        x.writeEmptyElement("w:bidiVisual");
        x.writeAttribute("w:val", "0");
        x.writeEmptyElement("w:tblW");
        x.writeAttribute("w:w", total);
        x.writeAttribute("w:type", "dxa");
        // What every table writes alike, made once.
        static const std::string borders = [] {
            std::string text;
            XmlOut o(&text);
            o.writeStartElement("w:tblBorders");
            for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
                o.writeEmptyElement(side);
                o.writeAttribute("w:val", "single");
                o.writeAttribute("w:sz", "4");
                o.writeAttribute("w:space", "0");
                o.writeAttribute("w:color", "auto");
            }
            o.writeEndElement();
            return text;
        }();
        static const std::string layout = [] {
            std::string text;
            XmlOut o(&text);
            o.writeEmptyElement("w:tblLayout");
            o.writeAttribute("w:type", "fixed");
            o.writeStartElement("w:tblCellMar");
            for (const char* side : {"w:left", "w:right"}) {
                o.writeEmptyElement(side);
                o.writeAttribute("w:w", "108");
                o.writeAttribute("w:type", "dxa");
            }
            o.writeEndElement();
            return text;
        }();
        if (t.borders)
            x.writeRaw(borders);
        x.writeRaw(layout);
        x.writeEndElement(); // tblPr
        x.writeStartElement("w:tblGrid");
        for (int w : widths) {
            x.writeEmptyElement("w:gridCol");
            x.writeAttribute("w:w", w);
        }
        x.writeEndElement();
        // Each column's cell properties, made once for the table.
        std::vector<std::string> cellProperties(widths.size());
        for (size_t c = 0; c < widths.size(); ++c) {
            XmlOut o(&cellProperties[c]);
            o.writeStartElement("w:tcPr");
            o.writeEmptyElement("w:tcW");
            o.writeAttribute("w:w", widths[c]);
            o.writeAttribute("w:type", "dxa");
            o.writeEndElement();
        }
        // Written whole: a row has cells, a cell its properties and a paragraph.
        for (const auto& r : t.rows) {
            if (r.cells.empty() && !r.heading && !r.keepWithNext) {
                x.writeRaw("<w:tr/>");
                continue;
            }
            x.writeRaw("<w:tr>");
            if (r.heading || r.keepWithNext) {
                x.writeRaw("<w:trPr>");
                if (r.keepWithNext)
                    x.writeRaw("<w:cantSplit/>");
                if (r.heading)
                    x.writeRaw("<w:tblHeader/>");
                x.writeRaw("</w:trPr>");
            }
            for (size_t c = 0; c < r.cells.size(); ++c) {
                x.writeRaw("<w:tc>");
                x.writeRaw(cellProperties[std::min(c, widths.size() - 1)]);
                for (const auto& p : r.cells[c].paragraphs)
                    paragraph(p, nullptr, r.keepWithNext);
                x.writeRaw("</w:tc>");
            }
            x.writeRaw("</w:tr>");
            x.drainIfLong();
        }
        x.writeEndElement();
    }

    void sectionProperties(int width, int height, bool landscape, int top, int side)
    {
        x.writeStartElement("w:sectPr");
        x.writeEmptyElement("w:pgSz");
        x.writeAttribute("w:w", width);
        x.writeAttribute("w:h", height);
        if (landscape)
            x.writeAttribute("w:orient", "landscape");
        x.writeEmptyElement("w:pgMar");
        x.writeAttribute("w:top", top);
        x.writeAttribute("w:right", side);
        x.writeAttribute("w:bottom", top);
        x.writeAttribute("w:left", side);
        x.writeAttribute("w:header", "720");
        x.writeAttribute("w:footer", "720");
        x.writeAttribute("w:gutter", "0");
        x.writeEmptyElement("w:bidi");
        x.writeEndElement();
    }

    void envelope(const Envelope& e)
    {
        for (const auto& [text, which] : {std::pair<QString, const char*>{e.returnAddress, "return"},
                                          std::pair<QString, const char*>{e.address, "address"}}) {
            QString lines = text;
            lines.replace(QChar(11), QChar(13));
            for (const auto& line : splitParagraphs(lines)) {
                Paragraph p;
                if (!line.isEmpty())
                    p.runs.push_back({line, CharFormat{}});
                paragraph(p, which);
            }
        }
        // The envelope's section ends with this paragraph.
        x.writeStartElement("w:p");
        x.writeStartElement("w:pPr");
        x.writeEmptyElement("w:bidi");
        sectionProperties(envelopeWidth, envelopeHeight, true, 720, 720);
        x.writeEndElement();
        x.writeEndElement();
    }

    // The story's blocks [from, to): balanced markup.
    void blocks(const DocumentData& d, size_t from, size_t to, int textWidth)
    {
        for (size_t i = from; i < to; ++i) {
            const auto& b = d.blocks[i];
            if (b.isTable)
                table(*d.tables[size_t(b.table)], textWidth);
            else
                paragraph(b.paragraph);
        }
    }

    void document(const DocumentData& d)
    {
        x.writeStartDocument();
        x.writeStartElement("w:document");
        x.writeNamespace(W, "w");
        x.writeNamespace(R, "r");
        x.writeStartElement("w:body");
        if (d.envelope)
            envelope(*d.envelope);
        const bool landscape = d.orientation == wdOrientLandscape;
        const int width = landscape ? pageLong : pageShort;
        const int height = landscape ? pageShort : pageLong;
        const int textWidth = width - 2 * marginSide;
        blocks(d, 0, d.blocks.size(), textWidth);
        sectionProperties(width, height, landscape, marginTop, marginSide);
        x.writeEndElement(); // body
        x.writeEndElement(); // document
        x.writeEndDocument();
    }

private:
    XmlOut x;
    std::unordered_map<quint64, std::string> m_runProperties, m_paragraphProperties;
};

const char* const contentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/word/fontTable.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>"
    "</Types>";

const char* const packageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

const char* const documentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
    "Target=\"settings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable\" "
    "Target=\"fontTable.xml\"/>"
    "</Relationships>";

// The defaults every paragraph and run takes: right to left, Hebrew, "David" (Culmus's
// "David CLM" where the system lacks it), 12 points.
const char* const styles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults>"
    "<w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"David\" w:hAnsi=\"David\" w:eastAsia=\"David\" w:cs=\"David\"/>"
    "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
    "<w:lang w:val=\"he-IL\" w:eastAsia=\"en-US\" w:bidi=\"he-IL\"/>"
    "</w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:bidi/></w:pPr></w:pPrDefault>"
    "</w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
    "<w:name w:val=\"Normal\"/><w:qFormat/>"
    "<w:pPr><w:bidi/></w:pPr>"
    "</w:style>"
    "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
    "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
    "</w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
    "<w:name w:val=\"Normal Table\"/><w:semiHidden/>"
    "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/>"
    "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
    "</w:style>"
    "</w:styles>";

const char* const settings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"720\"/>"
    "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
    "<w:themeFontLang w:val=\"en-US\" w:bidi=\"he-IL\"/>"
    "</w:settings>";

const char* const fontTable =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:font w:name=\"David\"><w:altName w:val=\"David CLM\"/><w:charset w:val=\"B1\"/>"
    "<w:family w:val=\"swiss\"/><w:pitch w:val=\"variable\"/></w:font>"
    "<w:font w:name=\"FrankRuehl\"><w:altName w:val=\"Frank Ruehl CLM\"/><w:charset w:val=\"B1\"/>"
    "<w:family w:val=\"swiss\"/><w:pitch w:val=\"variable\"/></w:font>"
    "</w:fonts>";

} // namespace

QByteArray documentXml(const DocumentData& d)
{
    std::string out;
    Writer(&out, nullptr).document(d);
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray writeDocx(const DocumentData& d)
{
    try {
        // The bulk of the file, at the fastest level, deflated as it is written.
        common::zip::Deflater document(1);
        std::string pending;
        pending.reserve(2 * (256 << 10));
        Writer(&pending, &document).document(d);
        document.finish();
        return common::zip::packEntries({
        {"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRels},
        {"word/document.xml", {}, 1, &document},
        {"word/_rels/document.xml.rels", documentRels},
        {"word/styles.xml", styles},
        {"word/settings.xml", settings},
        {"word/fontTable.xml", fontTable},
        });
    } catch (const word::Error&) {
        throw;
    } catch (const common::Error& e) {
        throw Error(e.description());
    }
}

} // namespace word::detail
