// The three source readers over the file readers of src/common.
#include "datamanagement/SourceReader.h"

#include "common/access/AccessReader.h"
#include "common/excel/Workbook.h"
#include "common/word/Word.h"

#include <QFileInfo>

namespace copysource {

namespace {

// Serves a database table from memory: open() reads the rows into m_table, and count() and value()
// work from that copy. An unset m_table means that no source is open.
class AccessSource : public Reader {
public:
    Kind kind() const override { return Kind::Access; }
    QString mappingMessage() const override { return QStringLiteral("מלא את שמות השדות בקובץ"); }
    QString columnMessage() const override { return QStringLiteral("שם העמודה שהוכנס לא נמצא בקובץ"); }
    bool needsTable() const override { return true; }
    bool closesAtEnd() const override { return true; }
    bool firstTestsEmpty() const override { return true; }
    bool failedOpenKeepsSource() const override { return false; }
    bool skipReloadsEachRecord() const override { return false; }

    void open(const QString& path, const QString& table) override
    {
        // Dropped before the read, so after a failure isOpen() is false and rows of the earlier
        // table cannot be taken for the new one.
        m_table.reset();
        try {
            m_table = msaccess::readTable(path, table);
        } catch (const msaccess::Error& e) {
            // The database reader's error is turned into this namespace's Error with the same
            // description, so callers need to catch one type only.
            throw Error(e.description());
        }
    }
    void close() override { m_table.reset(); }
    bool isOpen() const override { return m_table.has_value(); }
    int count() const override
    {
        // With no source open count() throws, while value() answers nullopt.
        if (!m_table)
            throw Error(noSourceText());
        return int(m_table->rows.size());
    }
    // Rows count from 1: in a table of 3 rows, row 3 reads rows[2] and row 4 gives nullopt. An
    // unknown column name gives nullopt too.
    std::optional<QString> value(int row, const QString& mapping) const override
    {
        if (!m_table || row < 1 || size_t(row) > m_table->rows.size())
            return std::nullopt;
        const int c = m_table->column(mapping);
        if (c < 0)
            return std::nullopt;
        const auto& cells = m_table->rows[size_t(row) - 1];
        // A stored row may be shorter than the column index, so its length is tested before the
        // cell is touched. A cell without a value gives nullopt, which differs from the empty text
        // returned below.
        if (size_t(c) >= cells.size() || !cells[size_t(c)])
            return std::nullopt;
        const QString& v = *cells[size_t(c)];
        return v.isNull() ? QString("") : v; // a null cell empties the box
    }

private:
    std::optional<msaccess::Table> m_table;
};

// A workbook or a document: the steps of the copy that differ from a database's are the same
// for both.
class DocumentSource : public Reader {
public:
    bool needsTable() const override { return false; }
    bool closesAtEnd() const override { return false; }
    bool firstTestsEmpty() const override { return false; }
    bool failedOpenKeepsSource() const override { return true; }
    bool skipReloadsEachRecord() const override { return true; }
};

// Serves one sheet of a workbook, held in m_sheet while the source is open. The column letters go
// to the sheet as typed, and it decides what they match.
class ExcelSource : public DocumentSource {
public:
    Kind kind() const override { return Kind::Excel; }
    QString mappingMessage() const override { return QStringLiteral("מלא את אותיות העמודות בקובץ"); }
    QString columnMessage() const override { return QStringLiteral("אות העמודה שהוכנסה לא נמצאת בקובץ"); }

    // The table name is ignored, in line with needsTable() being false.
    void open(const QString& path, const QString&) override
    {
        m_sheet.reset();
        try {
            m_sheet = excel::openWorkbook(path);
        } catch (const excel::Error& e) {
            throw Error(e.description());
        }
    }
    void close() override { m_sheet.reset(); }
    bool isOpen() const override { return m_sheet.has_value(); }
    int count() const override
    {
        if (!m_sheet)
            throw Error(noSourceText());
        // This is the number of the last row, so rows are addressed by their place in the sheet.
        return m_sheet->lastRow();
    }
    std::optional<QString> value(int row, const QString& mapping) const override
    {
        if (!m_sheet)
            return std::nullopt;
        return m_sheet->text(row, mapping);
    }

private:
    std::optional<excel::Sheet> m_sheet;
};

// Reads the first table of a document. Unlike the database source it copies only the row count;
// each value() call goes to the open document, so the application has to live as long as the
// source is open.
class WordSource : public DocumentSource {
public:
    Kind kind() const override { return Kind::Word; }
    QString mappingMessage() const override { return QStringLiteral("מלא את מספרי העמודות בקובץ"); }
    QString columnMessage() const override { return QStringLiteral("מספר העמודה שהוכנס לא נמצא בקובץ"); }

    void open(const QString& path, const QString&) override
    {
        // Comes before the path test, so even an empty path closes the earlier source.
        close();
        if (path.isEmpty())
            throw Error(QStringLiteral("לא נבחר קובץ"));
        try {
            // Held locally until everything has worked. isOpen() looks at m_app alone, so moving
            // it in last means that an open source has its table and row count ready.
            auto app = std::make_unique<word::Application>();
            word::Document doc = app->Documents().Open(path);
            if (doc.Tables().Count() < 1)
                throw Error(QStringLiteral("במסמך אין טבלה"));
            m_table = doc.Tables(1);
            m_rows = m_table.Rows().Count();
            m_doc = doc;
            m_app = std::move(app);
        } catch (const word::Error& e) {
            // m_table may already be set when a later step fails, while the local application is
            // gone by now; close() drops such leftovers.
            close();
            throw Error(e.description());
        } catch (const Error&) {
            // Catches the "no table" error thrown above, which already has the right type and only
            // needs the same clearing up.
            close();
            throw;
        }
    }
    void close() override
    {
        // The table and document handles are let go before the application they came from.
        m_table = word::Table();
        m_doc = word::Document();
        m_app.reset();
        m_rows = 0;
    }
    bool isOpen() const override { return bool(m_app); }
    int count() const override
    {
        if (!m_app)
            throw Error(noSourceText());
        return m_rows;
    }
    std::optional<QString> value(int row, const QString& mapping) const override
    {
        if (!m_app || row < 1 || row > m_rows)
            return std::nullopt;
        try {
            const word::Row r = m_table.Rows(row);
            // Cells are counted for this row, not for the whole table, so a column number can be
            // valid in one row and give nullopt in a shorter one.
            const auto n = wordCellNumber(mapping, r.CellsCount());
            if (!n)
                return std::nullopt;
            return wordCellText(r.Cells(*n).Range().Text());
        } catch (const word::Error&) {
            // A failure inside the document reads as a missing value, so one bad row does not
            // throw out of value().
            return std::nullopt;
        }
    }

private:
    // Declared before the handles: members are destroyed in reverse order, so the application goes
    // last here as well.
    std::unique_ptr<word::Application> m_app;
    word::Document m_doc;
    word::Table m_table;
    int m_rows = 0;
};

} // namespace

std::unique_ptr<Reader> makeAccessReader() { return std::make_unique<AccessSource>(); }
std::unique_ptr<Reader> makeExcelReader() { return std::make_unique<ExcelSource>(); }
std::unique_ptr<Reader> makeWordReader() { return std::make_unique<WordSource>(); }

} // namespace copysource
