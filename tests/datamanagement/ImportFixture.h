/*
 * Lets the import tests run the real screen over rows held in memory, by replacing the factory
 * through which it gets its readers. A test fills the sources, opens the screen, types the
 * mappings and opens a file, then judges the result by the boxes, the messages and the database.
 * The readers refer to the fixture's sources and do not copy them, so a row or failure text
 * changed between two steps takes effect at the next one.
 */
#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/app/Planner.h"
#include "common/ui/FrameWindow.h"
#include "datamanagement/Register.h"
#include "datamanagement/SourceReader.h"
#include "datamanagement/frmCopy.h"
#include "datamanagement/frmSelectFile.h"
#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <memory>

// What a fake source of a kind holds: named columns and rows of cells (none: no text form).
struct FakeSource {
    // A mapping typed on the screen is looked up here, and the position found is the index of the
    // cell in a row.
    QStringList columns;
    // A row may be shorter than the columns; its missing cells read as none.
    std::vector<std::vector<std::optional<QString>>> rows;
    QString openFailure; // non-empty: the open fails with this text
    // Counts failed opens too, so 0 proves that the screen refused before it reached the reader.
    int opens = 0;
};

// A reader of a kind with the real reader's messages and rules, over a FakeSource.
class FakeReader : public copysource::Reader {
public:
    // The real reader is made to be asked for its messages and rules and is never opened here.
    FakeReader(copysource::Kind kind, FakeSource& data) : m_kind(kind), m_data(data), m_real(realReader(kind)) {}
    static std::unique_ptr<copysource::Reader> realReader(copysource::Kind kind)
    {
        switch (kind) {
        case copysource::Kind::Access:
            return copysource::makeAccessReader();
        case copysource::Kind::Excel:
            return copysource::makeExcelReader();
        case copysource::Kind::Word:
            break;
        }
        return copysource::makeWordReader();
    }
    copysource::Kind kind() const override { return m_kind; }
    QString mappingMessage() const override { return m_real->mappingMessage(); }
    QString columnMessage() const override { return m_real->columnMessage(); }
    bool needsTable() const override { return m_real->needsTable(); }
    bool closesAtEnd() const override { return m_real->closesAtEnd(); }
    bool firstTestsEmpty() const override { return m_real->firstTestsEmpty(); }
    bool failedOpenKeepsSource() const override { return m_real->failedOpenKeepsSource(); }
    bool skipReloadsEachRecord() const override { return m_real->skipReloadsEachRecord(); }
    // The path and the table are ignored. The flag drops before the failure is thrown, so this
    // reader is closed after a failed open even if it was open before; a source that survives such
    // a failure has to live in another reader object.
    void open(const QString&, const QString&) override
    {
        m_open = false;
        ++m_data.opens;
        if (!m_data.openFailure.isEmpty())
            throw copysource::Error(m_data.openFailure);
        m_open = true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Throws on a closed source, where value gives none, so the two tell a missing source apart
    // from a missing column.
    int count() const override
    {
        if (!m_open)
            throw copysource::Error(copysource::noSourceText());
        return int(m_data.rows.size());
    }
    // Rows count from 1: with two rows, row 2 reads index 1, and rows 0 and 3 give none. An
    // unknown mapping, a closed source and a cell with no text form give none as well.
    std::optional<QString> value(int row, const QString& mapping) const override
    {
        const int c = m_data.columns.indexOf(mapping);
        if (!m_open || c < 0 || row < 1 || size_t(row) > m_data.rows.size())
            return std::nullopt;
        const auto& r = m_data.rows[size_t(row) - 1];
        return size_t(c) < r.size() ? r[size_t(c)] : std::nullopt;
    }

private:
    copysource::Kind m_kind;
    // Refers to an entry of the fixture's map, which stays in place while other kinds are added,
    // and must outlive the reader.
    FakeSource& m_data;
    std::unique_ptr<copysource::Reader> m_real;
    bool m_open = false;
};

// The import screen opened from the main screen in the frame, over fake sources (or the
// real readers when a test says so), driven through its controls.
class ImportTest : public AppTest {
protected:
    ImportTest()
    {
        // The fixture is built anew for each test, but the screens are registered once per
        // process.
        static const bool once = (registerDatamanagementScreens(), shell::registerHelpScreens(), true);
        (void)once;
        // The flag is looked up at each call, so a test may set it after construction. A kind that
        // no test data was given for gets an empty source.
        copysource::setReaderFactory([this](copysource::Kind k) -> std::unique_ptr<copysource::Reader> {
            if (realReaders)
                return FakeReader::realReader(k);
            return std::make_unique<FakeReader>(k, sources[k]);
        });
    }
    ~ImportTest() override
    {
        // The screen goes first, then the deletions still pending, while the sources its readers
        // refer to exist. The factory captures this fixture, so it is taken out last.
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        copysource::setReaderFactory({});
    }

    // Can be called again after the screen is unloaded, as the tests that loop over kinds do; each
    // call makes a new frame.
    frmCopy* openCopy()
    {
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        openMain();
        screen = qobject_cast<frmCopy*>(shell::openScreen("frmCopy"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    static QString extensionOf(copysource::Kind k)
    {
        return k == copysource::Kind::Access ? "mdb" : k == copysource::Kind::Excel ? "xlsx" : "docx";
    }
    QRadioButton* option(copysource::Kind k)
    {
        return k == copysource::Kind::Access ? screen->optAccess : k == copysource::Kind::Excel ? screen->optExcel : screen->optWord;
    }

    // Chooses the kind, picks `file` of the data folder in the picker (made empty when
    // missing) and opens it; the ready message and any reminder are left to the test.
    void chooseAndOpen(copysource::Kind k, const QString& table = "Guests", QString file = {})
    {
        if (file.isEmpty())
            file = "source." + extensionOf(k);
        // The fake reader never looks at the file, but the picker has to find it in the folder to
        // list it.
        if (!QFile::exists(dataFile(file))) {
            QFile f(dataFile(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        drive::choose(option(k));
        // Set up before the click, as the picker is modal and the click does not return until it
        // closes.
        modal.expect([file](QDialog* d) {
            auto* list = drive::find<QListWidget>(d, "File1");
            drive::pickItem(list, file);
            drive::click(d, "cmdSelect");
        });
        drive::click(screen->cmdFile);
        if (k == copysource::Kind::Access)
            drive::type(screen->txtTable, table);
        drive::click(screen->cmdOpen);
    }

    // The main screen, shown again, asks nothing.
    void agree()
    {
        QFile agreed(dataFile("agree.txt"));
        ASSERT_TRUE(agreed.open(QIODevice::WriteOnly));
        agreed.write("agree");
    }

    // The usual mapping of the fake sources' columns.
    void mapAll()
    {
        // The zip mapping is left empty; a test that needs it types it itself.
        drive::type(screen->txtFName, "name");
        drive::type(screen->txtFFirst, "first");
        drive::type(screen->txtFSecond, "second");
        drive::type(screen->txtFNumber, "number");
    }

    static std::vector<std::optional<QString>> row(const QString& name, const QString& first, const QString& second,
                                                   const QString& number)
    {
        return {name, first, second, number};
    }
    // A fake source of families in one group.
    FakeSource& families(copysource::Kind k, const QStringList& names, const QString& first = "משפחה",
                         const QString& second = "קרובים")
    {
        // Rows are appended, so a second call for the same kind adds to the first. The zip is the
        // fifth cell, index 4, and starts empty.
        FakeSource& s = sources[k];
        s.columns = {"name", "first", "second", "number", "zip"};
        for (const QString& n : names) {
            s.rows.push_back(row(n, first, second, "2"));
            s.rows.back().push_back(QString(""));
        }
        return s;
    }

    QStringList guestNames()
    {
        // Ordered by rowid, so the list also shows the order in which the rows were written.
        QStringList out;
        for (const auto& r : direct().Rows("SELECT Name FROM Guests ORDER BY rowid"))
            out << r.at(0).toString();
        return out;
    }
    QVariantMap guestRow(const QString& name)
    {
        // Keyed by column name; the map is empty when there is no such guest.
        QStringList cols;
        const auto rows = direct().Rows("SELECT * FROM Guests WHERE Name = ?", {name}, &cols);
        QVariantMap m;
        if (!rows.empty())
            for (int i = 0; i < cols.size(); ++i)
                m.insert(cols[i], rows.front().at(i));
        return m;
    }
    double count(const QString& sql) { return direct().ScalarNumber(sql, {}); }
    bool recordButtonsEnabled()
    {
        // The first button is the measure and the test fails if one of the other four differs, so
        // one answer stands for all five.
        const bool on = screen->cmdFirst->isEnabled();
        for (QPushButton* b : {screen->cmdNext, screen->cmdAdd, screen->cmdGoNextToCopy, screen->cmdCopy})
            EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
        return on;
    }
    // Records every value the progress bar shows, and whether it was visible then.
    void watchProgress()
    {
        // A value set while the bar is hidden is kept negated, so a reset to 1 on a hidden bar
        // reads -1. The signal comes on a change alone, so setting the value already held adds
        // nothing.
        QObject::connect(screen->Prog1, &QProgressBar::valueChanged, screen,
                         [this](int v) { progress << (screen->Prog1->isVisible() ? v : -v); });
    }

    bool realReaders = false;
    std::map<copysource::Kind, FakeSource> sources;
    std::unique_ptr<ui::FrameWindow> frame;
    // Not owned here, and stale after an unload until openCopy sets it again.
    frmCopy* screen = nullptr;
    QList<int> progress;
};
