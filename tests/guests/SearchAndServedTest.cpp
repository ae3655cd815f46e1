/*
 * Drives the guests screen's name search and envelope, and shows that the search, group moves and
 * types editor also work for another screen. A search runs inside a modal dialog, so its steps are
 * handed to modal.expect before the click that opens it. GiftsStandIn implements ServedScreen and
 * passes itself on through served(); the shared pieces then move the planner's guests cursor and
 * call back into UpdateForm, cmdClear_Click and UpdateComboBox. The envelope test reads the
 * written document back paragraph by paragraph.
 */
#include "GuestsFixture.h"

#include "support/DocxInspect.h"

#include "common/app/Planner.h"
#include "guests/GroupNavigator.h"
#include "guests/ServedScreen.h"
#include "guests/frmFind.h"
#include "guests/frmTypes.h"

#include <QDialog>
#include <QDir>

namespace {

// The search dialog's answers to a run of clicks.
struct SearchStep {
    const char* button;
    const char* shown;   // the guest shown afterwards; "" for a cleared screen
    const char* message; // "" for none
    // The row expected in the grid, counted from 1; 0 skips the check.
    long gridRow;
};

} // namespace

class SearchTest : public GuestsTest {
protected:
    void SetUp() override
    {
        // Two groups, so that a search has to cross from index 3 to index 7. The guests are not
        // added in name order, yet the expected rows are: "כהן" is added after "כהנוב" but stands
        // before it, in row 5, because a final nun sorts before a plain one.
        addGroup(3, "חתן", "חברים");
        addGroup(7, "כלה", "דודים");
        for (const char* n : {"אבן", "בר כהן", "גל", "דן", "כהנוב"})
            addGuest(QString::fromUtf8(n), 3, "חתן", "חברים", 1);
        addGuest("משפחת כהן", 7, "כלה", "דודים", 1);
        addGuest("כהן", 3, "חתן", "חברים", 1);
        addGuest("50%_הנחה", 7, "כלה", "דודים", 1);
        addGuest("5000", 7, "כלה", "דודים", 1);
        openGuests();
    }

    void run(QDialog* d, const QString& find, std::initializer_list<SearchStep> steps)
    {
        type(d, "txtFind", find);
        for (const SearchStep& s : steps) {
            click(d, s.button);
            const QString message = QString::fromUtf8(s.message);
            // Taken after every click, so a message can only be matched with the step that raised
            // it.
            auto calls = prompt.take();
            if (message.isEmpty()) {
                EXPECT_TRUE(calls.empty()) << s.button << " " << s.shown;
            } else {
                // Stops here on a wrong count, since calls[0] is read next.
                ASSERT_EQ(calls.size(), 1u) << s.message;
                EXPECT_EQ(calls[0].text, message);
                EXPECT_EQ(calls[0].title, "חיפוש שם");
            }
            EXPECT_EQ(text("txtName"), QString::fromUtf8(s.shown)) << s.button;
            if (s.gridRow) {
                EXPECT_EQ(screen->DataGrid1->Row(), s.gridRow) << s.shown;
            }
        }
    }
};

TEST_F(SearchTest, FindsThroughTheGroupsToTheEnd)
{
    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmFind");
        // Next is refused until Find has run for the text in the box. Find then starts at group 3,
        // and Next goes on through its rows before it enters group 7. Running past the end clears
        // the screen with one message, a further Next gives another, and Find starts over.
        run(d, "כהן",
            {{"cmdNext", "", "חפש מההתחלה", 0},
             {"cmdFind", "בר כהן", "", 2},
             {"cmdNext", "כהן", "", 5}, // "כהנוב" is spelt with a plain nun

             {"cmdNext", "משפחת כהן", "", 3},
             {"cmdNext", "", "נגמר קטע החיפוש - השם הזה לא נמצא", 0},
             {"cmdNext", "", "השם לא נמצא", 0},
             {"cmdFind", "בר כהן", "", 2}});
        EXPECT_EQ(sharedName(), "בר כהן");
        EXPECT_EQ(screen->DataGrid1->caption(), "חתן : חברים");
        // New text in the box ends the earlier search: Next only warns and leaves "בר כהן" shown,
        // while a Find without a match clears the screen.
        run(d, "כהו", {{"cmdNext", "בר כהן", "חפש מההתחלה", 0}, {"cmdFind", "", "השם הזה לא רשום", 0}});
        run(d, "", {{"cmdFind", "", "הכנס שם לחיפוש", 0}});
        // Pattern characters are plain characters.
        run(d, "%_", {{"cmdFind", "50%_הנחה", "", 1}, {"cmdNext", "", "נגמר קטע החיפוש - השם הזה לא נמצא", 0}});
        // Read as a pattern, "_" would match any character and stop at the very first guest.
        run(d, "_", {{"cmdFind", "50%_הנחה", "", 1}});
    });
    click("cmdFind");
    // A new opening starts afresh.
    modal.expect([&](QDialog* d) { run(d, "_", {{"cmdNext", "50%_הנחה", "חפש מההתחלה", 0}}); });
    click("cmdFind");
}

// A screen with the gifts screen's members, served by the shared navigation, search and editor.
class GiftsStandIn : public QWidget, public ServedScreen {
public:
    explicit GiftsStandIn(app::Planner& planner) : m_planner(planner)
    {
        setWindowTitle("טופס עידכון מתנות");
        txtIndex = new QLineEdit(this);
        cmbFirst = new QComboBox(this);
        cmbSecond = new QComboBox(this);
        Adodc1 = new ui::DataControl(this);
        // The grid is later read by caption, so "משוער" stands for the Final column here.
        Adodc1->setColumns({{"Name", "שם", {}}, {"Final", "משוער", {}}, {"Arrived", "הגיעו", {}},
                            {"Sum", "סכום", {}}, {"Gift", "מתנה אחרת", {}}});
        DataGrid1 = new ui::DataGrid(this);
        DataGrid1->setDataControl(Adodc1);
        DataGrid1->setGeometry(0, 40, 400, 300);
        QPushButton* moves[4];
        for (int i = 0; i < 4; ++i)
            moves[i] = new QPushButton(this);
        cmdMoveFirst = moves[0];
        cmdMoveLast = moves[1];
        cmdMoveNext = moves[2];
        cmdMovePrev = moves[3];
        // Has to come after the widgets are made: served() and the button list copy the pointers
        // as they are at this moment.
        navigator = new GroupNavigator(served(), {moves[0], moves[1], moves[2], moves[3], cmbFirst, cmbSecond});
        // Starts the screen empty, which already brings clears to 1.
        cmdClear_Click();
    }
    Served served() { return {*this, m_planner, this, txtIndex, DataGrid1}; }
    void cmdClear_Click() override
    {
        ++clears;
        shown.clear();
        txtIndex->clear();
        // No guest of the tests has this name, so the grid is left without rows.
        Adodc1->setRecordSource("select * from Guests where Name = ?", {"none"});
        cmbFirst->setEnabled(true);
        cmbSecond->setEnabled(true);
    }
    void UpdateForm() override
    {
        // The guest to show is not passed in; it is the row on which the caller left the planner's
        // shared cursor.
        db::Recordset& rs = m_planner.guests();
        // Past the end there is no row to read, so the screen warns and keeps what it shows.
        if (rs.EOF_()) {
            ui::Prompt::warning(this, "הטבלה ריקה", windowTitle());
            return;
        }
        shown = rs.text("Name");
        GroupNavigator::setIndexText(txtIndex, rs.text("Index"));
    }
    void UpdateComboBox() override { ++reloads; }

    app::Planner& m_planner;
    QLineEdit* txtIndex;
    QComboBox* cmbFirst;
    QComboBox* cmbSecond;
    QPushButton *cmdMoveFirst, *cmdMoveLast, *cmdMoveNext, *cmdMovePrev;
    ui::DataControl* Adodc1;
    ui::DataGrid* DataGrid1;
    GroupNavigator* navigator;
    QString shown;
    int clears = 0;
    int reloads = 0;
};

TEST_F(GuestsTest, SharedPiecesServeAGiftsLikeScreen)
{
    addGroup(2, "חתן", "חברים");
    addGroup(6, "כלה", "דודים");
    addGuest("אבן", 2, "חתן", "חברים", 1, 3);
    addGuest("כהן", 6, "כלה", "דודים", 1, 2);
    addGuest("לוי", 6, "כלה", "דודים", 1, 4);
    GiftsStandIn gifts(openMain()->planner());
    gifts.show();

    // From the cleared screen Next lands on the first guest of group 6, and Previous then goes
    // back to group 2.
    drive::click(gifts.cmdMoveNext);
    EXPECT_EQ(gifts.shown, "כהן");
    EXPECT_FALSE(gifts.cmbFirst->isEnabled());
    EXPECT_EQ(gifts.DataGrid1->caption(), "כלה : דודים");
    EXPECT_EQ(gifts.Adodc1->rowCount(), 2);
    // The three guests have the numbers 3, 2 and 4, so "2" proves that the grid stands on "כהן".
    EXPECT_EQ(gifts.DataGrid1->Text("משוער"), "2");
    drive::click(gifts.cmdMovePrev);
    EXPECT_EQ(gifts.shown, "אבן");

    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmFind2");
        type(d, "txtFind", "לוי");
        click(d, "cmdFind");
    });
    frmFind2 find(gifts.served(), &gifts);
    ui::execModal(&find);
    EXPECT_EQ(gifts.shown, "לוי");
    // The search moves the grid along with the form: "לוי" is second by name in group 6.
    EXPECT_EQ(gifts.DataGrid1->Row(), 2);

    // Clears have happened since the constructor, so the count is compared with its value before
    // the edit instead of with 0.
    const int clearsBefore = gifts.clears;
    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmTypes3");
        type(d, "txtIndex", "1");
        type(d, "txtFirst", "חתן");
        type(d, "txtSecond", "שכנים");
        click(d, "cmdAdd");
    });
    frmTypes3 editor(gifts.served(), &gifts);
    ui::execModal(&editor);
    EXPECT_EQ(count("select count(*) from Types where \"Index\" = 1 and second = ?", {"שכנים"}), 1);
    // The editor asks for the combo boxes to be filled again once, although it was opened for a
    // single add.
    EXPECT_EQ(gifts.reloads, 1);
    EXPECT_EQ(gifts.clears, clearsBefore); // an add leaves the served screen as it was
    drive::click(gifts.cmdMoveFirst);
    drive::click(gifts.cmdMoveLast);
    // Last goes to the first guest of the last group, not to the last guest, who would be "לוי".
    EXPECT_EQ(gifts.shown, "כהן");
}

namespace {
// The paragraphs' texts of a .docx file.
QStringList paragraphsOf(const QString& path)
{
    // Kept in a local for the whole loop, because the paragraphs are reached through pointers.
    const inspect::Document d = inspect::read(path);
    QStringList out;
    for (const auto* p : d.paragraphs())
        out << p->text();
    return out;
}
} // namespace

TEST_F(GuestsTest, EnvelopeOfTheShownFamily)
{
    openGuests();
    // The sender's address comes from the main window, not from the guest form, and becomes the
    // first paragraph.
    frmVazaroz::instance()->sAddress = "רחוב הגפן 3 תל אביב";
    type("txtName", "משפחת כהן");
    type("txtAddress", "הרצל 1");
    type("txtCity", "חיפה");
    type("txtZip", "12345");
    click("cmdEnvelopes");
    ASSERT_EQ(opened.size(), 1);
    const QStringList paragraphs = paragraphsOf(opened.front().toLocalFile());
    const QStringList expected = {"רחוב הגפן 3 תל אביב", "לכבוד", "", "משפחת כהן", "הרצל 1", "חיפה", "מיקוד: 12345"};
    // Checked before the comparison so that a short document fails with its text printed;
    // paragraphs beyond the expected ones are not compared.
    ASSERT_GE(paragraphs.size(), expected.size()) << paragraphs.join("|").toStdString();
    EXPECT_EQ(paragraphs.mid(0, expected.size()), expected) << paragraphs.join("|").toStdString();

    // Without an address only the greeting and the name.
    click("cmdClear");
    type("txtName", "לוי");
    click("cmdEnvelopes");
    ASSERT_EQ(opened.size(), 2);
    // Skips the sender in paragraph 0. The three after it show that the name still follows the
    // greeting and the blank line when the address boxes are empty.
    EXPECT_EQ(paragraphsOf(opened.back().toLocalFile()).mid(1, 3), (QStringList{"לכבוד", "", "לוי"}));
}
