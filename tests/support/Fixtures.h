#pragma once
// Files for the readers' tests: .xlsx and .docx written here part by part, .xls and .doc
// converted from them by LibreOffice, and .xls built record by record for what LibreOffice
// never writes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace fixtures {

struct XlsxBook {
    std::vector<std::pair<QString, QString>> sheets; // name, the XML inside <sheetData>
    int activeTab = 0;
    bool date1904 = false;
    QStringList shared; // the XML inside each <si>
    QString numFmts;    // <numFmt .../> elements
    QStringList xfFormats = {"0"}; // numFmtId of each cell format
    QString dimension;  // the ref of <dimension>, if any
};
QByteArray xlsxBytes(const XlsxBook& book);
bool writeFile(const QString& path, const QByteArray& bytes);

// soffice, or empty with the reason when LibreOffice is not installed.
QString soffice(QString* reason);
// Converts each .xlsx to .xls into outDir in one soffice run; false with the reason in
// *error when it failed.
bool convertToXls(const QStringList& sources, const QString& outDir, QString* error);
// The same for any format soffice writes ("xls", "doc"), in one run with its own profile.
bool convertAll(const QStringList& sources, const QString& format, const QString& outDir, QString* error);

// A .docx made of the given body XML (children of w:body) and nothing else.
void writeDocx(const QString& path, const QString& bodyXml);

// BIFF8 by hand.
QByteArray record(std::uint16_t type, const QByteArray& body);
QByteArray le16(unsigned v);
QByteArray le32(std::uint32_t v);
QByteArray le64(double v);
// A compressed (one byte a character) or wide XLUnicodeString with a 16-bit count.
QByteArray xlString(const QString& text, bool wide);
QByteArray cellHead(int row, int col, int xf); // 1-based row and column

struct BiffSheet {
    QString name;
    QByteArray records; // between the sheet's BOF and EOF
};
struct BiffBook {
    QByteArray globals; // between the globals' BOF and the BOUNDSHEETs
    std::vector<BiffSheet> sheets;
};
// The Workbook stream: BOF, the globals, BOUNDSHEETs pointing at the sheets, EOF, sheets.
QByteArray workbookStream(const BiffBook& book);
// A version 3 compound file with the one stream, in ordinary 512-byte sectors.
QByteArray compoundFile(const QByteArray& stream, const QString& streamName = "Workbook");

} // namespace fixtures
