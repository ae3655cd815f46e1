// The screen driver acts only where a user can, and as a user does.
#include "support/Driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A small window with one control of each kind the driver handles. Adding the controls to the
// layout makes them children of w, so the raw pointers are valid only as long as the Window lives.
struct Window {
    Window()
    {
        w = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(w.get());
        // The pointers are assigned while the list is being built, so all of them are set before
        // the first control is added.
        for (QWidget* c : std::initializer_list<QWidget*>{button = new QPushButton("אישור"), edit = new QLineEdit,
                                                          combo = new QComboBox, typable = new QComboBox,
                                                          check = new QCheckBox("נשלח"), option = new QRadioButton("קבוצות"),
                                                          list = new QListWidget})
            l->addWidget(c);
        button->setObjectName("cmdOk");
        edit->setObjectName("txtName");
        combo->setObjectName("cmbGroup");
        combo->addItems({"ראשית", "משנית", "שלישית"});
        typable->setEditable(true);
        // Keeps Qt from adding typed text to the list as a new entry.
        typable->setInsertPolicy(QComboBox::NoInsert);
        typable->addItems({"א", "ב"});
        list->addItems({"אחד", "שניים"});
        w->show();
    }
    std::unique_ptr<QWidget> w;
    QPushButton* button;
    QLineEdit* edit;
    QComboBox *combo, *typable;
    QCheckBox* check;
    QRadioButton* option;
    QListWidget* list;
};

// The failure checks take no local variables.
Window* g = nullptr;

TEST(Driver, ActsOnlyOnWhatAUserCanReach)
{
    Window win;
    // Each test points g at its own window before the first failure check; the pointer left by an
    // earlier test would refer to a destroyed one.
    g = &win;
    QSignalSpy clicks(win.button, &QPushButton::clicked);
    EXPECT_TRUE(drive::click(win.w.get(), "cmdOk"));
    EXPECT_EQ(clicks.count(), 1);

    win.button->setEnabled(false);
    // The check passes only if the call fails fatally with this text in its message, which names
    // the control, its caption, its class and its window.
    EXPECT_FATAL_FAILURE(drive::click(g->button), "cmdOk \"אישור\" (QPushButton in QWidget) is disabled");
    win.button->setEnabled(true);
    win.button->hide();
    EXPECT_FATAL_FAILURE(drive::click(g->button), "is hidden");
    // Still the one click from before, so neither refused attempt reached the button.
    EXPECT_EQ(clicks.count(), 1);

    win.edit->setEnabled(false);
    EXPECT_FATAL_FAILURE(drive::type(g->edit, "x"), "txtName (QLineEdit in QWidget) is disabled");
    win.edit->setEnabled(true);
    win.edit->setReadOnly(true);
    EXPECT_FATAL_FAILURE(drive::type(g->edit, "x"), "is read-only");
    // Both refusals came before any key was sent, so the box is still empty.
    EXPECT_EQ(win.edit->text(), "");

    win.combo->setEnabled(false);
    EXPECT_FATAL_FAILURE(drive::pick(g->combo, "משנית"), "is disabled");
    win.combo->setEnabled(true);
    // The box is enabled again here, so this refusal comes from the missing entry alone.
    EXPECT_FATAL_FAILURE(drive::pick(g->combo, "רביעית"), "\"רביעית\" is not in cmbGroup");
    EXPECT_FATAL_FAILURE(drive::find(g->w.get(), "cmdNone"), "no control cmdNone");
    // A control with the right name but the wrong class is refused, instead of being handed back
    // as a null pointer for the caller to trip over.
    EXPECT_FATAL_FAILURE(drive::find<QLineEdit>(g->w.get(), "cmdOk"), "cmdOk is a QPushButton, not a QLineEdit");

    // The check box was never hidden itself. The driver has to look at its window as well.
    win.w->hide();
    EXPECT_FATAL_FAILURE(drive::tick(g->check), "is in a window that is not shown");
}

TEST(Driver, TypesKeysAndPicksThroughThePopup)
{
    Window win;
    g = &win;
    QSignalSpy edits(win.edit, &QLineEdit::textEdited);
    // Old text for type to clear first. setText doesn't emit textEdited, so the spy counts only
    // what the driver does.
    win.edit->setText("ישן");
    EXPECT_TRUE(drive::type(win.edit, "Cohen כהן"));
    EXPECT_EQ(win.edit->text(), "Cohen כהן");
    // "Cohen כהן" has nine characters: five letters, a space and three letters.
    EXPECT_GE(edits.count(), 9); // one per key, the emptying included
    // Unlike type, keys leaves the present text in place and adds to it.
    EXPECT_TRUE(drive::keys(win.edit, "!"));
    EXPECT_EQ(win.edit->text(), "Cohen כהן!");
    EXPECT_TRUE(win.edit->hasFocus());

    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the count
    // shows that the entry was picked as a user would.
    QSignalSpy activated(win.combo, &QComboBox::activated);
    EXPECT_TRUE(drive::pick(win.combo, "שלישית"));
    ASSERT_EQ(activated.count(), 1);
    // The signal carries the index from 0, so the third entry gives 2.
    EXPECT_EQ(activated.front().front().toInt(), 2);
    EXPECT_EQ(win.combo->currentText(), "שלישית");
    EXPECT_FALSE(win.combo->view()->isVisible());
    EXPECT_TRUE(drive::pick(win.combo, "ראשית"));
    EXPECT_EQ(activated.count(), 2);

    // An editable list: the typed text, and an entry from its popup.
    QSignalSpy typedActivated(win.typable, &QComboBox::activated);
    EXPECT_TRUE(drive::type(win.typable, "חדש"));
    EXPECT_EQ(win.typable->currentText(), "חדש");
    // Typing alone chooses no entry, so the signal comes only with the pick that follows.
    EXPECT_EQ(typedActivated.count(), 0);
    EXPECT_TRUE(drive::pick(win.typable, "ב"));
    EXPECT_EQ(typedActivated.count(), 1);
    EXPECT_EQ(win.typable->currentText(), "ב");

    EXPECT_TRUE(drive::tick(win.check));
    // A second tick leaves the box checked: tick sets the wanted state and does not toggle it.
    EXPECT_TRUE(drive::tick(win.check));
    EXPECT_TRUE(win.check->isChecked());
    EXPECT_TRUE(drive::tick(win.check, false));
    EXPECT_FALSE(win.check->isChecked());
    EXPECT_TRUE(drive::choose(win.option));
    EXPECT_TRUE(win.option->isChecked());

    EXPECT_TRUE(drive::pickItem(win.list, "שניים"));
    EXPECT_EQ(win.list->currentRow(), 1);
    EXPECT_TRUE(drive::pickRow(win.list, 0));
    EXPECT_EQ(win.list->currentRow(), 0);
    // Rows count from 0 and the list has two, so 5 is past its end.
    EXPECT_FATAL_FAILURE(drive::pickRow(g->list, 5), "has no such row");
}

} // namespace
