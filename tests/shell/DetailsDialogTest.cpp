/*
 * Exercises the wedding details dialog and its picture picker the way a user drives them, then
 * looks at the boxes, the recorded prompts and config.txt. Tests reach the dialog through open(),
 * which also keeps the main screen in main, so a test can check what arrived there. Accepting
 * writes config.txt first and activates the main screen after it; the failure tests block that
 * write and expect the old contents and a dialog that stays up. Prompts are recorded instead of
 * shown, and a test takes them off the record before it looks for later ones.
 */
#include "support/AppTest.h"
#include "support/SmallDisk.h"

#include "common/os/WholeFile.h"
#include "support/Driver.h"

#include "shell/frmDetails.h"
#include "shell/PictureTarget.h"
#include "shell/frmSelectPicture.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/os/Clock.h"

class DetailsDialog : public AppTest {
protected:
    // The dialog is reached through the main screen: showDetails() makes or reshows it, and
    // details() hands back the pointer. That pointer is good until the dialog is closed, after
    // which details() has to be asked again.
    frmDetails* open()
    {
        main = openMain();
        main->showDetails();
        return main->details();
    }
    // Null until open() has run; the test that builds a picker by itself leaves it so.
    frmVazaroz* main = nullptr;
};

TEST_F(DetailsDialog, StartsEmptyOnTodayAndKeepsWhatWasTypedWhenHidden)
{
    // Fixed before open(), so that the date on which the calendar starts is known.
    os::Clock::setFixed(QDateTime(QDate(2031, 2, 3), QTime(10, 0)));
    frmDetails* d = open();
    EXPECT_EQ(d->windowTitle(), "הכנסת פרטים");
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->size(), QSize(497, 314));
    EXPECT_TRUE(d->txtBride->text().isEmpty());
    EXPECT_EQ(d->Calendar1->date(), QDate(2031, 2, 3));
    EXPECT_EQ(d->Calendar1->text(), "3/2/2031"); // day first, left to right
    EXPECT_EQ(d->Calendar1->layoutDirection(), Qt::LeftToRight);
    drive::keys(d->txtBride, "Rotem");
    d->hide();
    main->showDetails();
    // Hiding keeps the same object, which is why the typed name is still there below.
    EXPECT_EQ(main->details(), d);
    EXPECT_EQ(d->txtBride->text(), "Rotem");

    // The close box writes nothing and unloads it: the next showing starts afresh.
    d->close();
    // Closing deletes the dialog later, through an event. The wait runs the event loop and the
    // next line delivers pending deletions at once, so the showing below builds a new dialog. From
    // here on d must not be used.
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(dataFile("config.txt")));
    main->showDetails();
    ASSERT_TRUE(main->details());
    EXPECT_TRUE(main->details()->txtBride->text().isEmpty());
}

// The whole box is emptied, not just kept from taking the key: "abc" and then an apostrophe leaves
// nothing, with one warning. The address box takes the same character as text.
TEST_F(DetailsDialog, ApostropheKeyEmptiesOnlyTheNameBoxes)
{
    frmDetails* d = open();
    for (QLineEdit* box : {d->txtBride, d->txtGroom}) {
        drive::keys(box, "abc");
        drive::keys(box, "'");
        EXPECT_TRUE(box->text().isEmpty());
        // Takes the prompt off the record, so that the pass for the second box again counts
        // exactly one.
        const auto calls = prompt.take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, "מקש לא חוקי");
        EXPECT_EQ(calls[0].title, "הכנסת פרטים");
        EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    }
    drive::keys(d->txtBride, "w"); // only the apostrophe key is refused here
    EXPECT_EQ(d->txtBride->text(), "w");
    drive::keys(d->txtAddress, "a'b");
    EXPECT_EQ(d->txtAddress->text(), "a'b");
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(DetailsDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    frmDetails* d = open();
    // A folder of that name makes opening the file for writing fail whatever rights the user has,
    // even for root, whom a read-only file would not stop.
    ASSERT_TRUE(QDir().mkpath(dataFile("config.txt"))); // a folder in the file's place
    drive::type(d->txtBride, "new");
    drive::click(d, "cmdAccept");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "הכנסת פרטים");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(main->sBride.isEmpty()); // the main screen was not activated
}

TEST_F(DetailsDialog, PicturePickerChoosesAPictureForTheMainScreen)
{
    const QString folder = dataFolder() + "/pictures";
    QDir().mkpath(folder);
    // Three files: a real picture, one with a picture's extension but other contents, and one with
    // neither. The list goes by the name, so broken.gif is listed too, and the difference shows
    // when it is loaded.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(folder + "/us.jpg", "JPG"));
    QFile notPicture(folder + "/broken.gif");
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();
    QFile other(folder + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    frmDetails* d = open();
    drive::click(d, "cmdPicture");
    frmSelectPicture* p = d->picker();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "בחר קובץ תמונה");
    // With no file chosen the box holds the folder and a closing slash, and that is what Select
    // refuses below.
    EXPECT_EQ(p->txtFile->text(), dataFolder() + "/");

    // Select with no file chosen.
    drive::click(p, "cmdSelect");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"קובץ לא חוקי"});

    p->Dir1_Change(folder);
    EXPECT_EQ(p->txtFile->text(), folder + "/");
    ASSERT_EQ(p->File1->count(), 2); // pictures only
    // The row numbers used below rest on this order: broken.gif is row 0 and us.jpg row 1.
    EXPECT_EQ(p->File1->item(0)->text(), "broken.gif");

    // A file that is not a picture: reported, the picker stays, the path is already given.
    drive::pickRow(p->File1, 0);
    EXPECT_EQ(p->txtFile->text(), folder + "/broken.gif");
    drive::click(p, "cmdSelect");
    EXPECT_EQ(prompt.take().size(), 1u);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(d->txtPicture->text(), folder + "/broken.gif");

    // A double click does what choosing the row and pressing Select do together.
    drive::doubleClickRow(p->File1, 1);
    EXPECT_EQ(d->txtPicture->text(), folder + "/us.jpg");
    // 40 by 30 is the size of the image saved above, so the main screen holds the picture itself,
    // unscaled.
    EXPECT_EQ(main->Picture1->pixmap().size(), QSize(40, 30));
    EXPECT_FALSE(p->isVisible());
    // Not stored until the details are accepted.
    EXPECT_FALSE(QFile::exists(dataFile("config.txt")));

    // A drive that cannot be read keeps the folder where it was.
    EXPECT_FALSE(p->Drive1_Change("/no/such/drive"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"כונן לא חוקי"});
    EXPECT_EQ(p->currentFolder(), folder);

    // Opened again, it is in the folder last shown.
    drive::click(d, "cmdPicture");
    // The same picker as before: it was hidden, not deleted, and so it still knows its folder.
    EXPECT_EQ(d->picker(), p);
    EXPECT_EQ(p->currentFolder(), folder);
}

// The picker hands its choice to whatever screen it picks for, with no main screen made.
TEST_F(DetailsDialog, PicturePickerHandsItsChoiceToItsTarget)
{
    // Keeps the two calls apart, so the test can tell a path that was handed over from a picture
    // that could also be loaded.
    struct Target : PictureTarget {
        QStringList paths;
        QList<QSize> shown;
        void pictureChosen(const QString& path) override { paths << path; }
        void pictureShown(const QPixmap& picture) override { shown << picture.size(); }
    } target;
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dataFile("a.bmp"), "BMP"));
    QFile bad(dataFile("b.tif"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no");
    bad.close();

    // Built directly and not by the dialog's button, so the test has to call Form_Load() itself
    // before showing it. The picker starts in the data folder, where both files were just written.
    frmSelectPicture p(target);
    p.Form_Load();
    p.show();
    drive::doubleClickRow(p.File1, 1);
    EXPECT_EQ(prompt.take().size(), 1u); // not a picture
    // The path is given before loading is tried: the bad file reaches paths but not shown.
    EXPECT_EQ(target.paths, QStringList{dataFile("b.tif")});
    EXPECT_TRUE(target.shown.isEmpty());
    EXPECT_TRUE(p.isVisible());
    drive::doubleClickRow(p.File1, 0);
    // value(1) gives an empty string if there is no second path, so a missing call fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(target.paths.value(1), dataFile("a.bmp"));
    EXPECT_EQ(target.shown, QList<QSize>{QSize(12, 8)});
    EXPECT_FALSE(p.isVisible());
}

// A full disk must not leave an empty config.txt behind a success.
TEST_F(DetailsDialog, AFullDiskKeepsTheOldDetailsAndSaysSo)
{
    // Opened while the data folder is still the ordinary one; just the accept below works on the
    // small disk.
    frmDetails* d = open();
    SmallDisk disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString config = disk.path() + "/config.txt";
    const QByteArray old = "a,b,1/1/2099,,\r\n";
    {
        // The old details go in first, while there is still room for them.
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        QFile filler(disk.path() + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // Writes blocks of 4096 bytes until one does not fit. The flush is part of the condition
        // because QFile buffers: write() alone can report success for bytes that the disk has not
        // taken.
        while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {
        }
    }
    qputenv("VAZAROZ_HOME", disk.path().toLocal8Bit());
    // 3000 letters against the 16 bytes of the old file, so the new line cannot fit in the old
    // one's place.
    d->txtBride->setText(QString(3000, 'n'));
    d->cmdAccept_Click();
    // Set back before anything is checked, so that a failed assertion does not leave the variable
    // on a disk that is about to go.
    qputenv("VAZAROZ_HOME", dataFolder().toLocal8Bit());
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains(config)) << calls[0].text.toStdString();
    EXPECT_TRUE(calls[0].text.contains("אין מקום פנוי בדיסק")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DetailsDialog, EachFailedStepOfTheWriteKeepsTheOldFile)
{
    frmDetails* d = open();
    const QByteArray old = "a,b,1/1/2099,,\r\n";
    // The hook answers false for the step under test and true for the others, so each pass gets
    // past the other steps and fails at the chosen one.
    for (os::WriteStep failing : {os::WriteStep::Create, os::WriteStep::Write, os::WriteStep::Sync, os::WriteStep::Rename}) {
        // Written anew in each pass and with no hook set, so every step starts from the same old
        // contents.
        QFile f(dataFile("config.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        os::setWriteFaultHook([failing](os::WriteStep s) { return s != failing; });
        d->txtBride->setText("new");
        d->cmdAccept_Click();
        os::setWriteFaultHook({});
        const QStringList texts = prompt.takeTexts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(dataFile("config.txt"))) << texts[0].toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        // A failed write leaves no temporary file behind either. Hidden files are listed as well,
        // since a name that begins with a dot would otherwise be passed over.
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Hidden | QDir::Files).filter(".vaztmp").size(), 0);
    }
}

TEST_F(DetailsDialog, TheWeddingDateIsTypedInTheShownForm)
{
    os::Clock::setFixed(QDateTime(QDate(2026, 6, 26), QTime(10, 0)));
    frmDetails* d = open();
    auto* line = d->Calendar1->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    d->Calendar1->setFocus();
    // The box shows 26/6/2026, so the first two characters are the day. Typing 15 over them keeps
    // the month and the year and gives 15 June 2026.
    line->setSelection(0, 2); // the day
    QTest::keyClicks(d->Calendar1, "15");
    EXPECT_EQ(d->Calendar1->date(), QDate(2026, 6, 15));
    line->selectAll();
    QTest::keyClicks(d->Calendar1, "15/06/2027");
    QTest::keyClick(d->Calendar1, Qt::Key_Return);
    EXPECT_EQ(d->Calendar1->date(), QDate(2027, 6, 15));
    // A month typed with a leading zero is taken, and the text then goes back to the form without
    // it.
    EXPECT_EQ(d->Calendar1->text(), "15/6/2027");
    EXPECT_EQ(d->Calendar1->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(d->Calendar1->calendarWidget()->locale().language(), QLocale::Hebrew);
}
