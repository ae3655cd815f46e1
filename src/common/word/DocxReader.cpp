// Reading the tables of a .docx for the guest import; an old .doc goes through
// LibreOffice first, when it is installed.
#include "common/word/Model.h"
#include "common/Seams.h"
#include "common/word/DocumentXml.h"
#include "common/Text.h"
#include "common/Busy.h"
#include "common/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace word::detail {

namespace {

// What one document may hold: past these the import refuses it rather than take its
// memory and time.
constexpr qint64 kMaxDocumentXml = 32 * 1024 * 1024;
constexpr int kMaxCells = 100000;
// A Word file the import chooses is read whole; past this it is refused before any reading.
constexpr qint64 kMaxDocumentFile = 64 * 1024 * 1024;
constexpr int kMaxParagraphs = 400000;
struct Budget {
    int cells = 0;
    int paragraphs = 0;
    void cell()
    {
        if (++cells > kMaxCells)
            throw Error("במסמך יותר מדי תאים לקריאה");
    }
    void paragraph()
    {
        if (++paragraphs > kMaxParagraphs)
            throw Error("במסמך יותר מדי פסקאות לקריאה");
    }
};

// The reading below is written once over two readers of the same tokens: the quick one
// and, where that one is unsure, QXmlStreamReader.
class QtXml {
public:
    enum Token { Start, End, Other };
    explicit QtXml(const QByteArray& xml) : x(xml) {}
    bool atEnd() const { return x.atEnd(); }
    Token readNext()
    {
        const auto t = x.readNext();
        return t == QXmlStreamReader::StartElement ? Start : t == QXmlStreamReader::EndElement ? End : Other;
    }
    bool inWord() const
    {
        const auto ns = x.namespaceUri();
        return ns == u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"
            || ns == u"http://purl.oclc.org/ooxml/wordprocessingml/main";
    }
    template <std::size_t N>
    bool is(const char (&local)[N]) const
    {
        return x.name() == QLatin1String(local, N - 1);
    }
    void skipCurrentElement() { x.skipCurrentElement(); }
    void appendElementText(QString* text) { *text += x.readElementText(QXmlStreamReader::IncludeChildElements); }
    // Of a vMerge: whether it continues the merge above.
    bool mergeContinues() const
    {
        const auto val = x.attributes().value(x.namespaceUri().toString(), "val");
        return val.isEmpty() || val == u"continue";
    }
    void finish() const
    {
        if (x.hasError())
            throw Error("המסמך פגום ולא ניתן לקרוא אותו: " + common::ltrRun(x.errorString()));
    }

private:
    QXmlStreamReader x;
};

class QuickXml {
public:
    enum Token { Start, End, Other };
    explicit QuickXml(const QByteArray& xml) : x(xml) {}
    bool atEnd() const { return done; }
    Token readNext()
    {
        switch (x.next()) {
        case DocumentXml::Token::Start: return Start;
        case DocumentXml::Token::End: return End;
        case DocumentXml::Token::Text: return Other;
        case DocumentXml::Token::Done: break;
        }
        done = true;
        return Other;
    }
    bool inWord() const { return x.inWord(); }
    template <std::size_t N>
    bool is(const char (&local)[N]) const
    {
        return x.name() == QByteArrayView(local, N - 1);
    }
    void skipCurrentElement()
    {
        for (int depth = 1; depth > 0;) {
            const auto t = x.next();
            depth += t == DocumentXml::Token::Start ? 1 : t == DocumentXml::Token::End ? -1 : 0;
        }
    }
    void appendElementText(QString* text)
    {
        buffer.clear();
        for (int depth = 1; depth > 0;) {
            const auto t = x.next();
            if (t == DocumentXml::Token::Text)
                x.appendText(&buffer);
            depth += t == DocumentXml::Token::Start ? 1 : t == DocumentXml::Token::End ? -1 : 0;
        }
        text->append(common::fromUtf8Text(QByteArrayView(buffer.data(), qsizetype(buffer.size()))));
    }
    bool mergeContinues() const
    {
        std::string val;
        return !x.attribute("val", &val) || val.empty() || val == "continue";
    }
    void finish() const {}

private:
    DocumentXml x;
    std::string buffer;
    bool done = false;
};

template <typename X, std::size_t N>
bool named(const X& x, const char (&local)[N])
{
    return x.inWord() && x.is(local);
}

// What a paragraph reads as: its text, a tab as character 9 and a line break as 11;
// deleted text, field codes, drawings and text boxes are not part of it.
template <typename X>
QString readParagraph(X& x)
{
    QString text;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == X::End && named(x, "p"))
            break;
        if (t != X::Start)
            continue;
        if (!x.inWord()) {
            if (x.is("AlternateContent"))
                x.skipCurrentElement();
            continue;
        }
        if (x.is("pPr") || x.is("rPr") || x.is("del") || x.is("delText") || x.is("instrText") || x.is("drawing")
            || x.is("pict") || x.is("object") || x.is("txbxContent") || x.is("moveFrom")) {
            x.skipCurrentElement();
        } else if (x.is("t")) {
            x.appendElementText(&text);
        } else if (x.is("tab")) {
            text += QChar(9);
        } else if (x.is("br") || x.is("cr")) {
            text += QChar(11);
        } else if (x.is("noBreakHyphen")) {
            text += QChar('-');
        }
    }
    return text;
}

template <typename X>
CellData readCell(X& x, Budget& budget)
{
    budget.cell();
    CellData cell;
    int nested = 0; // cells of tables nested in this one
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == X::End && named(x, "tc")) {
            if (nested == 0)
                break;
            --nested;
        }
        if (t != X::Start)
            continue;
        if (named(x, "tc")) {
            budget.cell();
            ++nested;
        } else if (named(x, "tcPr") && nested > 0) {
            x.skipCurrentElement();
        } else if (named(x, "tcPr")) {
            while (!x.atEnd()) {
                const auto u = x.readNext();
                if (u == X::End && named(x, "tcPr"))
                    break;
                if (u == X::Start && named(x, "vMerge"))
                    cell.continued = x.mergeContinues();
            }
        } else if (named(x, "p")) {
            // A nested table's paragraphs read as paragraphs of this cell.
            budget.paragraph();
            Paragraph p;
            const QString text = readParagraph(x);
            if (!text.isEmpty())
                p.runs.push_back({text, CharFormat{}});
            cell.paragraphs.push_back(std::move(p));
        } else if (!x.inWord() && x.is("AlternateContent")) {
            x.skipCurrentElement();
        }
    }
    if (cell.continued || cell.paragraphs.empty())
        cell.paragraphs.assign(1, Paragraph{});
    return cell;
}

template <typename X>
std::unique_ptr<TableData> readTable(X& x, Budget& budget)
{
    auto table = std::make_unique<TableData>();
    // Tables nested in a cell are read whole by readCell.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == X::End && named(x, "tbl"))
            break;
        if (t != X::Start)
            continue;
        if (named(x, "tblPr") || named(x, "tblGrid") || named(x, "trPr")) {
            x.skipCurrentElement();
        } else if (named(x, "tr")) {
            budget.cell(); // an empty row still becomes a cell
            table->rows.emplace_back();
        } else if (named(x, "tc")) {
            if (table->rows.empty())
                table->rows.emplace_back();
            table->rows.back().cells.push_back(readCell(x, budget));
        }
    }
    for (auto& r : table->rows) {
        if (r.cells.empty())
            r.cells.emplace_back(CellData{{Paragraph{}}, false});
        table->columns = std::max(table->columns, int(r.cells.size()));
        r.recount();
    }
    table->recount();
    return table;
}

template <typename X>
std::shared_ptr<DocumentData> readBody(X& x)
{
    Budget budget;
    auto doc = std::make_shared<DocumentData>();
    // The containers between the body and a table that still leave it a top-level table:
    // per open element, whether it is one of them.
    std::vector<bool> stack;
    int opaque = 0; // how many on the stack are not
    bool inBody = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == X::Start) {
            if (named(x, "body") && !inBody) {
                inBody = true;
                continue;
            }
            if (inBody && named(x, "tbl") && opaque == 0) {
                auto table = readTable(x, budget);
                if (table->rows.empty())
                    continue;
                doc->tables.push_back(std::move(table));
                Block b;
                b.isTable = true;
                b.table = int(doc->tables.size()) - 1;
                doc->blocks.insert(doc->blocks.end() - 1, b);
                continue;
            }
            if (inBody) {
                const bool container = x.inWord() && (x.is("sdt") || x.is("sdtContent") || x.is("customXml"));
                stack.push_back(container);
                opaque += container ? 0 : 1;
            }
        } else if (t == X::End && inBody) {
            if (stack.empty()) {
                inBody = false;
            } else {
                opaque -= stack.back() ? 0 : 1;
                stack.pop_back();
            }
        }
    }
    x.finish();
    doc->lengthChanged(0); // built here directly
    return doc;
}

} // namespace

std::shared_ptr<DocumentData> readDocumentXml(const QByteArray& xml, XmlReading reading)
{
    if (reading != XmlReading::Qt) {
        try {
            QuickXml x(xml);
            return readBody(x);
        } catch (const DocumentXml::Unsure&) {
            if (reading == XmlReading::QuickOnly)
                return nullptr;
        }
    }
    QtXml x(xml);
    return readBody(x);
}

std::shared_ptr<DocumentData> readDocx(const QByteArray& bytes)
{
    bool tooLarge = false;
    const auto xml = common::zip::unzipEntry(bytes, "word/document.xml", kMaxDocumentXml, &tooLarge);
    if (tooLarge)
        throw Error("המסמך גדול מדי לקריאה");
    if (!xml)
        throw Error("הקובץ אינו מסמך Word מסוג docx");
    return readDocumentXml(*xml);
}

namespace {

// A conversion takes a few seconds, a damaged document about twenty; past a minute the
// document is taken as one that cannot be read.
int conversionLimitMs = 60000;
[[maybe_unused]] const bool conversionLimitSeam = common::Seams::add([initial = conversionLimitMs] { conversionLimitMs = initial; });

[[noreturn]] void refuseTooLarge(const QString& path)
{
    throw Error("הקובץ גדול מדי לקריאה כמסמך Word: " + common::ltrRun(path));
}

// At most one byte past the limit is read, so a file that grew after it was measured is
// still refused without taking its memory.
QByteArray readCapped(QFile& f, const QString& path)
{
    QByteArray bytes = f.read(kMaxDocumentFile + 1);
    if (bytes.size() > kMaxDocumentFile)
        refuseTooLarge(path);
    return bytes;
}

// Converts an old .doc through LibreOffice. The event loop runs while it works, so the
// windows stay painted; the program takes no input meanwhile.
QByteArray convertDoc(const QString& path)
{
    QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable("libreoffice");
    if (soffice.isEmpty())
        throw Error("לא ניתן לקרוא מסמך Word בתבנית הישנה (doc). יש לשמור אותו כמסמך docx ולבחור אותו שוב.");
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw Error("לא ניתן ליצור תיקייה זמנית להמרת המסמך");
    // The document goes under a fixed name, so nothing of its path reaches the converter's
    // command line.
    QDir(tmp.path()).mkpath("in");
    QDir(tmp.path()).mkpath("out");
    const QString source = tmp.filePath("in/source.doc");
    {
        QFile in(path);
        QFile copy(source);
        if (!in.open(QIODevice::ReadOnly))
            throw Error("לא ניתן לקרוא את הקובץ: " + common::ltrRun(path));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(readCapped(in, path)) < 0 || !copy.flush())
            throw Error("לא ניתן להעתיק את הקובץ להמרה: " + common::ltrRun(path));
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {"--headless", "--norestore", "--nolockcheck",
                      "-env:UserInstallation=" + QUrl::fromLocalFile(tmp.filePath("profile")).toString(),
                      "--convert-to", "docx", "--outdir", tmp.filePath("out"), source});
    if (!p.waitForStarted(30000))
        throw Error("לא ניתן להפעיל את תוכנת ההמרה של המסמך");
    if (common::waitForProcess(p, conversionLimitMs) == common::Waited::TimedOut)
        throw Error(QStringLiteral("לא ניתן לקרוא את הקובץ %1: המרת המסמך לא הסתיימה בתוך %2 שניות והופסקה. יש לשמור את "
                                   "המסמך כמסמך docx ולבחור אותו שוב.")
                        .arg(common::ltrRun(path), QString::number(conversionLimitMs / 1000)));
    QFile out(tmp.filePath("out/source.docx"));
    // The converter's own output is English noise ("failed to launch javaldx"): only ours is said.
    if (p.exitStatus() != QProcess::NormalExit || !out.open(QIODevice::ReadOnly))
        throw Error("המרת המסמך נכשלה. יש לשמור את המסמך כמסמך docx ולבחור אותו שוב.");
    return readCapped(out, path);
}

} // namespace

int setDocConversionLimit(int msecs)
{
    const int old = conversionLimitMs;
    conversionLimitMs = msecs;
    return old;
}

std::shared_ptr<DocumentData> openDocument(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw Error("הקובץ לא נמצא: " + common::ltrRun(path));
    if (!fi.isFile())
        throw Error("הנתיב אינו קובץ: " + common::ltrRun(path));
    if (fi.size() > kMaxDocumentFile)
        refuseTooLarge(path);
    QFile f(fi.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        throw Error("לא ניתן לפתוח את הקובץ: " + common::ltrRun(f.errorString()));
    const QByteArray head = f.peek(8);
    if (common::zip::looksLikeZip(head))
        return readDocx(readCapped(f, path));
    f.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || fi.suffix().compare("doc", Qt::CaseInsensitive) == 0)
        return readDocx(convertDoc(fi.absoluteFilePath()));
    throw Error("הקובץ אינו מסמך Word: " + common::ltrRun(path));
}

} // namespace word::detail
