/*
 * Takes the main screen through a session: the agreement at the first start, the details read from
 * config.txt, the countdown, the totals from the database, the buttons and the backup slot. The
 * fixture's constructor points the download at a local site whose params.txt names no banners, so
 * the startup chain needs a single request and then uncovers the screen. ready() writes an
 * accepted agreement and the given details, opens the screen and activates it. What the start
 * itself reads, such as the clock or the guests behind the first totals, has to be set before that
 * call.
 */
#include "common/net/LocalSite.h"
#include "shell/StartupChain.h"
#include "support/Accessible.h"
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/os/Clock.h"
#include "common/ui/FrameWindow.h"
#include "shell/Screens.h"
#include "shell/frmDetails.h"
#include "shell/frmVazaroz.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sys/stat.h>

using shelltest::waitUntil;

class MainScreen : public AppTest {
protected:
    // Runs before any test body, so the address is in place when the main screen is opened. The
    // line has an empty start page, no banners and a period of 0.
    MainScreen()
    {
        site.put("/params.txt", ("," + site.base() + ",0,0").toUtf8());
        qputenv("VAZAROZ_PARAMS_URL", (site.base() + "/params.txt").toUtf8());
    }
    // The file is closed, and its buffer written out, when f goes out of scope, so the bytes are
    // on disk when the helper returns. A failed open ends the helper but not the test that called
    // it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // "<missing>" tells a file that is not there from an empty one; the first start leaves
    // config.txt empty, and a test checks for that.
    QByteArray file(const QString& name) const
    {
        QFile f(dataFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void activate(frmVazaroz* main)
    {
        main->Form_Activate();
        ASSERT_TRUE(waitUntil([&] { return !main->chainRunning(); }));
    }
    // The main screen after a completed start, the agreement accepted, with these details.
    frmVazaroz* ready(const QByteArray& config = "דנה,יוסי,1/1/2099,,\r\n")
    {
        write("agree.txt", "agree");
        write("config.txt", config);
        frmVazaroz* main = openMain();
        main->Form_Activate();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros work only in functions that
        // return void. After a timeout the failure is recorded and the screen is still returned.
        EXPECT_TRUE(waitUntil([&] { return !main->chainRunning(); }));
        return main;
    }
    QPushButton* button(frmVazaroz* main, const char* name) { return main->findChild<QPushButton*>(name); }

    LocalSite site;
};

TEST_F(MainScreen, FirstStartAsksTheAgreementOnceAndCreatesBothFiles)
{
    auto* main = openMain();
    EXPECT_TRUE(main->Cover->isVisibleTo(main));
    // The answer is queued before the activation, which asks the question while it runs.
    prompt.answer(ui::Answer::Yes);
    activate(main);
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(calls[0].text.contains("intellectual property"));
    EXPECT_TRUE(calls[0].text.contains("NO WARRANTY"));
    EXPECT_TRUE(calls[0].text.contains("consequential damages"));
    EXPECT_EQ(file("agree.txt"), "agree");
    EXPECT_EQ(file("config.txt"), "");
    // config.txt has just been created empty, so the title and the countdown show just their fixed
    // beginnings, with no names and no number.
    EXPECT_EQ(main->lblTitle->text(), "החתונה ");
    EXPECT_EQ(main->lblDays->text(), "נותרו עוד ");
    EXPECT_EQ(main->frameCaption(), "");
    // The chain completed with config.txt empty: the details dialog is up, the cover gone.
    EXPECT_FALSE(main->Cover->isVisibleTo(main));
    ASSERT_TRUE(main->details());
    EXPECT_TRUE(main->details()->isVisible());

    main->Form_Activate(); // accepted once: asked no more
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(MainScreen, DecliningTheAgreementEndsWithTheBackupCopy)
{
    auto* main = openMain();
    prompt.answer(ui::Answer::No);
    // Called directly, since a refusal unloads the screen and there is no chain to wait for.
    main->Form_Activate();
    prompt.take();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(QFile::exists(dataFile("Vazaroz2.mdb")));
    EXPECT_TRUE(site.requests.isEmpty()); // nothing after the unload
    // The file exists, but without the word that accepting writes into it.
    EXPECT_EQ(file("agree.txt"), "");
}

struct DetailsCase {
    const char* what;
    QString bride, groom, picture, address;
    QByteArray line;
};

TEST_F(MainScreen, DetailsRoundTripThroughConfigFile)
{
    os::Clock::setFixed(QDateTime(QDate(2030, 5, 10), QTime(9, 0)));
    // The rows pin down when an item is quoted: when it holds a comma, or begins with a quote or a
    // blank. Inside such an item each quote is doubled, so a name that is itself in quotes is
    // written with three at each end. A quote further inside, as in the address a "b", calls for
    // no quoting and is written as it is.
    const DetailsCase cases[] = {
        {"plain", "דנה", "יוסי", "", "הרצל 5 תל אביב", "דנה,יוסי,20/6/2030,,הרצל 5 תל אביב\r\n"},
        {"all empty", "", "", "", "", ",,20/6/2030,,\r\n"},
        {"comma in a name", "כהן, דנה", "יוסי", "", "", "\"כהן, דנה\",יוסי,20/6/2030,,\r\n"},
        {"leading quote and blank", "\"דנה\"", " יוסי", "", "a \"b\"", "\"\"\"דנה\"\"\",\" יוסי\",20/6/2030,,a \"b\"\r\n"},
        {"comma in address and picture", "a", "b", "/pics/x,y.jpg", "רחוב 1, חיפה",
         "a,b,20/6/2030,\"/pics/x,y.jpg\",\"רחוב 1, חיפה\"\r\n"},
    };
    // The quote key is refused in the name boxes: a quote comes in pasted.
    auto enter = [](QLineEdit* box, const QString& text) {
        text.contains('"') ? drive::paste(box, text) : drive::type(box, text);
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts over with the default details, so nothing entered for the row before
        // can pass for this one's.
        auto* main = ready();
        main->showDetails();
        frmDetails* d = main->details();
        enter(d->txtBride, c.bride);
        enter(d->txtGroom, c.groom);
        enter(d->txtPicture, c.picture);
        enter(d->txtAddress, c.address);
        d->Calendar1->setDate(QDate(2030, 6, 20));
        drive::click(d, "cmdAccept");
        EXPECT_EQ(file("config.txt"), c.line);
        EXPECT_FALSE(d->isVisible());
        // The activation read it back: a picture that does not load is the one warning.
        const QStringList shown = prompt.takeTexts();
        EXPECT_EQ(shown.size(), c.picture.isEmpty() ? 0 : 1);
        // These members are filled from config.txt when accepting activates the main screen, so
        // they show that the quoting is undone exactly on reading.
        EXPECT_EQ(main->sBride, c.bride);
        EXPECT_EQ(main->sGroom, c.groom);
        EXPECT_EQ(main->sDate, "20/6/2030");
        EXPECT_EQ(main->sPicture, c.picture);
        EXPECT_EQ(main->sAddress, c.address);
        EXPECT_EQ(main->lblTitle->text(), "החתונה של " + c.bride + " ו" + c.groom);
        EXPECT_EQ(main->frameCaption(), "Velunor - החתונה של " + c.bride + " ו" + c.groom);
        // From 10 May to 20 June: 21 days left in May and 20 in June make 41.
        EXPECT_EQ(main->lblDays->text(), "נותרו עוד 41 ימים ליום הגדול");
    }
}

TEST_F(MainScreen, ConfigFilesOfOtherFormsReadWhole)
{
    // The first two rows are not UTF-8, so they are given byte by byte and must still come out as
    // the same Hebrew text. In the third, the mark at the start stands in a literal of its own,
    // because the letter a after \xBF would be read as one more hex digit. The last shows that
    // blanks before an item are dropped, also before a quoted one, and that an item of nothing but
    // blanks is empty.
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList items;
    } cases[] = {
        {"windows-1255", QByteArray("\xE3\xF0\xE4,\xE9\xE5\xF1\xE9,5/3/2031,,\xE7\xE9\xF4\xE4\r\n"),
         {"דנה", "יוסי", "5/3/2031", "", "חיפה"}},
        {"windows-1255, no line end", QByteArray("\xE3\xF0\xE4,\xE9\xE5\xF1\xE9,5/3/2031,,\xE7\xE9\xF4\xE4"),
         {"דנה", "יוסי", "5/3/2031", "", "חיפה"}},
        {"two-digit day and month, BOM", "\xEF\xBB\xBF" "a,b,15/11/2031,,c\r\n", {"a", "b", "15/11/2031", "", "c"}},
        {"blanks before items, no line end", "a,  b,1/1/2031, ,  \"x, y\"", {"a", "b", "1/1/2031", "", "x, y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* main = ready(c.bytes);
        EXPECT_EQ((QStringList{main->sBride, main->sGroom, main->sDate, main->sPicture, main->sAddress}), c.items);
    }
}

TEST_F(MainScreen, CountdownAcrossTheWeddingDay)
{
    // One minute before midnight: the countdown goes by calendar days, so the next day is 1 day
    // away and not 0.
    os::Clock::setFixed(QDateTime(QDate(2030, 5, 10), QTime(23, 59)));
    // 10 May to 9 June is 21 + 9 = 30 days. The wedding day itself and a date long past give the
    // same greeting, so the number never turns negative.
    const std::pair<QByteArray, QString> cases[] = {
        {"11/5/2030", "נותרו עוד 1 ימים ליום הגדול"},
        {"9/6/2030", "נותרו עוד 30 ימים ליום הגדול"},
        {"10/5/2030", "היום הגדול הגיע!   מזל טוב!!!"},
        {"1/1/2000", "היום הגדול הגיע!   מזל טוב!!!"},
    };
    for (const auto& [date, text] : cases) {
        SCOPED_TRACE(date.toStdString());
        auto* main = ready("a,b," + date + ",,\r\n");
        EXPECT_EQ(main->lblDays->text(), text);
    }
}

TEST_F(MainScreen, BadConfigIsReportedAndTheButtonsStillWork)
{
    // In Hebrew, naming the file.
    const QString config = dataFile("config.txt");
    // Each row fails in its own way: no date, a date too far ahead, a picture that is missing, one
    // that is a device, and a line with too few items. The message quotes the bad value where
    // there is one, and names the file in every row.
    const std::pair<QByteArray, QString> cases[] = {
        {"a,b,לא תאריך,,\r\n", "התאריך \"לא תאריך\" בקובץ " + config + " אינו תאריך"},
        {"a,b,1/1/2200,,\r\n", "התאריך \"1/1/2200\" בקובץ " + config + " רחוק מדי"}, // more days than the countdown holds
        {"a,b,1/1/2099,/no/such/picture.jpg,\r\n",
         "התמונה /no/such/picture.jpg שבקובץ " + config + " אינה קובץ תמונה"},
        {"a,b,1/1/2099,/dev/zero,\r\n", "התמונה /dev/zero שבקובץ " + config + " אינה קובץ תמונה"}, // never read
        {"a,b,1/1/2099\r\n", "הקובץ " + config + " קצר מדי: חסרים בו פרטים"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        auto* main = ready(bytes);
        const auto calls = prompt.take();
        // Exactly one warning per row: a bad item is not followed by complaints about the rest.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, message);
        EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
        // What was set before the failure stays; the chain ran and the buttons are usable.
        EXPECT_EQ(main->sBride, "a");
        EXPECT_FALSE(main->bFirst);
        EXPECT_FALSE(main->Cover->isVisibleTo(main));
        EXPECT_TRUE(button(main, "cmdDetails")->isEnabled());
        EXPECT_TRUE(button(main, "Command2")->isEnabled());
    }
}

TEST_F(MainScreen, SummaryNumbersAndTheirCheckBox)
{
    addGroup(1, "a", "b");
    addGuest("x", 1, "a", "b", 3);
    addGuest("y", 1, "a", "b", 4.5);
    // The double quotes mark Sum and Index as column names, since both are also words of SQL.
    direct().Execute("UPDATE Guests SET Arrived = 2, \"Sum\" = 250 WHERE Name = 'x'");
    direct().Execute("INSERT INTO Expenses (Type, \"Index\", Name, Price, Chosen) VALUES ('t', 1, 'p', 1200, -1)");
    direct().Execute("INSERT INTO Expenses (Type, \"Index\", Name, Price, Chosen) VALUES ('t', 1, 'q', 999, 0)");
    auto* main = ready();
    // 3 and 4.5 invited make 7.5. Of the two expenses the one with Chosen = -1 counts and the one
    // with 0 does not, which gives 1200 and not 2199.
    EXPECT_EQ(main->txtNumber->text(), "7.5");
    EXPECT_EQ(main->txtArrived->text(), "2");
    EXPECT_EQ(main->txtGifts->text(), "250");
    EXPECT_EQ(main->txtExpenses->text(), "1200");
    EXPECT_TRUE(main->txtNumber->isReadOnly());

    main->show();
    // Emptied without telling the screen: if the check box recomputed the totals, the box would
    // show 0 below and not 1200.
    direct().Execute("DELETE FROM Expenses");
    drive::click(main->Check1);
    EXPECT_FALSE(main->frDetails->isVisibleTo(main));
    drive::click(main->Check1);
    EXPECT_TRUE(main->frDetails->isVisibleTo(main));
    // A screen reader's toggle does what the click does.
    ASSERT_TRUE(drive::accessibleToggle(main->Check1));
    EXPECT_FALSE(main->frDetails->isVisibleTo(main));
    ASSERT_TRUE(drive::accessibleToggle(main->Check1));
    EXPECT_TRUE(main->frDetails->isVisibleTo(main));
    EXPECT_EQ(main->txtExpenses->text(), "1200"); // not recomputed by the check box
    // An explicit update does read the table again, and now finds nothing to add up.
    main->UpdateNumbers();
    EXPECT_EQ(main->txtExpenses->text(), "0");
}

TEST_F(MainScreen, HelpHintExitAndScreensNotInThisVersion)
{
    ui::FrameWindow frame;
    auto* main = ready();
    frame.showScreen(main);
    frame.show();
    // The first activation, in ready(), came before the screen was in a frame. This one sets the
    // caption again, now with a window title to show it.
    main->Form_Activate();
    EXPECT_EQ(frame.windowTitle(), "Velunor - החתונה של דנה ויוסי");

    drive::click(button(main, "cmdHelp"));
    drive::click(button(main, "cmdHebrew"));
    drive::click(button(main, "Command2")); // no guests screen in this test program
    drive::click(button(main, "cmdBackup"));
    auto calls = prompt.take();
    // One prompt per click, in the order of the clicks. The last two are the notice for a screen
    // that is not registered.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, ".לקבלת עזרה נוספת לחץ על מקש זה בכל אחד מהמסכים\r.התוכנה מותאמת לרזולוצית מסך "
                             "768*1024\r.הנתונים נשמרים אוטומטית בבסיס הנתונים\r.כמו כן בסיס הנתונים מגובה בזמן "
                             "היציאה מהתוכנית");
    EXPECT_EQ(calls[0].icon, ui::Icon::Information);
    // The help prompt carries the window's full caption, the keyboard hint just the program's
    // name.
    EXPECT_EQ(calls[0].title, "Velunor - החתונה של דנה ויוסי");
    EXPECT_TRUE(calls[1].text.startsWith("Go to Start->Settings->Control Panel->Regional Setting"));
    EXPECT_EQ(calls[1].icon, ui::Icon::None);
    EXPECT_EQ(calls[1].title, "Velunor");
    EXPECT_EQ(calls[2].text, shell::notAvailableText());
    EXPECT_EQ(calls[3].text, shell::notAvailableText());

    // This button ends the program by a shorter way than declining the agreement does: no backup
    // copy is made.
    drive::click(button(main, "Command4"));
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(QFile::exists(dataFile("Vazaroz2.mdb"))); // ends without the copy
    // A Qt window deletes the widgets inside it when it is destroyed, and frame goes at the end of
    // this test, so the main screen is taken out first.
    frame.removeScreen(main, false);
}

namespace {
// A work screen with nothing of its own, enough to be opened and left again.
class PlainScreen : public ui::WorkScreen {};
} // namespace

TEST_F(MainScreen, ReturningFromAWorkScreenActivatesAgain)
{
    // openScreen() finds the screen by this name and makes it with the function given here.
    shell::registerScreen("frmShellTestScreen", [] { return new PlainScreen; });
    auto* main = ready();
    ui::WorkScreen* screen = shell::openScreen("frmShellTestScreen", main);
    ASSERT_TRUE(screen);
    // Changed while the work screen is open, so the new names can reach the title only if the
    // return activates the main screen and the file is read again.
    write("config.txt", "Noa,Ron,1/1/2099,,\r\n");
    shell::ReturnToMainScreen(screen);
    EXPECT_EQ(main->lblTitle->text(), "החתונה של Noa וRon");
}

// The guest "before" is in the database when the copy is made, and "after" is added later.
// Restoring from the slot must therefore bring back the first and drop the second.
TEST_F(MainScreen, UpgradeButtonsCarryTheDatabaseThroughTheBackupSlot)
{
    auto* main = ready();
    main->show();
    addGuest("before", 1, "a", "b", 1);
    drive::click(button(main, "cmdUpgrade"));
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.startsWith("בסיס הנתונים הנוכחי גובה."));
    EXPECT_EQ(calls[0].icon, ui::Icon::Information);
    ASSERT_TRUE(QFile::exists(dataFile("Vazaroz2.mdb")));

    addGuest("after", 1, "a", "b", 1);
    prompt.answer(ui::Answer::No);
    drive::click(button(main, "cmdUpgradePrev"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"?אתה בטוח שאתה רוצה ליבא את הנתונים מגרסה קודמת"});
    // After a No both guests are still there, so the question comes before anything is copied.
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests"), 2);

    prompt.answer(ui::Answer::Yes);
    drive::click(button(main, "cmdUpgradePrev"));
    calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, ""); // the main screen's own caption is empty, and stays so
    EXPECT_EQ(calls[1].text, "בסיס הנתונים מהגרסה הקודמת הועתק לתוכנה");
    // Counted through the main screen's own connection, which shows that it was opened again on
    // the restored file.
    EXPECT_EQ(main->cn().ScalarNumber("SELECT count(*) FROM Guests"), 1);
    EXPECT_EQ(main->rs().text("Name"), "before");
}

TEST_F(MainScreen, UpgradeFromAMissingBackupSlotKeepsTheDatabase)
{
    auto* main = ready();
    main->show();
    addGuest("kept", 1, "a", "b", 1);
    prompt.answer(ui::Answer::Yes);
    drive::click(button(main, "cmdUpgradePrev"));
    const auto calls = prompt.take();
    // The question first, then a warning where the success message would have been.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].icon, ui::Icon::Warning);
    EXPECT_FALSE(calls[1].text.isEmpty());
    // Asserted, because the query below needs an open database: a failed restore has to leave the
    // old one in use, not a closed connection.
    ASSERT_TRUE(main->planner().isOpen());
    EXPECT_EQ(main->cn().ScalarNumber("SELECT count(*) FROM Guests"), 1);
}

// A name of megabytes or a file of a hundred would cost the start its memory or its
// window title: what is read is capped, with a warning.
TEST_F(MainScreen, LongDetailsAreReadInPartWithAWarning)
{
    const QString warning = "הקובץ " + dataFile("config.txt") + " ארוך מדי, ונקרא ממנו רק חלקו הראשון";
    // The first item alone is longer than what is read, so the groom and the date are lost. That
    // can bring a second message, and so just the first is compared.
    auto* main = ready(QByteArray(2'000'000, 'n') + ",g,1/1/2099,,\r\n");
    EXPECT_EQ(prompt.takeTexts().value(0), warning);
    // An item is cut at 1024 characters, whatever the length of the part that was read.
    EXPECT_EQ(main->sBride.size(), 1024);

    // Here the details take little more than 2000 bytes, and 70 * 1024 line ends after them make
    // the file too long. Each long item has 1000 characters, under the 1024 allowed, so the
    // warning comes although no detail is lost.
    QByteArray fields = "b," + QByteArray(1000, 'g') + ",1/1/2099,," + QByteArray(1000, 'a') + "\r\n";
    QByteArray big = fields + QByteArray(70 * 1024, '\n');
    main = ready(big);
    EXPECT_EQ(prompt.takeTexts(), QStringList{warning});
    EXPECT_EQ(main->sGroom.size(), 1000); // the details came whole from the file's first part
    EXPECT_EQ(main->sAddress.size(), 1000);
}

TEST_F(MainScreen, AFifoInTheFilesPlaceDoesNotHangTheStart)
{
    const QString fifo = dataFolder() + "/pipe.jpg";
    // An ordinary open of a fifo for reading waits until somebody opens it for writing, and here
    // nobody does. A start that opened the picture that way would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ready("a,b,1/1/2099," + fifo.toUtf8() + ",\r\n");
    EXPECT_EQ(prompt.takeTexts(),
              QStringList{"התמונה " + fifo + " שבקובץ " + dataFile("config.txt") + " אינה קובץ תמונה"});

    // The config.txt that ready() wrote has to go first, as mkfifo fails on a name already taken.
    QFile::remove(dataFile("config.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dataFile("config.txt")).constData(), 0600), 0);
    // Not through ready(): it would open config.txt for writing and wait on the fifo itself.
    auto* main = openMain();
    main->Form_Activate();
    EXPECT_EQ(prompt.takeTexts().value(0), dataFile("config.txt") + " אינו קובץ רגיל");
    prompt.take();
}

// The totals are read again after every committed write, from this program or another,
// also one that leaves the file's size as it was; with no write between they stand.
TEST_F(MainScreen, SummaryNumbersFollowEveryWrite)
{
    addGroup(1, "a", "b");
    addGuest("x", 1, "a", "b", 3);
    auto* main = ready();
    EXPECT_EQ(main->txtNumber->text(), "3");
    // The rows build on one another: the number goes from 3 to 5, then gifts of 100 are added,
    // then a second guest makes 5 + 2 = 7, and without the first guest 2 and no gifts remain.
    const struct {
        const char* write;
        const char* number;
        const char* gifts;
    } cases[] = {
        {"UPDATE Guests SET Number = 5 WHERE Name = 'x'", "5", "0"},
        {"UPDATE Guests SET \"Sum\" = 100 WHERE Name = 'x'", "5", "100"},
        {"INSERT INTO Guests (Name, First, Second, \"Index\", Number) VALUES ('y', 'a', 'b', 1, 2)", "7", "100"},
        {"DELETE FROM Guests WHERE Name = 'x'", "2", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        // The write goes round the planner and nothing is passed to it, so UpdateNumbers() has to
        // find out from the database that its totals are out of date.
        direct().Execute(c.write);
        main->planner().UpdateNumbers();
        EXPECT_EQ(main->txtNumber->text(), c.number);
        EXPECT_EQ(main->txtGifts->text(), c.gifts);
        // Nothing was written since the last update, so the reopened database must show the same
        // number.
        main->planner().reopen();
        EXPECT_EQ(main->txtNumber->text(), c.number);
    }
}
