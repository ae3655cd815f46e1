/*
 * Makes spreadsheet and Word files for tests from small descriptions. xlsxBytes() writes the XML
 * parts of a workbook and zips them, and writeDocx() does the same around a given body. For the
 * binary format, record(), xlString() and cellHead() build pieces that workbookStream() joins into
 * one stream, and compoundFile() wraps a stream in its container. convertAll() instead has
 * LibreOffice turn existing files into another format. Input is placed as given, without escaping
 * or validation, so a test can also describe unusual files.
 */
#include "support/Fixtures.h"

#include "common/Zip.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstring>

namespace fixtures {

namespace {
const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of the r: prefix and as the start of the relationship types below.
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
}

// Sheet names, row markup, shared strings and number formats go in as raw XML, so the caller
// escapes characters such as & and <.
QByteArray xlsxBytes(const XlsxBook& book)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    QString types = QString(kXmlHead)
        + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "<Override PartName=\"/xl/sharedStrings.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        types += QString("<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(i + 1);
    types += "</Types>";
    entries.emplace_back("[Content_Types].xml", types.toUtf8());
    entries.emplace_back("_rels/.rels",
                         (QString(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                          "</Relationships>").toUtf8());

    QString wb = QString(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">"
        + (book.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>")
        + QString("<bookViews><workbookView activeTab=\"%1\"/></bookViews><sheets>").arg(book.activeTab);
    QString rels = QString(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // One number ties a sheet together: for i = 0 the part is sheet1.xml, the sheetId 1 and the
    // relationship rId1. The part names must also match those in the content types above.
    // activeTab, however, counts from 0.
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        wb += QString("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(book.sheets[i].first).arg(i + 1);
        rels += QString("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(i + 1)
                    .arg(kRel);
        QString sheet = QString(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">";
        if (!book.dimension.isEmpty())
            sheet += "<dimension ref=\"" + book.dimension + "\"/>";
        sheet += QString("<sheetViews><sheetView workbookViewId=\"0\"%1/></sheetViews>")
                     .arg(int(i) == book.activeTab ? " tabSelected=\"1\"" : "");
        sheet += "<sheetData>" + book.sheets[i].second + "</sheetData></worksheet>";
        entries.emplace_back(QString("xl/worksheets/sheet%1.xml").arg(i + 1), sheet.toUtf8());
    }
    wb += "</sheets></workbook>";
    // Styles and shared strings take the ids after the sheets: with three sheets they are rId4 and
    // rId5.
    const int n = int(book.sheets.size());
    rels += QString("<Relationship Id=\"rId%1\" Type=\"%2/styles\" Target=\"styles.xml\"/>").arg(n + 1).arg(kRel);
    rels += QString("<Relationship Id=\"rId%1\" Type=\"%2/sharedStrings\" Target=\"sharedStrings.xml\"/>").arg(n + 2).arg(kRel);
    rels += "</Relationships>";
    entries.emplace_back("xl/workbook.xml", wb.toUtf8());
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels.toUtf8());

    // A cell refers to a shared string by its position in book.shared, counted from 0, so
    // reordering the list changes what cells show.
    QString sst = QString(kXmlHead) + QString("<sst xmlns=\"%1\" count=\"%2\" uniqueCount=\"%2\">").arg(kMain).arg(book.shared.size());
    for (const QString& si : book.shared)
        sst += "<si>" + si + "</si>";
    sst += "</sst>";
    entries.emplace_back("xl/sharedStrings.xml", sst.toUtf8());

    QString styles = QString(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">";
    if (!book.numFmts.isEmpty())
        styles += "<numFmts>" + book.numFmts + "</numFmts>";
    // The formats below point at font, fill, border and base style 0, so these lists need at least
    // one entry. Excel reserves the first two fills for none and gray125.
    styles += "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Arial\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // A cell's style number is a position in this list, so xfFormats keeps its order here.
    styles += QString("<cellXfs count=\"%1\">").arg(book.xfFormats.size());
    for (const QString& id : book.xfFormats)
        styles += "<xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    styles += "</cellXfs></styleSheet>";
    entries.emplace_back("xl/styles.xml", styles.toUtf8());
    return common::zip::zipEntries(entries);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An empty result means not found on the PATH. Only then is reason written, and it must not be
// null.
QString soffice(QString* reason)
{
    const QString exe = QStandardPaths::findExecutable("soffice");
    if (exe.isEmpty())
        *reason = "LibreOffice (soffice) is not installed, so no .xls can be made";
    return exe;
}

bool convertToXls(const QStringList& sources, const QString& outDir, QString* error)
{
    return convertAll(sources, "xls", outDir, error);
}

bool convertAll(const QStringList& sources, const QString& format, const QString& outDir, QString* error)
{
    const QString exe = soffice(error);
    if (exe.isEmpty())
        return false;
    // A profile of its own keeps this run apart from a LibreOffice the user has open. It is
    // declared before the process, so it is removed after the process object is gone.
    QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {"--headless", "--norestore", "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                        "--convert-to", format, "--outdir", outDir};
    args += sources;
    p.start(exe, args);
    // The limit is three minutes for all sources together. A program that could not start ends
    // here too, with the same message. The second wait lets the killed process end before its
    // object is destroyed.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        *error = "soffice did not finish";
        return false;
    }
    // Success is judged by the output files, not by the exit code. "a.b.xlsx" is expected as
    // "a.b.xls", and since format doubles as the extension it must be a bare one, without a filter
    // name.
    for (const QString& s : sources) {
        if (!QFileInfo::exists(outDir + "/" + QFileInfo(s).completeBaseName() + "." + format)) {
            *error = "soffice made no ." + format + " of " + s + ": " + QString::fromLocal8Bit(p.readAll());
            return false;
        }
    }
    return true;
}

// Low byte first: 0x0809 gives 09 08. Bits above the lowest 16 are dropped.
QByteArray le16(unsigned v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

QByteArray le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

QByteArray le64(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8); // the test machine is little-endian, as the format
    return b;
}

// The length field has 16 bits and long bodies are not split into CONTINUE records, so a body has
// to fit into one record.
QByteArray record(std::uint16_t type, const QByteArray& body) { return le16(type) + le16(unsigned(body.size())) + body; }

// The count is in characters, not bytes: "AB" gives 02 00 00 41 42 narrow and 02 00 01 41 00 42 00
// wide. Narrow keeps only the low byte, so it suits text up to U+00FF.
QByteArray xlString(const QString& text, bool wide)
{
    QByteArray b = le16(unsigned(text.size()));
    b += char(wide ? 1 : 0);
    for (const QChar c : text) {
        if (wide)
            b += le16(c.unicode());
        else
            b += char(c.unicode() & 0xFF);
    }
    return b;
}

// Row and column come in counted from 1 and are stored from 0: cellHead(1, 2, 15) gives 00 00 01
// 00 0F 00.
QByteArray cellHead(int row, int col, int xf) { return le16(unsigned(row - 1)) + le16(unsigned(col - 1)) + le16(unsigned(xf)); }

static QByteArray bof(unsigned type)
{
    return record(0x0809, le16(0x0600) + le16(type) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(0x0206));
}

QByteArray workbookStream(const BiffBook& book)
{
    // The BOUNDSHEETs' offsets depend on their own lengths: lay out twice.
    auto globals = [&](const std::vector<std::uint32_t>& offsets) {
        QByteArray g = bof(0x0005) + book.globals;
        for (std::size_t i = 0; i < book.sheets.size(); ++i) {
            // The name's length has a single byte here, unlike the two of xlString(), so that
            // function cannot be used for it.
            QByteArray name = QByteArray(1, char(book.sheets[i].name.size())) + char(1);
            for (const QChar c : book.sheets[i].name)
                name += le16(c.unicode());
            // The first pass writes 0 as the offset. It takes the same four bytes as the real one,
            // so the length measured from that pass also holds for the second.
            g += record(0x0085, le32(offsets.empty() ? 0 : offsets[i]) + le16(0) + name);
        }
        return g + record(0x000A, {});
    };
    const QByteArray first = globals({});
    std::vector<std::uint32_t> offsets;
    QByteArray sheets;
    for (const BiffSheet& s : book.sheets) {
        // Offsets count from the start of the stream to the sheet's BOF: with 200 bytes of globals
        // and a first sheet of 100, they are 200 and 300.
        offsets.push_back(std::uint32_t(first.size() + sheets.size()));
        sheets += bof(0x0010) + s.records + record(0x000A, {});
    }
    return globals(offsets) + sheets;
}

QByteArray compoundFile(const QByteArray& streamIn, const QString& streamName)
{
    QByteArray stream = streamIn;
    // Streams below the 4096 bytes set in the header at 0x38 would have to live in the mini
    // stream, which this file does not have.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0')); // kept out of the mini stream
    // Rounds up to whole sectors: 4097 bytes take 9.
    const std::uint32_t sectors = std::uint32_t((stream.size() + 511) / 512);
    stream.append(QByteArray(qsizetype(sectors) * 512 - stream.size(), '\0'));
    const std::uint32_t fatSectors = (sectors + 2 + 127) / 128;
    // Layout: FAT sectors, then the directory sector, then the stream.
    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    auto put16 = [&](int at, unsigned v) { header.replace(at, 2, le16(v)); };
    auto put32 = [&](int at, std::uint32_t v) { header.replace(at, 4, le32(v)); };
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, fatSectors);
    // This is the directory's sector number. It equals the number of FAT sectors because those
    // fill sectors 0 up to fatSectors - 1.
    put32(0x30, fatSectors);
    put32(0x38, 4096);
    put32(0x3C, 0xFFFFFFFE);
    put32(0x44, 0xFFFFFFFE);
    // The header has room for 109 FAT sector numbers, and no further list is written, which limits
    // the size of the stream.
    for (int i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, std::uint32_t(i) < fatSectors ? std::uint32_t(i) : 0xFFFFFFFF);
    std::vector<std::uint32_t> fat(fatSectors * 128, 0xFFFFFFFF);
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[i] = 0xFFFFFFFD;
    fat[fatSectors] = 0xFFFFFFFE;
    const std::uint32_t first = fatSectors + 1;
    // Each entry names the next sector of the chain. For a 4096-byte stream, sector 0 is the FAT,
    // 1 the directory and 2 to 9 the stream: fat[2] is 3, and fat[9] ends the chain.
    for (std::uint32_t i = 0; i < sectors; ++i)
        fat[first + i] = i + 1 < sectors ? first + i + 1 : 0xFFFFFFFE;
    QByteArray fatBytes;
    for (const std::uint32_t v : fat)
        fatBytes += le32(v);

    // The name length is in bytes and includes the closing zero, so "Workbook" gives 18. The name
    // field has 64 bytes, which leaves room for 31 characters.
    auto entry = [](const QString& name, int type, std::uint32_t start, std::uint32_t size, std::uint32_t child) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            e.replace(2 * i, 2, le16(name[i].unicode()));
        e.replace(0x40, 2, le16(unsigned(name.size() + 1) * 2));
        e[0x42] = char(type);
        e[0x43] = 1;
        e.replace(0x44, 4, le32(0xFFFFFFFF));
        e.replace(0x48, 4, le32(0xFFFFFFFF));
        e.replace(0x4C, 4, le32(child));
        e.replace(0x74, 4, le32(start));
        e.replace(0x78, 4, le32(size));
        return e;
    };
    // The root's child, 1, is the position of the stream's entry right after it. The recorded size
    // includes the padding to 4096 but not the filling of the last sector.
    QByteArray dir = entry("Root Entry", 5, 0xFFFFFFFE, 0, 1)
        + entry(streamName, 2, first, std::uint32_t(streamIn.size() < 4096 ? 4096 : streamIn.size()), 0xFFFFFFFF);
    dir.append(QByteArray(512 - dir.size(), '\0'));
    return header + fatBytes + dir + stream;
}

// bodyXml goes in as raw XML and may use the prefixes declared here; it has to declare others
// itself.
void writeDocx(const QString& path, const QString& bodyXml)
{
    const QByteArray doc = ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                            "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
                            "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                            "xmlns:v=\"urn:schemas-microsoft-com:vml\" mc:Ignorable=\"wps\"><w:body>"
                            + bodyXml + "</w:body></w:document>")
                               .toUtf8();
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // There is no result to return, so a path that cannot be opened shows only by the file not
    // being written.
    if (!z)
        return;
    for (const auto& [name, data] : {std::pair{"[Content_Types].xml", types}, std::pair{"_rels/.rels", rels},
                                     std::pair{"word/document.xml", doc}}) {
        // libzip reads the buffers only in zip_close(), after the loop's arrays are gone, so each
        // part needs its own copy. The final 1 hands the copy to libzip, which releases it with
        // free(), hence malloc.
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_file_add(z, name, zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1), ZIP_FL_OVERWRITE);
    }
    zip_close(z);
}

} // namespace fixtures
