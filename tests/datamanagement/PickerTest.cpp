#include "ImportFixture.h"

#include "datamanagement/Diskette.h"

#include <QDir>
#include <QTextLayout>
#include <QTreeView>

using copysource::Kind;

class PickerTest : public ImportTest {
protected:
    void SetUp() override
    {
        for (const char* f : {"a.mdb", "B.MDB", "c.xls", "d.xlsx", "e.doc", "f.docx", "g.txt"}) {
            QFile file(dataFile(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        openCopy();
    }
    // Shows the picker for a kind and hands it to the check.
    void withPicker(Kind k, const std::function<void(frmSelectFile*)>& check)
    {
        drive::choose(option(k));
        modal.expect([&](QDialog* d) {
            auto* p = qobject_cast<frmSelectFile*>(d);
            ASSERT_NE(p, nullptr);
            check(p);
            if (p->isVisible())
                p->reject();
        });
        drive::click(screen->cmdFile);
    }
    // The paths the drive list offers, and the one it shows.
    static QStringList drives(frmSelectFile* p)
    {
        QStringList out;
        for (int i = 0; i < p->Drive1->count(); ++i)
            out << p->Drive1->itemData(i).toString();
        return out;
    }
    static QString shownDrive(frmSelectFile* p) { return p->Drive1->currentData().toString(); }
    static QStringList files(frmSelectFile* p)
    {
        QStringList out;
        for (int i = 0; i < p->File1->count(); ++i)
            out << p->File1->item(i)->text();
        return out;
    }
};

TEST_F(PickerTest, ListsTheKindsFilesInEitherCaseStartingInTheDataFolder)
{
    const struct {
        Kind kind;
        QStringList files;
    } cases[] = {
        {Kind::Access, {"a.mdb", "B.MDB", "Vazaroz.mdb"}}, // ours lie there too
        {Kind::Excel, {"c.xls", "d.xlsx"}},
        {Kind::Word, {"e.doc", "f.docx"}},
    };
    for (const auto& c : cases) {
        withPicker(c.kind, [&](frmSelectFile* p) {
            EXPECT_EQ(p->windowTitle(), "בחר קובץ");
            EXPECT_EQ(p->currentFolder(), QDir::cleanPath(dataFolder()));
            EXPECT_EQ(p->txtFile->text(), QDir::cleanPath(dataFolder()) + "/");
            EXPECT_EQ(shownDrive(p), QDir::cleanPath(dataFolder()));
            EXPECT_EQ(files(p), c.files);
        });
    }
    EXPECT_EQ(screen->txtFile->text(), ""); // closing hands nothing over
}

TEST_F(PickerTest, SelectNeedsAFileAndTheTypedPathWins)
{
    withPicker(Kind::Excel, [&](frmSelectFile* p) {
        // With no file picked, the path box holds just the folder; that is refused and the picker
        // stays open for another try.
        drive::click(p->cmdSelect);
        EXPECT_EQ(prompt.takeTexts(), QStringList{"קובץ לא חוקי"});
        EXPECT_TRUE(p->isVisible());
        drive::pickItem(p->File1, "d.xlsx");
        EXPECT_EQ(p->txtFile->text(), QDir::cleanPath(dataFolder()) + "/d.xlsx");
        // This path does not exist, yet it is handed over as typed: the picker does not look for
        // the file.
        drive::type(p->txtFile, "/elsewhere/typed.xls");
        drive::click(p->cmdSelect);
        EXPECT_FALSE(p->isVisible());
    });
    EXPECT_EQ(screen->txtFile->text(), "/elsewhere/typed.xls");
    EXPECT_TRUE(screen->cmdOpen->isEnabled());

    // A double click hands the file over at once.
    withPicker(Kind::Word, [&](frmSelectFile* p) { drive::doubleClickRow(p->File1, 1); });
    // Rows count from 0, so row 1 of e.doc, f.docx is the second file.
    EXPECT_EQ(screen->txtFile->text(), QDir::cleanPath(dataFolder()) + "/f.docx");
}

TEST_F(PickerTest, DrivesAndFoldersAndTheSeparators)
{
    const QString diskette = dataFile("diskette");
    QDir().mkpath(diskette);
    QDir().mkpath(dataFile("sub"));
    QFile(dataFile("sub/h.MdB")).open(QIODevice::WriteOnly);
    qputenv("VAZAROZ_DISKETTE", diskette.toLocal8Bit());
    withPicker(Kind::Access, [&](frmSelectFile* p) {
        QStringList drives = PickerTest::drives(p);
        EXPECT_EQ(drives.value(0), QDir::cleanPath(dataFolder()));
        EXPECT_TRUE(drives.contains(QDir::homePath()));
        EXPECT_TRUE(drives.contains("/"));
        EXPECT_TRUE(drives.contains(diskette));
        EXPECT_EQ(drives.removeDuplicates(), 0);

        // A folder change: its files, the path with a separator.
        p->Dir1_Change(dataFile("sub"));
        EXPECT_EQ(p->txtFile->text(), dataFile("sub") + "/");
        EXPECT_EQ(files(p), QStringList{"h.MdB"});

        // A drive change through the list: its folder, the path without a separator.
        drive::pick(p->Drive1, p->Drive1->findData(diskette));
        EXPECT_EQ(p->currentFolder(), diskette);
        EXPECT_EQ(p->txtFile->text(), diskette);

        // A place that does not exist: refused, the lists stay.
        EXPECT_FALSE(p->Drive1_Change(dataFile("gone")));
        EXPECT_EQ(prompt.takeTexts(), QStringList{"כונן לא חוקי"});
        EXPECT_EQ(p->currentFolder(), diskette);
        EXPECT_EQ(p->txtFile->text(), diskette);
        EXPECT_EQ(shownDrive(p), diskette);
    });
    qunsetenv("VAZAROZ_DISKETTE");
}

// The diskette folder is the diskette dialog's, named or not; a drive of the list that
// cannot be read (no diskette in the drive) is refused and shown, the folders stay.
TEST_F(PickerTest, TheDisketteIsOfferedAndARefusedDriveIsShown)
{
    qunsetenv("VAZAROZ_DISKETTE");
    withPicker(Kind::Word, [&](frmSelectFile* p) {
        EXPECT_TRUE(drives(p).contains(QDir::homePath() + "/Vazaroz-diskette"));
        EXPECT_TRUE(drives(p).contains(datamanagement::disketteFolder()));
    });
    const QString empty = dataFile("no-diskette");
    qputenv("VAZAROZ_DISKETTE", empty.toLocal8Bit());
    withPicker(Kind::Word, [&](frmSelectFile* p) {
        const QString start = p->currentFolder();
        ASSERT_TRUE(drives(p).contains(empty));
        drive::pick(p->Drive1, p->Drive1->findData(empty));
        EXPECT_EQ(prompt.takeTexts(), QStringList{"כונן לא חוקי"});
        EXPECT_EQ(shownDrive(p), empty);
        EXPECT_EQ(p->currentFolder(), start);
        EXPECT_EQ(p->txtFile->text(), start + "/");
        EXPECT_EQ(files(p), (QStringList{"e.doc", "f.docx"}));
    });
    qunsetenv("VAZAROZ_DISKETTE");
}

// Each drive reads as its path, left to right, in the right-to-left list: the leading
// slash stands at the left of the first folder's name, not at the right end.
TEST_F(PickerTest, EachDriveShowsItsPathAsOneLeftToRightRun)
{
    withPicker(Kind::Access, [&](frmSelectFile* p) {
        ASSERT_GT(p->Drive1->count(), 1);
        for (int i = 0; i < p->Drive1->count(); ++i) {
            const QString shown = p->Drive1->itemText(i);
            QString path = shown; // what a reader sees: the text without its invisible marks
            path.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(path, QDir::cleanPath(path));
            EXPECT_TRUE(path.startsWith('/'));
            if (path.size() < 2)
                continue;
            QTextLayout layout(shown, p->Drive1->font());
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            const int slash = int(shown.indexOf('/'));
            const int last = int(shown.indexOf(path) + path.size() - 1);
            EXPECT_LT(line.cursorToX(slash), line.cursorToX(slash + 1));
            EXPECT_LT(line.cursorToX(slash), line.cursorToX(last));
        }
    });
}
