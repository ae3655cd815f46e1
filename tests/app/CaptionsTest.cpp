// A label that names a box is tied to it, so a screen reader reads the two together.
#include "support/AppTest.h"

#include "common/app/Planner.h"
#include "datamanagement/Register.h"
#include "gifts/Register.h"
#include "gifts/frmSelect2.h"
#include "guests/Register.h"
#include "guests/frmAdd.h"
#include "guests/frmFind.h"
#include "guests/frmTransfer.h"
#include "guests/frmTypes.h"
#include "preparations/Register.h"
#include "preparations/ServiceTypesEditor.h"
#include "seating/Register.h"
#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QLabel>

#include <memory>
#include <vector>

namespace {

// One expected pair: the label's exact text and the object name of its buddy, with an empty name
// for a label that should have none.
struct Tie {
    const char* label; // UTF-8
    const char* box;
};

// The box each label of that text names; "" for a label tied to nothing, "?" for none found.
QString boxNamedBy(QWidget* screen, const QString& text)
{
    // The first label with the text decides, so a text that stands twice on a screen is checked
    // only at its first label.
    for (QLabel* l : screen->findChildren<QLabel*>()) {
        if (l->text() == text)
            return l->buddy() ? l->buddy()->objectName() : QString();
    }
    // Differs from the empty string of an untied label, so a misspelt or missing label cannot pass
    // as one that is tied to nothing.
    return QStringLiteral("?");
}

class Captions : public AppTest {
protected:
    void SetUp() override
    {
        // Runs once per process, though SetUp runs before each test.
        static const bool once = (registerGuestsScreens(), registerGiftsScreens(), registerSeatingScreens(),
                                  registerDatamanagementScreens(), registerPreparationsScreens(),
                                  shell::registerHelpScreens(), true);
        (void)once;
        installShippedDatabase();
        main = openMain();
    }
    void TearDown() override
    {
        // The dialogs test leaves frmAdd open, and a failed ASSERT can leave a screen open as
        // well; either is unloaded here.
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
    }
    void expectTies(QWidget* screen, const std::vector<Tie>& ties)
    {
        for (const Tie& t : ties) {
            // Adds the label's text to a failure message, which would otherwise show only two box
            // names.
            SCOPED_TRACE(t.label);
            EXPECT_EQ(boxNamedBy(screen, QString::fromUtf8(t.label)), QString::fromLatin1(t.box));
        }
    }
    frmVazaroz* main = nullptr;
};

TEST_F(Captions, TheWorkScreensLabelsNameTheirBoxes)
{
    // Texts are compared whole, so the place of the colon and the blanks count: the name label has
    // no blank after its colon in frmGifts but has one in frmExpenses.
    const std::pair<const char*, std::vector<Tie>> screens[] = {
        {"frmGifts",
         {{":שם", "txtName"},
          {": קבוצה ראשית", "cmbFirst"},
          {": מספר האורחים", "cmbNumber"},
          {": סכום המתנה", "txtSum"},
          {"דולר", "txtDollar"},
          {": מתנה אחרת", "txtGift"},
          {": מיקום משוקלל", "txtPlace3"}}},
        {"frmExpenses",
         {{": שם", "txtName"},
          {": סוג", "cmbType"},
          {": טלפון נוסף", "txtPhone2"},
          {": פרטים", "txtDetails"},
          {": מחיר", "txtPrice"},
          {"סה\"כ הוצאות :", "txtSum"}}},
        {"frmTables2",
         {{":סידור שולחן מספר", "txtTableNumber"},
          {":מספר השולחן באולם", "txtTable2"},
          {":מספר האנשים בשולחן", "txtSum"}}},
        {"frmSelect", {{": קבוצה ראשית", "txtFirst"}, {": קבוצה משנית", "txtSecond"}, {": בחר את השדות בטבלה", "cmbFields"}}},
        {"frmCopy",
         {{"שם הקובץ:", "txtFile"},
          {"שם הטבלה בקובץ:", "txtTable"},
          {"שם *", "txtName"},
          {"קבוצה משנית *", "txtSecond"},
          {"מיקוד", "txtZip"},
          {"לא ידוע", "txtNotKnown"}}},
    };
    for (const auto& [name, ties] : screens) {
        SCOPED_TRACE(name);
        ui::WorkScreen* s = shell::openScreen(name, main);
        ASSERT_NE(s, nullptr);
        expectTies(s, ties);
        // Each screen is gone before the next opens, so a label is looked for on one screen at a
        // time.
        shell::unloadScreen(s);
    }
}

TEST_F(Captions, TheDialogsLabelsNameTheirBoxes)
{
    auto* add = qobject_cast<frmAdd*>(shell::openScreen("frmAdd", main));
    ASSERT_NE(add, nullptr);
    // A dialog on the stack may have a parent: it is destroyed at the end of the test and leaves
    // the parent's list of children, before TearDown unloads frmAdd.
    frmFind find(add->served(), add);
    expectTies(&find, {{": חפש את", "txtFind"}});
    // Made on the heap and not deleted here, so it lives until its parent frmAdd is destroyed.
    auto* move = new frmTransfer(*add, add);
    expectTies(move, {{":סוג ראשי", "txtFirst"}, {":סוג משני", "txtSecond"}});
    frmTypes groups(add->served(), add);
    expectTies(&groups, {{"אינדקס :", "txtIndex"}, {"קבוצה ראשית :", "txtFirst"}, {"קבוצה משנית :", "txtSecond"}});
    // This dialog and the next borrow the main screen's planner and do not depend on frmAdd.
    frmSelect2 reports(main->planner(), main);
    expectTies(&reports, {{":סוג ראשי *", "txtFirst"}, {":סוג משני *", "txtSecond"}});
    ServiceTypesEditor types(main->planner(), QStringLiteral("frmTypes2"), {}, main);
    expectTies(&types, {{"סוג השירות :", "txtName"}});
}

} // namespace
