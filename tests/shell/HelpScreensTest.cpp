/*
 * Opens seven help dialogs by name and checks their captions, sizes, frame titles and Hebrew
 * texts. A test opens the main screen first, then hands modal.expect a callback and calls
 * shell::runDialog; the callback inspects the dialog while it is up and closes it so that the call
 * can return. The first test walks a table with one label for each dialog, the second splits the
 * longer labels of two dialogs into lines.
 */
#include "support/AppTest.h"

#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>

class HelpScreens : public AppTest {};

// One row for each dialog. label is the object name of a QLabel, frame the title of the group box
// that must be its direct parent, and begins only the start of the label's text, so what follows
// it is not compared with the table.
struct HelpCase {
    const char* name;
    const char* caption;
    int height; // pixels
    const char* label;
    const char* frame;
    const char* begins;
};

TEST_F(HelpScreens, EachOpensModallyWithItsCaptionFramesAndTexts)
{
    openMain(); // the main screen registers the help screens
    const HelpCase cases[] = {
        {"frmHelpAdd", "מסך עזרה לטופס עידכון פרטי האוחרים", 514, "lblUpdate", "עידכון אורחים",
         "כדי למצוא את האורח אותו ברצונך לעדכן ניתן להשתמש בכפתור 'חיפוש מקורב לפי שם'"},
        {"frmHelpTables", "מסך עזרה לטופס סידור השולחנות", 470, "lbl3", "סידור מהיר",
         "לחץ על מקש 'הצעת סידור ראשוני' ואשר את מחיקת הסידור הקודם."},
        {"frmHelpGifts", "מסך עזרה לטופס  עידכון המתנות", 440, "lbl3", "הפקת דו\"חות",
         "על ידי הקשה על מקש 'הפקת דוחות' תעבור למסך בו ניתן ליצור דוחות שונים."},
        {"frmHelpExpenses", "מסך עזרה לטופס עידכון ההוצאות  ", 365, "lbl3", "הפקת דו\"חות וקביעת פגישות",
         "על ידי הקשה על המקש 'הפקת דוחות' ניתן לעבור למסך בו ניתן ליצור דוחות של כל הצעות המחירים לפי סוגי "
         "השירותים (אותם ניתן לבחור) או ליצור דוח של כל השירותים שכבר נבחרו.\nכאשר מוצג נותן שירות מסוים"},
        {"frmHelpMeetings", "מסך עזרה לטופס עידכון הפגישות", 192, "lbl1", "עריכת פגישות",
         "מלא את פרטי הפגישה ולחץ על 'הוסף חדש'."},
        {"frmHelpCopy", "מסך עזרה לטופס יבוא טבלאות", 351, "lblRecords", "מעבר על הרשומות ",
         "יש אפשרות לעבור בין הרשומות מהקובץ אחת אחרי השניה ולהציגן על המסך."},
        {"frmHelpList", "מסך עזרה לטופס רשימות האורחים", 207, "lblTable", "יצירת הטבלה",
         "בצד הימני של המסך ניתן לראות את כל קבוצות האורחים מסודרות בצורה היררכית."},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the round loop so that the second opening can be compared with the first.
        // A text appended twice would still pass the startsWith check, but not this comparison.
        QString shown;
        for (int round = 0; round < 2; ++round) { // a second opening writes the texts afresh
            modal.expect([&](QDialog* d) {
                EXPECT_EQ(d->objectName(), c.name);
                EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
                // The width is the same for all the dialogs; only the height comes from the table.
                EXPECT_EQ(d->size(), QSize(568, c.height));
                EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
                auto* label = d->findChild<QLabel*>(c.label);
                ASSERT_TRUE(label);
                EXPECT_TRUE(label->text().startsWith(QString::fromUtf8(c.begins))) << label->text().toStdString();
                EXPECT_TRUE(label->wordWrap());
                EXPECT_EQ(label->width(), 521);
                // The cast gives null for a parent of another type, so the next check also proves
                // that the label sits directly in a group box.
                auto* frame = qobject_cast<QGroupBox*>(label->parentWidget());
                ASSERT_TRUE(frame);
                EXPECT_EQ(frame->title(), QString::fromUtf8(c.frame));
                // Checked against the frame, not as a number, because the frames differ in height.
                EXPECT_EQ(label->height(), frame->height() - 32);
                if (round == 0)
                    shown = label->text();
                else
                    EXPECT_EQ(label->text(), shown);
                d->close();
            });
            // True means that a dialog was found under this name; an unknown name gives false.
            EXPECT_TRUE(shell::runDialog(c.name, nullptr));
        }
    }
}

TEST_F(HelpScreens, TextsKeepTheirLineBreaksAndQuotedSentences)
{
    openMain();
    modal.expect([](QDialog* d) {
        const QString add = d->findChild<QLabel*>("lblAdd")->text();
        const QStringList lines = add.split('\n');
        ASSERT_EQ(lines.size(), 4); // three texts, each followed by a line break
        EXPECT_EQ(lines[0], "מלא בטופס את פרטי משפחת האורחים שברצונך להוסיף ולאחר מכן לחץ על מקש 'הוסף חדש'.");
        EXPECT_EQ(lines[1], "חובה למלא את השדות : שם, קבוצה ראשית, קבוצה משנית ומספר המוזמנים המקסימלי.");
        EXPECT_TRUE(lines[2].startsWith("לאחר ההוספה ניתן למחוק את הטופס"));
        // split keeps empty parts, so the break after the last text yields this empty fourth line.
        EXPECT_EQ(lines[3], "");
        // Two texts that follow each other with no break.
        const QString groups = d->findChild<QLabel*>("lblGroups")->text();
        // Three parts mean two breaks; the sentences that run on without one are looked for with
        // contains.
        EXPECT_EQ(groups.split('\n').size(), 3);
        EXPECT_TRUE(groups.contains("ניתן להוסיף עד 28 קבוצות."));
        EXPECT_TRUE(groups.contains(
            "ניתן לדפדף בין קבוצות האורחים השונות שכבר הוכנסו על ידי המקשים בצד השמאלי התחתון של המסך."));
        d->close();
    });
    shell::runDialog("frmHelpAdd", nullptr);

    modal.expect([](QDialog* d) {
        const QStringList lines = d->findChild<QLabel*>("lblFile")->text().split('\n');
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[3], "ליבוא מקובץ Word יש לרשום את מספרי העמודות מהקובץ מימין לשמאל במקומות המתאימים.");
        EXPECT_EQ(lines[4], "אין חובה למלא את כל השדות והתוכנה תייבא רק את הערכים מהקובץ בעמודות שפרטיהן נרשמו.");
        d->close();
    });
    shell::runDialog("frmHelpCopy", nullptr);
}
