/*
 * Drives the guest list screen through its widgets and compares the grid, the choice lists and the
 * printed Word document with a small fixed set of guests. GuestLists writes groups and guests
 * straight into the database; a test then calls open(), which must come before node(), click(),
 * names() and column(), since these reach the screen through m_screen. GuestListPrint adds
 * printed(), which presses the print button, reads the written document back and joins its tables
 * into one. TearDown unloads whatever screen m_screen still points to, so a test that closes the
 * screen itself has to clear that pointer.
 */
#include "ListsFixture.h"

#include "common/word/Word.h"
#include "seating/frmList.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

void registerGuestListScreens();

namespace {

// One guest as the tests store it. A QVariant left as {} stores an empty value, which is not the
// same as 0: the grid shows it as an empty text and an ascending sort puts it before 0. In sent,
// -1 is shown as yes and 0 as no.
struct Guest {
    const char* name;
    double index;
    const char* first;
    const char* second;
    double number;
    QVariant final;
    int sent;
    QVariant estimated;
    QVariant sum;
};

} // namespace

// Five guests in three groups, two of them under one primary group, so that a primary node and a
// secondary node give different rows. Expected lists throughout the tests are worked out from the
// values in SetUp; changing one value there changes many of them.
class GuestLists : public AppTest {
protected:
    void SetUp() override
    {
        addGroup(1, "משפחה", "קרובים");
        addGroup(2, "משפחה", "רחוקים");
        addGroup(3, "חברים", "עבודה");
        // Listed out of name order on purpose of the checks: a grid showing אבי, בתיה, גיל, דנה,
        // הדס has sorted the rows and not just kept the order of insertion. The index of a guest
        // must agree with its two group names as added above.
        const Guest guests[] = {
            {"דנה", 3, "חברים", "עבודה", 3, 0, -1, 1, {}},
            {"אבי", 1, "משפחה", "קרובים", 4, 3, -1, 3, 500},
            {"הדס", 3, "חברים", "עבודה", 6, 2, -1, {}, 250},
            {"בתיה", 1, "משפחה", "קרובים", 2, {}, 0, 2, {}},
            {"גיל", 2, "משפחה", "רחוקים", 5, 5, 0, 4, 1000.5},
        };
        for (const Guest& g : guests) {
            addGuest(g.name, g.index, g.first, g.second, g.number, g.final);
            // addGuest takes the first six values; the others are set here by name, so two guests
            // of the same name would overwrite each other. The phone is made from the number: 4
            // gives "03-4".
            direct().Execute("UPDATE Guests SET Sent = ?, Estimated = ?, \"Sum\" = ?, Phone = ? WHERE Name = ?",
                             {g.sent, g.estimated, g.sum, QString("03-%1").arg(int(g.number)), g.name});
        }
    }

    // Opens the main screen first, then registers the list screens so that "frmList" can be opened
    // by name. A failed cast is reported with EXPECT because ASSERT cannot be used in a function
    // that returns a value; the caller then gets a null pointer.
    frmList* open()
    {
        openMain();
        registerGuestListScreens();
        auto* screen = qobject_cast<frmList*>(shell::openScreen("frmList"));
        EXPECT_TRUE(screen);
        m_screen = screen;
        return screen;
    }
    void TearDown() override
    {
        // The screen goes before the base class takes down what the screen works on. The pointer
        // is null when open() was not called or when the test has already left the screen.
        if (m_screen)
            shell::unloadScreen(m_screen);
        AppTest::TearDown();
    }

    // Finds a node at any depth by its exact text. Secondary names may repeat under different
    // parents, so parentText narrows the search; without it the first match is returned. No match
    // fails the test and gives null, which click() checks for.
    QTreeWidgetItem* node(const QString& text, const QString& parentText = {})
    {
        const auto items = m_screen->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem* i : items) {
            if (parentText.isEmpty() || (i->parent() && i->parent()->text(0) == parentText))
                return i;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    // Opens the node's parents as the user would, then clicks the node.
    void click(QTreeWidgetItem* item)
    {
        ASSERT_TRUE(item);
        // A node under a collapsed parent has no place in the view that could be clicked, so the
        // whole chain up to the root is opened before scrolling to it.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        QTreeWidget* tree = m_screen->TreeView1;
        tree->scrollToItem(item);
        drive::pickItem(tree, item);
    }
    QStringList names() { return columnTexts(m_screen->DataGrid1, 0); }
    QStringList column(const QString& caption)
    {
        // Looks the column up by its caption. When a caption is shown twice, indexOf gives the
        // first of them.
        return columnTexts(m_screen->DataGrid1, headers(m_screen->DataGrid1).indexOf(caption));
    }

    frmList* m_screen = nullptr;
};

TEST_F(GuestLists, LoadShowsTreeAllGuestsAndEmptyChoices)
{
    frmList* s = open();
    EXPECT_EQ(s->caption(), "טופס רשימות האורחים");
    QTreeWidget* tree = s->TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "רשימת האורחים");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree->layoutDirection(), Qt::RightToLeft);
    // The group names are sorted before comparing, so the test fixes which nodes exist and leaves
    // their order in the tree open.
    QStringList primaries;
    for (int i = 0; i < root->childCount(); ++i)
        primaries << root->child(i)->text(0);
    primaries.sort();
    EXPECT_EQ(primaries, (QStringList{"חברים", "משפחה"}));
    QTreeWidgetItem* family = node("משפחה");
    ASSERT_TRUE(family);
    EXPECT_FALSE(family->isExpanded());
    QStringList seconds;
    for (int i = 0; i < family->childCount(); ++i)
        seconds << family->child(i)->text(0);
    seconds.sort();
    EXPECT_EQ(seconds, (QStringList{"קרובים", "רחוקים"}));

    EXPECT_EQ(names(), (QStringList{"אבי", "בתיה", "גיל", "דנה", "הדס"}));
    EXPECT_EQ(s->DataGrid1->caption(), "רשימת האורחים");
    EXPECT_EQ(headers(s->DataGrid1), QStringList{"שם"});
    EXPECT_EQ(entries(s->cmbCol).size(), 17);
    EXPECT_EQ(entries(s->cmbCol).first(), "כתובת");
    EXPECT_EQ(entries(s->cmbCol).last(), "דירוג המתנה");
    EXPECT_EQ(entries(s->cmbSort), QStringList{"שם"});
    // An index of -1 means that nothing is chosen, although the list already holds an entry. Rows
    // are in name order at this point without a sort choice.
    EXPECT_EQ(s->cmbSort->currentIndex(), -1);
    EXPECT_EQ(s->cmbCol->currentIndex(), -1);
    EXPECT_EQ(s->cmbZero->count(), 0);
    EXPECT_FALSE(s->chkSent->isChecked());
    EXPECT_TRUE(s->chkSent->isEnabled() && s->chkNotSent->isEnabled());
    // The grid cannot be edited in place: a double click and typing change nothing.
    drive::doubleClickRow(s->DataGrid1, 0);
    drive::keys(s->DataGrid1, "xyz\n");
    // Row 0 is אבי, the first by name, so an edit that went through would have changed this name
    // and the count would be 0.
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests WHERE Name = 'אבי'"), 1);
}

// A primary node selects by the first group name, a secondary node by both, and the root shows
// everybody. The caption follows the same path: one name, or two joined by " : ".
TEST_F(GuestLists, NodeClicksChooseRowsAndCaption)
{
    frmList* s = open();
    click(node("משפחה"));
    EXPECT_EQ(names(), (QStringList{"אבי", "בתיה", "גיל"}));
    EXPECT_EQ(s->DataGrid1->caption(), "משפחה");
    click(node("רחוקים", "משפחה"));
    EXPECT_EQ(names(), QStringList{"גיל"});
    EXPECT_EQ(s->DataGrid1->caption(), "משפחה : רחוקים");
    EXPECT_EQ(s->findChild<QLabel*>("lblCaption")->text(), "משפחה : רחוקים");
    click(node("עבודה", "חברים"));
    EXPECT_EQ(names(), (QStringList{"דנה", "הדס"}));
    click(node("רשימת האורחים"));
    EXPECT_EQ(names().size(), 5);
    EXPECT_EQ(s->DataGrid1->caption(), "רשימת האורחים");
}

TEST_F(GuestLists, ReadsAgainOnlyWhatAnotherWriterOrACopiedFileChanged)
{
    frmList* s = open();
    click(node("משפחה"));
    const QStringList family{"אבי", "בתיה", "גיל"};
    EXPECT_EQ(names(), family);
    // Sorts the data control directly, without the screen's own sort list. The click that follows
    // must still show the rows in the order they were read.
    s->Adodc1->sortBy("Name", false);
    click(node("משפחה")); // nothing changed: the same rows, in the order read
    EXPECT_EQ(names(), family);

    direct().Execute("UPDATE Guests SET City = 'x' WHERE Name = 'גיל'"); // a write that leaves the size
    direct().Execute("UPDATE Guests SET Name = 'גלית' WHERE Name = 'גיל'");
    // The same node as before, so the source has not changed. The new name can appear only if the
    // screen notices that another connection has written to the database.
    click(node("משפחה"));
    EXPECT_EQ(names(), (QStringList{"אבי", "בתיה", "גלית"}));
    click(node("רחוקים", "משפחה")); // another source is read
    EXPECT_EQ(names(), QStringList{"גלית"});

    // A file put in the database's place (a restore) is read, whatever its counter says.
    const QString path = dataFile("Vazaroz.mdb");
    // The test's own connection is closed before the file is copied and replaced, so it does not
    // hold on to the old file.
    direct().Close();
    ASSERT_TRUE(QFile::copy(path, path + ".copy"));
    {
        // The inner block ends the life of this connection before the copy is renamed into place.
        db::Connection other;
        other.OpenFile(path + ".copy");
        other.Execute("UPDATE Guests SET Name = 'גיל' WHERE Name = 'גלית'");
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".copy", path));
    // This node was also the last one clicked. With the source unchanged, the name גיל can come
    // only from reading the replaced file.
    click(node("רחוקים", "משפחה"));
    EXPECT_EQ(names(), QStringList{"גיל"});
}

TEST_F(GuestLists, GroupNamesAreValuesAndTheRootIsKnownByItsText)
{
    // A primary group named as the root is taken for the root; its secondary node for a
    // primary node. Quotes in names are plain text.
    addGroup(4, "רשימת האורחים", "חברים");
    // The quote and the text after it would change or break a query built by joining strings. As
    // values they match just the one guest added below.
    addGroup(5, "בית ה'", "א' or 1=1 --");
    addGuest("זיו", 5, "בית ה'", "א' or 1=1 --", 2);
    frmList* s = open();
    click(node("בית ה'"));
    EXPECT_EQ(names(), QStringList{"זיו"});
    click(node("א' or 1=1 --", "בית ה'"));
    EXPECT_EQ(names(), QStringList{"זיו"});
    EXPECT_EQ(s->DataGrid1->caption(), "בית ה' : א' or 1=1 --");

    // node() could return the real root here, since both carry the same text, so the group is
    // looked for among the root's direct children.
    QTreeWidgetItem* rootNamed = nullptr;
    for (int i = 0; i < s->TreeView1->topLevelItem(0)->childCount(); ++i)
        if (s->TreeView1->topLevelItem(0)->child(i)->text(0) == "רשימת האורחים")
            rootNamed = s->TreeView1->topLevelItem(0)->child(i);
    ASSERT_TRUE(rootNamed);
    click(rootNamed);
    // The five guests of SetUp and זיו, although no guest belongs to a group of this name.
    EXPECT_EQ(names().size(), 6);
    EXPECT_EQ(s->DataGrid1->caption(), "רשימת האורחים");
    click(rootNamed->child(0)); // "חברים" under it: the guests whose First is "חברים"
    EXPECT_EQ(names(), (QStringList{"דנה", "הדס"}));
    EXPECT_EQ(s->DataGrid1->caption(), "חברים");
}

// Each pick adds a column, even one already shown, so the last caption appears twice. The phone
// column is not offered for sorting, and of the columns picked here just the numeric count is
// offered for the greater-than-zero filter.
TEST_F(GuestLists, ColumnsAreAddedAndOfferedToSortAndFilterByKind)
{
    frmList* s = open();
    for (const char* c : {"טלפון", "נשלחה הזמנה", "מתנה אחרת", "מס' משוער סופי", "מס' משוער סופי"})
        pick(s->cmbCol, c);
    EXPECT_EQ(headers(s->DataGrid1),
              (QStringList{"שם", "טלפון", "נשלחה הזמנה", "מתנה אחרת", "מס' משוער סופי", "מס' משוער סופי"}));
    EXPECT_EQ(entries(s->cmbSort), (QStringList{"שם", "נשלחה הזמנה", "מתנה אחרת", "מס' משוער סופי", "מס' משוער סופי"}));
    EXPECT_EQ(entries(s->cmbZero), (QStringList{"מס' משוער סופי", "מס' משוער סופי"}));
    EXPECT_EQ(s->cmbSort->currentIndex(), -1);
    EXPECT_EQ(s->cmbZero->currentIndex(), -1); // a first entry is no choice
    EXPECT_EQ(column("נשלחה הזמנה"), (QStringList{"כן", "לא", "לא", "כן", "כן"}));
    // In name order: אבי 3, בתיה empty, גיל 5, דנה 0, הדס 2. An empty count stays empty and is not
    // shown as 0.
    EXPECT_EQ(column("מס' משוער סופי"), (QStringList{"3", "", "5", "0", "2"}));
    EXPECT_EQ(column("טלפון"), (QStringList{"03-4", "03-2", "03-5", "03-3", "03-6"}));
    EXPECT_EQ(s->cmbCol->currentText(), "מס' משוער סופי"); // the list keeps its choice
}

// One long run through the screen's state, where each step starts from what the last one left. The
// order of the steps matters, so a step added in the middle changes the expected rows after it.
TEST_F(GuestLists, SortAndFiltersFollowTheirSteps)
{
    frmList* s = open();
    // Descending before a sort column changes nothing; the column then sorts descending.
    drive::click(s->chkSort);
    EXPECT_EQ(names(), (QStringList{"אבי", "בתיה", "גיל", "דנה", "הדס"}));
    pick(s->cmbCol, "מס' משוער סופי");
    pick(s->cmbSort, "מס' משוער סופי");
    // Descending by final count: 5, 3, 2, 0, then the empty one. Ascending, checked next, is the
    // exact reverse, with the empty value first.
    EXPECT_EQ(names(), (QStringList{"גיל", "אבי", "הדס", "דנה", "בתיה"}));
    drive::click(s->chkSort);
    EXPECT_EQ(names(), (QStringList{"בתיה", "דנה", "הדס", "אבי", "גיל"}));

    // Greater than zero: empty and 0 never pass; the sort stays.
    pick(s->cmbZero, "מס' משוער סופי");
    EXPECT_EQ(names(), (QStringList{"הדס", "אבי", "גיל"}));

    // A ticked sent box wins over the greater-than-zero choice, and replaces it.
    drive::click(s->chkSent);
    EXPECT_FALSE(s->chkNotSent->isEnabled());
    // דנה has a final count of 0 and is back in the list, which shows that the greater-than-zero
    // filter no longer applies while the box is ticked. The ascending sort still holds: 0, 2, 3.
    EXPECT_EQ(names(), (QStringList{"דנה", "הדס", "אבי"}));
    pick(s->cmbZero, "מס' משוער סופי");
    EXPECT_EQ(names(), (QStringList{"דנה", "הדס", "אבי"}));
    drive::click(s->chkSent); // untick: read again, sort, greater than zero
    EXPECT_TRUE(s->chkNotSent->isEnabled());
    EXPECT_EQ(names(), (QStringList{"הדס", "אבי", "גיל"}));

    drive::click(s->chkNotSent);
    EXPECT_FALSE(s->chkSent->isEnabled());
    EXPECT_EQ(names(), (QStringList{"בתיה", "גיל"})); // not sent, whatever their count
    pick(s->cmbZero, "מס' משוער סופי");
    EXPECT_EQ(names(), (QStringList{"בתיה", "גיל"}));

    // A node click reads the rows again and sets sort, filter and the ticked box again.
    click(node("משפחה"));
    EXPECT_EQ(names(), (QStringList{"בתיה", "גיל"}));
    drive::click(s->chkNotSent);
    // With the box unticked the earlier greater-than-zero choice works again, now within the
    // chosen family: 3 and 5 pass, the empty count of בתיה does not.
    EXPECT_EQ(names(), (QStringList{"אבי", "גיל"}));

    // Adding a column shows the rows by name, unfiltered, the lists keeping their choice.
    pick(s->cmbCol, "עיר");
    EXPECT_EQ(names(), (QStringList{"אבי", "בתיה", "גיל"}));
    EXPECT_EQ(s->cmbSort->currentText(), "מס' משוער סופי");
    EXPECT_EQ(s->cmbZero->currentText(), "מס' משוער סופי");
    pick(s->cmbSort, "מס' משוער סופי");
    // Choosing the sort again brings back the order but not the filter: בתיה, whose count is
    // empty, is still shown, and comes first.
    EXPECT_EQ(names(), (QStringList{"בתיה", "אבי", "גיל"}));
}

// הדס was sent an invitation but has no estimated count. She is shown only if the sent filter has
// replaced the greater-than-zero one, and she must still be there after the new column is added.
TEST_F(GuestLists, AddingAColumnKeepsOnlyTheSentFilter)
{
    frmList* s = open();
    pick(s->cmbCol, "מס' משוער");
    pick(s->cmbZero, "מס' משוער");
    drive::click(s->chkSent);
    EXPECT_EQ(names(), (QStringList{"אבי", "דנה", "הדס"}));
    pick(s->cmbCol, "עיר");
    EXPECT_EQ(names(), (QStringList{"אבי", "דנה", "הדס"}));
}

TEST_F(GuestLists, ResetLeavesTheNameColumnAndTheCurrentNode)
{
    frmList* s = open();
    click(node("עבודה", "חברים"));
    pick(s->cmbCol, "מס' משוער סופי");
    pick(s->cmbCol, "כתובת");
    pick(s->cmbSort, "מס' משוער סופי");
    pick(s->cmbZero, "מס' משוער סופי");
    // In this group דנה has 0 and הדס 2, so one row passes the filter. After the reset both are
    // back, which shows that the filter is gone while the node is kept.
    EXPECT_EQ(names(), QStringList{"הדס"});
    drive::click(s->cmdClear);
    EXPECT_EQ(headers(s->DataGrid1), QStringList{"שם"});
    EXPECT_EQ(entries(s->cmbSort), QStringList{"שם"});
    EXPECT_EQ(s->cmbSort->currentIndex(), -1);
    EXPECT_EQ(s->cmbZero->count(), 0);
    EXPECT_EQ(names(), (QStringList{"דנה", "הדס"}));
    EXPECT_EQ(s->DataGrid1->caption(), "חברים : עבודה");
}

TEST_F(GuestLists, DatabaseFailureIsShownAndTheScreenStays)
{
    frmList* s = open();
    // Renaming the table makes the next read of the guests fail in the database itself. The screen
    // has to turn that into one warning under its own title and stay open.
    direct().Execute("ALTER TABLE Guests RENAME TO Guests_gone");
    click(node("משפחה"));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(calls[0].title, "טופס רשימות האורחים");
    EXPECT_FALSE(calls[0].text.isEmpty());
    EXPECT_TRUE(s->isVisible());
    direct().Execute("ALTER TABLE Guests_gone RENAME TO Guests");
}

TEST_F(GuestLists, HelpAndReturn)
{
    frmList* s = open();
    // The help screen of this screen, shown modally.
    QString shown;
    // The handler is set before the click, because a modal dialog keeps the click from returning
    // until it is closed. It notes the title and closes the dialog; pending() at 0 confirms that
    // it was used.
    modal.expect([&shown](QDialog* d) {
        shown = d->windowTitle();
        d->reject();
    });
    drive::click(s->cmdHelp);
    EXPECT_EQ(shown, "מסך עזרה לטופס רשימות האורחים");
    EXPECT_EQ(modal.pending(), 0u);
    leaveQuietly(dataFolder());
    drive::click(s->cmdReturn);
    // Returning has closed the screen, so the pointer is dropped to keep TearDown from unloading
    // it a second time.
    m_screen = nullptr;
    EXPECT_EQ(shell::currentScreen(), nullptr);
}

// Adds reading back the printed document. m_title and m_titleOutlined describe the last print and
// are set by printed().
class GuestListPrint : public GuestLists {
protected:
    void TearDown() override
    {
        // The fault is set through a free function and not held by the fixture, so it would
        // outlast the test and make later prints fail.
        word::setWriteFault({});
        GuestLists::TearDown();
    }
    // The texts of one grid row as displayed, so that a printed row can be compared with what the
    // user sees and not with the stored values.
    QStringList gridRow(int row)
    {
        QStringList t;
        const auto* m = m_screen->DataGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            t << m->data(m->index(row, c), Qt::DisplayRole).toString();
        return t;
    }
    // The printed table; one that goes on in further tables is read as one.
    inspect::Table printed(size_t tables = 1)
    {
        // Emptied first, so that exactly one document must come from this press and an earlier
        // print cannot be read by mistake.
        opened.clear();
        drive::click(m_screen->cmdPrint);
        EXPECT_EQ(opened.size(), 1);
        const inspect::Document d = inspect::read(lastDocument(opened));
        EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
        EXPECT_EQ(d.tables().size(), tables);
        m_title = d.texts().value(0);
        m_titleOutlined = !d.paragraphs().empty() && d.paragraphs()[0]->outlined();
        inspect::Table all;
        // Rows are appended in document order, so row numbers run on across tables. The borders
        // value kept is that of the last table.
        for (const auto* t : d.tables()) {
            all.rows.insert(all.rows.end(), t->rows.begin(), t->rows.end());
            all.borders = t->borders;
        }
        return all;
    }
    QString m_title;
    bool m_titleOutlined = false;
};

TEST_F(GuestListPrint, PrintsTheViewAsShownWithItsTotals)
{
    frmList* s = open();
    // The final count is picked twice, before and after the gift sum, to see that a repeated
    // column is printed and summed in both places.
    for (const char* c : {"נשלחה הזמנה", "מס' משוער סופי", "סכום המתנה", "מס' משוער סופי"})
        pick(s->cmbCol, c);
    pick(s->cmbSort, "מס' משוער סופי");
    drive::click(s->chkSort);
    drive::click(s->chkSent);
    ASSERT_EQ(names(), (QStringList{"אבי", "הדס", "דנה"}));

    const inspect::Table t = printed();
    EXPECT_EQ(m_title, "רשימת האורחים");
    EXPECT_TRUE(m_titleOutlined);
    EXPECT_TRUE(t.borders);
    // One header, three guests, one row of dashes and one row of totals.
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.rowTexts(0), headers(s->DataGrid1));
    for (const auto& c : t.rows[0])
        EXPECT_EQ(c.wordColor(), word::wdColorRed);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(t.rowTexts(size_t(r) + 1), gridRow(r));
    EXPECT_EQ(t.rowTexts(1), (QStringList{"אבי", "כן", "3", "500", "3"}));
    EXPECT_EQ(t.rows[1][0].wordColor(), word::wdColorBlack);
    // The dashes fill each of the five columns. In the totals the final counts give 3 + 2 + 0 = 5
    // and the gifts 500 + 250, the empty gift of דנה adding nothing; the name and sent columns
    // stay empty.
    EXPECT_EQ(t.rowTexts(4), QStringList(5, "-------"));
    // Only the rows shown are summed; a field shown twice has its sum twice.
    EXPECT_EQ(t.rowTexts(5), (QStringList{"", "", "5", "750", "5"}));

    // The screen is as it was, and a second print gives the same table.
    EXPECT_EQ(names(), (QStringList{"אבי", "הדס", "דנה"}));
    EXPECT_FALSE(s->chkNotSent->isEnabled());
    const inspect::Table again = printed();
    ASSERT_EQ(again.rows.size(), t.rows.size());
    for (size_t r = 0; r < t.rows.size(); ++r)
        EXPECT_EQ(again.rowTexts(r), t.rowTexts(r));
}

// With no guests the header, dashes and totals are still printed, three rows in all, and the sum
// is "0" rather than empty. With the name column alone there is nothing to sum, so the totals row
// holds one empty cell: 1 + 5 + 1 + 1 = 8 rows.
TEST_F(GuestListPrint, EmptyViewAndNameAlone)
{
    addGroup(4, "שכנים", "בניין");
    frmList* s = open();
    click(node("בניין", "שכנים"));
    pick(s->cmbCol, "מס' מוזמנים מקסימלי");
    ASSERT_EQ(names(), QStringList{});
    inspect::Table t = printed();
    EXPECT_EQ(m_title, "שכנים : בניין");
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rowTexts(0), (QStringList{"שם", "מס' מוזמנים מקסימלי"}));
    EXPECT_EQ(t.rowTexts(1), (QStringList{"-------", "-------"}));
    EXPECT_EQ(t.rowTexts(2), (QStringList{"", "0"}));

    drive::click(s->cmdClear);
    click(node("רשימת האורחים"));
    t = printed();
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(t.rowTexts(1), QStringList{"אבי"});
    EXPECT_EQ(t.rowTexts(7), QStringList{""});
}

TEST_F(GuestListPrint, FailureIsShownAndTheScreenStays)
{
    frmList* s = open();
    // The function given here returns the text of the error to raise when the document is written.
    // That text must reach the user inside the warning.
    word::setWriteFault([](const QString&) { return QString("אין מקום בדיסק"); });
    drive::click(s->cmdPrint);
    const auto calls = prompt.take();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("אין מקום בדיסק")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].title, "טופס רשימות האורחים");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(names().size(), 5);
}

TEST_F(GuestListPrint, AViewOfMoreThan32764RowsIsPrintedWhole)
{
    const int extra = 32770;
    // One transaction around the inserts keeps them from being committed one by one, which would
    // be far slower for this many rows.
    direct().Execute("BEGIN");
    for (int i = 0; i < extra; ++i)
        direct().Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Number, Sent) VALUES (?, 'x', 'y', 9, 1, 0)",
                         {QString("g%1").arg(i, 5, 10, QChar('0'))});
    direct().Execute("COMMIT");
    frmList* s = open();
    pick(s->cmbCol, "מס' מוזמנים מקסימלי");
    drive::click(s->chkNotSent);
    const int n = extra + 2; // with בתיה and גיל
    ASSERT_EQ(names().size(), n);
    const inspect::Table t = printed(2); // one table holds at most 32767 rows
    // The rows of both tables together: header, guests, dashes and totals, 32772 + 3 = 32775. A
    // header repeated in the second table would make the count too high.
    ASSERT_EQ(t.rows.size(), size_t(n) + 3);
    EXPECT_EQ(t.rowTexts(0), (QStringList{"שם", "מס' מוזמנים מקסימלי"}));
    // Row 0 is the header, so printed row 32767 is grid row 32766. It is the first row past the
    // limit of one table, where a row lost or doubled at the break would show.
    EXPECT_EQ(t.rowTexts(32767), gridRow(32766));
    EXPECT_EQ(t.rowTexts(size_t(n)), gridRow(n - 1));
    // The added guests count 1 each, בתיה 2 and גיל 5, so the total covers the rows of both
    // tables.
    EXPECT_EQ(t.rowTexts(size_t(n) + 2), (QStringList{"", QString::number(extra + 2 + 5)}));
}
