// Reading the tables of a .docx for the guest import; an old .doc goes through
// LibreOffice first, when it is installed.
#include "common/word/Model.h"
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

bool isW(const QXmlStreamReader& x)
{
    const auto ns = x.namespaceUri();
    return ns == u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"
        || ns == u"http://purl.oclc.org/ooxml/wordprocessingml/main";
}

bool named(const QXmlStreamReader& x, const char* local) { return isW(x) && x.name() == QLatin1String(local); }

// What a paragraph reads as: its text, a tab as character 9 and a line break as 11;
// deleted text, field codes, drawings and text boxes are not part of it.
QString readParagraph(QXmlStreamReader& x)
{
    QString text;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && named(x, "p"))
            break;
        if (t != QXmlStreamReader::StartElement)
            continue;
        const auto name = x.name();
        if (!isW(x)) {
            if (name == u"AlternateContent")
                x.skipCurrentElement();
            continue;
        }
        if (name == u"pPr" || name == u"rPr" || name == u"del" || name == u"delText" || name == u"instrText"
            || name == u"drawing" || name == u"pict" || name == u"object" || name == u"txbxContent"
            || name == u"moveFrom") {
            x.skipCurrentElement();
        } else if (name == u"t") {
            text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"tab") {
            text += QChar(9);
        } else if (name == u"br" || name == u"cr") {
            text += QChar(11);
        } else if (name == u"noBreakHyphen") {
            text += QChar('-');
        }
    }
    return text;
}

CellData readCell(QXmlStreamReader& x, Budget& budget)
{
    budget.cell();
    CellData cell;
    int nested = 0; // cells of tables nested in this one
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && named(x, "tc")) {
            if (nested == 0)
                break;
            --nested;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (named(x, "tc")) {
            budget.cell();
            ++nested;
        } else if (named(x, "tcPr") && nested > 0) {
            x.skipCurrentElement();
        } else if (named(x, "tcPr")) {
            while (!x.atEnd()) {
                const auto u = x.readNext();
                if (u == QXmlStreamReader::EndElement && named(x, "tcPr"))
                    break;
                if (u == QXmlStreamReader::StartElement && named(x, "vMerge")) {
                    const auto val = x.attributes().value(x.namespaceUri().toString(), "val");
                    cell.continued = val.isEmpty() || val == u"continue";
                }
            }
        } else if (named(x, "p")) {
            // A nested table's paragraphs read as paragraphs of this cell.
            budget.paragraph();
            Paragraph p;
            const QString text = readParagraph(x);
            if (!text.isEmpty())
                p.runs.push_back({text, CharFormat{}});
            cell.paragraphs.push_back(std::move(p));
        } else if (!isW(x) && x.name() == u"AlternateContent") {
            x.skipCurrentElement();
        }
    }
    if (cell.continued || cell.paragraphs.empty())
        cell.paragraphs.assign(1, Paragraph{});
    return cell;
}

std::unique_ptr<TableData> readTable(QXmlStreamReader& x, Budget& budget)
{
    auto table = std::make_unique<TableData>();
    // Tables nested in a cell are read whole by readCell.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && named(x, "tbl"))
            break;
        if (t != QXmlStreamReader::StartElement)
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

} // namespace

std::shared_ptr<DocumentData> readDocx(const QByteArray& bytes)
{
    bool tooLarge = false;
    const auto xml = common::zip::unzipEntry(bytes, "word/document.xml", kMaxDocumentXml, &tooLarge);
    if (tooLarge)
        throw Error("המסמך גדול מדי לקריאה");
    if (!xml)
        throw Error("הקובץ אינו מסמך Word מסוג docx");
    Budget budget;
    auto doc = std::make_shared<DocumentData>();
    QXmlStreamReader x(*xml);
    // The containers between the body and a table that still leave it a top-level table.
    std::vector<QString> stack;
    bool inBody = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (named(x, "body") && !inBody) {
                inBody = true;
                continue;
            }
            if (inBody && named(x, "tbl")) {
                bool top = true;
                for (const auto& s : stack)
                    top = top && (s == u"sdt" || s == u"sdtContent" || s == u"customXml");
                if (top) {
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
            }
            if (inBody)
                stack.push_back(isW(x) ? x.name().toString() : QStringLiteral("?"));
        } else if (t == QXmlStreamReader::EndElement && inBody) {
            if (stack.empty())
                inBody = false;
            else
                stack.pop_back();
        }
    }
    if (x.hasError())
        throw Error("המסמך פגום ולא ניתן לקרוא אותו: " + x.errorString());
    doc->lengthChanged(0); // built here directly
    return doc;
}

namespace {

int conversionLimitMs = 180000;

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
        throw Error("לא ניתן להפעיל את LibreOffice להמרת המסמך");
    if (common::waitForProcess(p, conversionLimitMs) == common::Waited::TimedOut)
        throw Error(QStringLiteral("המרת המסמך לא הסתיימה בתוך %1 שניות והופסקה. יש לשמור את המסמך כמסמך docx ולבחור אותו שוב.")
                        .arg(conversionLimitMs / 1000));
    QFile out(tmp.filePath("out/source.docx"));
    if (p.exitStatus() != QProcess::NormalExit || !out.open(QIODevice::ReadOnly))
        throw Error("המרת המסמך נכשלה: " + QString::fromLocal8Bit(p.readAll()).trimmed());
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
        throw Error("לא ניתן לפתוח את הקובץ: " + f.errorString());
    const QByteArray head = f.peek(8);
    if (common::zip::looksLikeZip(head))
        return readDocx(readCapped(f, path));
    f.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || fi.suffix().compare("doc", Qt::CaseInsensitive) == 0)
        return readDocx(convertDoc(fi.absoluteFilePath()));
    throw Error("הקובץ אינו מסמך Word: " + common::ltrRun(path));
}

} // namespace word::detail
