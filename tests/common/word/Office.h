#pragma once
// LibreOffice and poppler for the tests: conversions in a private profile, and the words
// of a PDF page with their boxes.
#include <QByteArray>
#include <QString>

#include <vector>

namespace office {

// The soffice executable, or empty when LibreOffice is not installed.
QString soffice();
bool havePoppler();

// Converts `source` to `format` ("pdf", "doc", ...) into `outDir`; the converted file's
// path, or empty on failure (the reason in *error).
QString convert(const QString& source, const QString& format, const QString& outDir, QString* error);

// While it lives, a soffice first on PATH notes how each run by the program ended, so that
// a test can tell a crash of soffice itself from a refusal of the program.
class SofficeWatch {
public:
    explicit SofficeWatch(const QString& folder);
    ~SofficeWatch();
    // True when the last run ended by a signal (an abort, a segmentation fault).
    bool lastRunCrashed() const;

private:
    QString m_folder;
    QByteArray m_path;
};

struct Word {
    QString text; // in logical order (pdftotext gives Hebrew in visual order)
    double xMin, yMin, xMax, yMax;
    int page;
};
struct Page {
    double width, height;
};
std::vector<Word> words(const QString& pdf, std::vector<Page>* pages = nullptr);

// A .docx made of the given body XML (children of w:body) and nothing else.
void writeDocx(const QString& path, const QString& bodyXml);

} // namespace office
