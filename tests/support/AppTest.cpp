/*
 * Gives each test temporary folders through environment variables, then reloads the registry store
 * and swaps the desktop opener for one that records addresses. Rows are written through a
 * connection opened on first use, apart from the main screen's. At the end TearDown fails the test
 * for script entries left over or unexpected, and the destructor drops that connection before the
 * main screen.
 */
#include "support/AppTest.h"

#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"

#include <QFileInfo>

AppTest::AppTest()
{
    qputenv("VAZAROZ_HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    qputenv("VAZAROZ_DOCUMENTS", m_docs.path().toLocal8Bit());
    db::RegistryStore::instance().reload();
    os::Desktop::setOpener([this](const QUrl& u) {
        opened << u;
        return true;
    });
    // Null in a program that does not link AppMain.cpp; the fixture then works without the shell.
    if (shellSetUp())
        shellSetUp()(*this);
}

void (*&AppTest::shellSetUp())(AppTest&)
{
    // Being local, the pointer is ready at the first call, so AppMain.cpp can assign it during
    // static initialization, whatever order the files initialize in.
    static void (*setUp)(AppTest&) = nullptr;
    return setUp;
}

// The test kit puts the seams back after each test (common/Seams.h).
AppTest::~AppTest()
{
    m_direct.reset();
    m_main.reset();
}

void AppTest::TearDown()
{
    EXPECT_TRUE(prompt.unexpected().isEmpty()) << "unanswered prompts: " << prompt.unexpected().join(" | ").toStdString();
    EXPECT_EQ(prompt.pendingAnswers(), 0u) << "prompt answers left unused";
    QStringList untaken;
    for (const auto& c : prompt.calls())
        untaken << c.text;
    EXPECT_TRUE(untaken.isEmpty()) << "messages shown that the test did not check: " << untaken.join(" | ").toStdString();
    EXPECT_TRUE(modal.unexpected().isEmpty()) << "unexpected dialogs: " << modal.unexpected().join(", ").toStdString();
    EXPECT_EQ(modal.pending(), 0u) << "dialog handlers left unused";
}

void AppTest::installShippedDatabase()
{
    QString error;
    ASSERT_TRUE(os::DataFolder::prepare(&error)) << error.toStdString();
}

db::Connection& AppTest::direct()
{
    if (!m_direct) {
        // A database already in the folder is kept, with the rows it holds.
        if (!QFileInfo::exists(dataFile("Vazaroz.mdb")))
            installShippedDatabase();
        m_direct = std::make_unique<db::Connection>();
        m_direct->OpenFile(dataFile("Vazaroz.mdb"));
    }
    return *m_direct;
}

void AppTest::addGuest(const QString& name, double index, const QString& first, const QString& second, double number,
                       const QVariant& final, const QVariant& notknown, double table, double table2)
{
    // The nine values follow the column order, not the parameter order: index comes after first
    // and second.
    direct().Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Address, City, Zip, Phone, \"Cell Phone\", "
                     "Number, Final, Notknown, \"Table\", Table2) VALUES (?, ?, ?, ?, '', '', '', '', '', ?, ?, ?, ?, ?)",
                     {name, first, second, index, number, final, notknown, table, table2});
}

void AppTest::addGroup(double index, const QString& first, const QString& second)
{
    direct().Execute("INSERT INTO Types (\"Index\", first, second) VALUES (?, ?, ?)", {index, first, second});
}
