/*
 * Checks a key guard that watches key releases on a line edit and on an editable combo box, and
 * answers a forbidden key with one warning and an emptied box. The guard is installed with a set
 * of keys, and the tests vary that set, the key's scan code and its layout symbol. Warnings are
 * caught by a prompt script made before the widgets, so each test reads what was shown and then
 * the text left in the boxes. Some releases are built by hand, because a simulated click cannot
 * carry a chosen scan code.
 */
#include "common/ui/RejectQuoteKey.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The screen is declared first because the initialisers of both boxes take its address as their
// parent; it also deletes them. Its title is what the warnings are expected to carry.
struct Guarded {
    QWidget screen;
    QLineEdit* edit = new QLineEdit(&screen);
    QComboBox* combo = new QComboBox(&screen);
    Guarded(ui::RejectQuoteKey::Keys keys)
    {
        screen.setWindowTitle("מסך בדיקה");
        combo->setEditable(true);
        ui::RejectQuoteKey::install(edit, &screen, keys);
        ui::RejectQuoteKey::install(combo, &screen, keys);
    }
};

// A key release as a real keyboard gives it: the XKB key code and the key of the layout.
void release(QWidget* w, Qt::Key key, quint32 scanCode, Qt::KeyboardModifiers mods = Qt::NoModifier,
             bool autoRepeat = false)
{
    // The two zeros are the native virtual key and native modifiers, so the scan code is the only
    // native detail the guard gets. With a scan code of 0 it has just the Qt key to go by.
    QKeyEvent e(QEvent::KeyRelease, key, mods, scanCode, 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The scan code decides when there is one: 25 is refused even when the layout gives an apostrophe,
// while Key_W at 52 passes. Only the row with scan code 0 is judged by its Qt key.
TEST(RejectQuoteKey, PhysicalKeysWhateverTheLayoutAndShift)
{
    struct Case {
        const char* what;
        Qt::Key key;
        quint32 scan;
        Qt::KeyboardModifiers mods;
        bool rejected;
    };
    const Case cases[] = {
        {"apostrophe key, US layout", Qt::Key_Apostrophe, 48, Qt::NoModifier, true},
        {"apostrophe key, shifted", Qt::Key_QuoteDbl, 48, Qt::ShiftModifier, true},
        {"apostrophe key, Hebrew layout types a comma", Qt::Key_Comma, 48, Qt::NoModifier, true},
        {"W key, Hebrew layout types the apostrophe", Qt::Key_Apostrophe, 25, Qt::NoModifier, true},
        {"W key, shifted", Qt::Key_W, 25, Qt::ShiftModifier, true},
        {"W key, no native code", Qt::Key_W, 0, Qt::NoModifier, true},
        {"E key", Qt::Key_E, 26, Qt::NoModifier, false},
        {"comma key on the Hebrew layout", Qt::Key_Comma, 59, Qt::NoModifier, false},
        {"Z key, AZERTY layout types a w", Qt::Key_W, 52, Qt::NoModifier, false},
        {"M key, a layout that types the apostrophe there", Qt::Key_Apostrophe, 58, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        // A new script and new boxes for each row, so a warning or a cleared text cannot leak into
        // the next case.
        ui::Prompt::Script prompt;
        Guarded g(ui::RejectQuoteKey::Apostrophe | ui::RejectQuoteKey::W);
        g.edit->setText("כהן");
        g.combo->setEditText("משפחה");
        release(g.edit, c.key, c.scan, c.mods);
        // The combo box gets its release through its inner line edit, where typing lands. One
        // warning from each box makes the two calls expected below.
        release(g.combo->lineEdit(), c.key, c.scan, c.mods);
        if (c.rejected) {
            ASSERT_EQ(prompt.calls().size(), 2u) << c.what;
            for (const auto& call : prompt.take()) {
                EXPECT_EQ(call.text, "מקש לא חוקי") << c.what;
                EXPECT_EQ(call.title, "מסך בדיקה") << c.what;
                EXPECT_EQ(call.icon, ui::Icon::Warning) << c.what;
            }
            EXPECT_EQ(g.edit->text(), "") << c.what;
            EXPECT_EQ(g.combo->currentText(), "") << c.what;
        } else {
            EXPECT_TRUE(prompt.calls().empty()) << c.what;
            EXPECT_EQ(g.edit->text(), "כהן") << c.what;
            EXPECT_EQ(g.combo->currentText(), "משפחה") << c.what;
        }
    }
}

TEST(RejectQuoteKey, ApostropheOnlyLetsWThrough)
{
    ui::Prompt::Script prompt;
    Guarded g(ui::RejectQuoteKey::Apostrophe);
    g.screen.show();
    g.edit->setFocus();
    QTest::keyClicks(g.edit, "Wow");
    EXPECT_EQ(g.edit->text(), "Wow");
    EXPECT_TRUE(prompt.calls().empty());
    QTest::keyClick(g.edit, Qt::Key_Apostrophe);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מקש לא חוקי"});
    EXPECT_EQ(g.edit->text(), "");
    // On the Hebrew layout the W key types the apostrophe; this guard lets that key pass.
    g.edit->setText("כהן");
    // The same release is refused in the table above, where the guard also covers W.
    release(g.edit, Qt::Key_Apostrophe, 25);
    EXPECT_EQ(g.edit->text(), "כהן");
    EXPECT_TRUE(prompt.calls().empty());
    release(g.edit, Qt::Key_Comma, 48);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מקש לא חוקי"});
    EXPECT_EQ(g.edit->text(), "");
}

TEST(RejectQuoteKey, TypedThroughTheBoxEmptiesItOnceAndPasteIsNotExamined)
{
    ui::Prompt::Script prompt;
    Guarded g(ui::RejectQuoteKey::Apostrophe | ui::RejectQuoteKey::W);
    g.screen.show();
    // These keys go to the combo box itself, which hands them on to its line edit. A guard acting
    // on both would warn twice, so exactly one text is expected.
    QTest::keyClicks(g.combo, "abc");
    QTest::keyClick(g.combo, Qt::Key_W);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מקש לא חוקי"});
    EXPECT_EQ(g.combo->currentText(), "");
    // A held key repeats; only its final release counts.
    g.edit->setText("abc");
    release(g.edit, Qt::Key_W, 25, Qt::NoModifier, true);
    EXPECT_EQ(g.edit->text(), "abc");
    // Inserting changes the text with no key event, as a paste does, so the quote stays in the
    // box.
    g.edit->insert("'x");
    EXPECT_EQ(g.edit->text(), "abc'x");
    EXPECT_TRUE(prompt.calls().empty());
}
