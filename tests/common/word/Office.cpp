/*
 * Runs LibreOffice and poppler as child processes and turns their results into values that tests
 * can check. A conversion gets a temporary profile and leaves its file in the caller's folder, and
 * the words of a PDF are read from the XML that pdftotext prints. Both programs are looked up on
 * PATH at each call, which is how a watch can put its own soffice script in front for as long as
 * it lives.
 */
#include "Office.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <iostream>

namespace office {

QString soffice() { return QStandardPaths::findExecutable("soffice"); }
bool havePoppler() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

// A profile of the conversion's own: a copy of the one made before the tests (a first
// start each, several at once, once made soffice abort on a fresh machine).
static bool copyProfile(const QString& to)
{
#ifdef VZ_SOFFICE_PROFILE
    const QString from = QStringLiteral(VZ_SOFFICE_PROFILE);
    // Without a prepared profile the target stays empty, and soffice sets up a new one there at
    // its start.
    if (!QFileInfo(from + "/user").isDir())
        return false;
    // Hidden entries are copied too. A folder is listed before its contents, so it exists by the
    // time its files are copied.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
#else
    (void)to;
    return false;
#endif
}

QString convert(const QString& source, const QString& format, const QString& outDir, QString* error)
{
    // Only the last suffix is replaced, and a filter after the colon is left out: "a.b.docx" with
    // "pdf:x" gives "a.b.pdf".
    const QString out = outDir + "/" + QFileInfo(source).completeBaseName() + "." + format.section(':', 0, 0);
    for (int attempt = 1;; ++attempt) {
        // Each attempt starts from a fresh profile, so nothing a crashed run left behind reaches
        // the second. The process is declared later and so is destroyed before its profile folder
        // is removed.
        QTemporaryDir profile;
        copyProfile(profile.path());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice(), {"--headless", "--norestore", "--nolockcheck",
                            "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                            "--convert-to", format, "--outdir", outDir, source});
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished(5000);
            *error = "soffice did not finish";
            return {};
        }
        const QString output = QString::fromLocal8Bit(p.readAll());
        // soffice is a script: a crash of the office inside it comes back as 128 + signal.
        const bool crashed = p.exitStatus() == QProcess::CrashExit || p.exitCode() >= 128;
        // Only a first crash that left no file is tried again, so the loop runs at most twice.
        if (crashed && attempt == 1 && !QFileInfo::exists(out)) {
            std::cerr << "soffice crashed converting " << source.toStdString() << " ("
                      << (p.exitStatus() == QProcess::CrashExit ? "signal " : "exit ") << p.exitCode()
                      << "): " << output.toStdString() << "; trying once more" << std::endl;
            continue;
        }
        if (!QFileInfo::exists(out)) {
            *error = (crashed ? "soffice crashed twice: " : "soffice gave no file: ") + output;
            return {};
        }
        return out;
    }
}

SofficeWatch::SofficeWatch(const QString& folder) : m_folder(folder), m_path(qgetenv("PATH"))
{
    QDir().mkpath(folder + "/bin");
    QFile script(folder + "/bin/soffice");
    if (!script.open(QIODevice::WriteOnly))
        return;
    // The real path is resolved here, before PATH changes; later the script would find and call
    // itself. It passes on the arguments and the exit code, so the caller sees the same result. A
    // shell reports an abort, signal 6, as 134.
    script.write("#!/bin/sh\n\"" + QFile::encodeName(soffice()) + "\" \"$@\"\nrc=$?\necho $rc > \""
                 + QFile::encodeName(folder) + "/soffice-exit\"\nexit $rc\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(folder + "/bin") + ":" + m_path);
}

// Puts back the PATH saved at construction, so nested watches must end in reverse order.
SofficeWatch::~SofficeWatch() { qputenv("PATH", m_path); }

bool SofficeWatch::lastRunCrashed() const
{
    // No recorded run, or an unreadable number, counts as no crash.
    QFile f(m_folder + "/soffice-exit");
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() >= 128;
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
    // Raised at each page element, so pages count from 1.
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
            // Taken before the text is read, because that moves the reader on to the word's end
            // tag.
            const auto a = x.attributes();
            w.xMin = a.value("xMin").toDouble();
            w.yMin = a.value("yMin").toDouble();
            w.xMax = a.value("xMax").toDouble();
            w.yMax = a.value("yMax").toDouble();
            w.page = page;
            w.text = x.readElementText();
            // One Hebrew letter turns the whole word around, punctuation included; a plain number
            // such as 61000 stays as it is.
            if (hebrew(w.text))
                std::reverse(w.text.begin(), w.text.end());
            out.push_back(w);
        }
    }
    return out;
}

void writeDocx(const QString& path, const QString& bodyXml) { fixtures::writeDocx(path, bodyXml); }

} // namespace office
