#include "Office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

namespace office {

QString soffice() { return QStandardPaths::findExecutable("soffice"); }
bool havePoppler() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

QString convert(const QString& source, const QString& format, const QString& outDir, QString* error)
{
    QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice(), {"--headless", "--norestore",
                        "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--convert-to",
                        format, "--outdir", outDir, source});
    if (!p.waitForFinished(180000)) {
        p.kill();
        *error = "soffice did not finish";
        return {};
    }
    const QString out = outDir + "/" + QFileInfo(source).completeBaseName() + "." + format.section(':', 0, 0);
    if (!QFileInfo::exists(out)) {
        *error = "soffice gave no file: " + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    return out;
}

static bool hebrew(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x0590 && c.unicode() <= 0x05FF)
            return true;
    return false;
}

std::vector<Word> words(const QString& pdf, std::vector<Page>* pages)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(60000);
    QXmlStreamReader x(p.readAllStandardOutput());
    std::vector<Word> out;
    int page = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"page") {
            ++page;
            if (pages)
                pages->push_back({x.attributes().value("width").toDouble(), x.attributes().value("height").toDouble()});
        } else if (x.name() == u"word") {
            Word w;
            const auto a = x.attributes();
            w.xMin = a.value("xMin").toDouble();
            w.yMin = a.value("yMin").toDouble();
            w.xMax = a.value("xMax").toDouble();
            w.yMax = a.value("yMax").toDouble();
            w.page = page;
            w.text = x.readElementText();
            if (hebrew(w.text))
                std::reverse(w.text.begin(), w.text.end());
            out.push_back(w);
        }
    }
    return out;
}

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
    if (!z)
        return;
    for (const auto& [name, data] : {std::pair{"[Content_Types].xml", types}, std::pair{"_rels/.rels", rels},
                                     std::pair{"word/document.xml", doc}}) {
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_file_add(z, name, zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1), ZIP_FL_OVERWRITE);
    }
    zip_close(z);
}

} // namespace office
