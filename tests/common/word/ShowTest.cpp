// Showing: each document goes into a new file of the documents folder and is opened; a
// failing write leaves nothing behind and says why.
#include "support/AppTest.h"
#include "support/DocxInspect.h"

#include "common/os/Clock.h"
#include "common/os/Desktop.h"
#include "common/word/WordReport.h"

#include <QDir>
#include <QFile>

namespace {

class ShowTest : public AppTest {
protected:
    // File names carry the time to the second, so a fixed clock makes them predictable: 20:15:07
    // becomes 20.15.07.
    void SetUp() override { os::Clock::setFixed(QDateTime(QDate(2025, 3, 9), QTime(20, 15, 7))); }
    void TearDown() override
    {
        // The fault is set for the whole process, so an empty one is put back before the next test
        // writes.
        word::setWriteFault({});
        AppTest::TearDown();
    }
    QStringList files() const
    {
        // Hidden files are listed too, so a temporary file left behind would show up in the
        // counts.
        return QDir(documentsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void report(const QString& title)
    {
        word::WordReport r(title);
        r.show();
    }
};

TEST_F(ShowTest, NamedAfterTheReportAndTheTimeAndNeverOverwritten)
{
    // An earlier file of the same name stays as it was.
    QFile earlier(documentsFolder() + "/רשימת המתנות 2025-03-09 20.15.07.docx");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    // Same title and same second, and the plain name is already taken: the first report gets (2)
    // and the second (3).
    report("רשימת המתנות");
    report("רשימת המתנות");
    EXPECT_EQ(files(), QStringList({"רשימת המתנות 2025-03-09 20.15.07 (2).docx",
                                    "רשימת המתנות 2025-03-09 20.15.07 (3).docx",
                                    "רשימת המתנות 2025-03-09 20.15.07.docx"}));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile(), documentsFolder() + "/רשימת המתנות 2025-03-09 20.15.07 (2).docx");
    EXPECT_EQ(opened[1].toLocalFile(), documentsFolder() + "/רשימת המתנות 2025-03-09 20.15.07 (3).docx");
}

TEST_F(ShowTest, TitleCannotLeaveTheFolder)
{
    // Parent steps, both kinds of slash and characters that some file systems refuse, all in one
    // title.
    report("../../קבוצה/משנה\\:*?");
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened[0].toLocalFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(documentsFolder()).absoluteFilePath());
    EXPECT_EQ(files().size(), 1);
    EXPECT_FALSE(files()[0].contains('/'));
    // A leading dot would make the file a hidden one.
    EXPECT_FALSE(files()[0].startsWith('.'));
}

TEST_F(ShowTest, FailingWriteLeavesNoFileAndTellsWhy)
{
    QString temporary;
    // The callback gets the path being written, and the text it returns becomes the description of
    // the error.
    word::setWriteFault([&](const QString& path) {
        temporary = path;
        EXPECT_TRUE(QFileInfo::exists(path)); // half written at this point
        return QString("הדיסק מלא");
    });
    try {
        report("רשימת האורחים");
        FAIL() << "no error";
    } catch (const word::Error& e) {
        EXPECT_EQ(e.description(), "הדיסק מלא");
    }
    // Shows that the callback ran; with an empty path the next check would prove nothing.
    EXPECT_FALSE(temporary.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ShowTest, OperationStoppedByAnErrorStillShowsWhatWasWritten)
{
    try {
        word::WordReport r("רשימת האורחים");
        r.heading("משפחה  :  חתן");
        auto t = r.table(2, 2);
        t.header({"שם", "טלפון"});
        // The table has two rows, so row 3 throws. Nothing here calls show(): the document is
        // shown as the report is destroyed on the way to the catch.
        t.set(3, 1, "no such row"); // fails
        FAIL() << "no error";
    } catch (const word::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
    }
    ASSERT_EQ(opened.size(), 1);
    const auto d = inspect::read(opened[0].toLocalFile());
    ASSERT_EQ(d.tables().size(), 1u);
    EXPECT_EQ(d.tables()[0]->rows[0][1].text(), "טלפון");
}

TEST_F(ShowTest, OpenerThatFailsIsToldWithThePlaceOfTheFile)
{
    os::Desktop::setOpener([](const QUrl&) { return false; });
    try {
        report("מעטפה");
        FAIL() << "no error";
    } catch (const word::Error& e) {
        // The file is kept when it cannot be opened, and the message gives its full path so that
        // the user can find it.
        ASSERT_EQ(files().size(), 1);
        EXPECT_TRUE(e.description().contains(documentsFolder() + "/" + files()[0])) << e.description().toStdString();
    }
}

TEST_F(ShowTest, ShownOnceAndOpenedOnlyWhenVisible)
{
    {
        // Never made visible, so the document is written but not opened. The second show() finds
        // nothing new, and the count after the block covers the destructor as well.
        word::Application hidden("נסתר");
        hidden.Documents().Add();
        hidden.show();
        hidden.show();
        EXPECT_EQ(hidden.shownFiles().size(), 1);
    }
    EXPECT_EQ(files().size(), 1);
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

TEST_F(ShowTest, ThePlaceOfTheFileStaysInOrderInsideTheHebrewMessage)
{
    os::Desktop::setOpener([](const QUrl&) { return false; });
    try {
        report("מעטפה");
        FAIL() << "no error";
    } catch (const word::Error& e) {
        ASSERT_EQ(files().size(), 1);
        // The whole path must stand between the two isolate characters, with nothing else inside
        // them.
        const QString path = documentsFolder() + "/" + files()[0];
        // One left-to-right run: the date and time stay after the Hebrew name.
        EXPECT_TRUE(e.description().contains(QChar(0x2066) + path + QChar(0x2069))) << e.description().toStdString();
    }
}
