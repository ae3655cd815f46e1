/*
 * Opens the backup dialog and the import/export dialog from the main screen and compares what they
 * show with a table of expected values. The dialogs are modal, so the checks are handed to
 * modal.expect before the click and run while the click is still in progress. The handler ends by
 * rejecting the dialog, which lets the click return and the loop go on to the next row.
 */
#include "DataFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// The texts have to match the dialog's labels as a whole list, order included. The buttons are
// looked up one by one by object name.
struct Look {
    const char* mainButton;
    const char* name;
    const char* caption;
    QStringList texts;
    std::vector<std::pair<const char*, const char*>> buttons;
};

} // namespace

using DialogsLook = DataFixture;

// Each dialog opens modally from its main-screen button with its caption, texts and buttons,
// right to left, centred, without a maximise button.
TEST_F(DialogsLook, EachDialogShowsItsTextsAndButtons)
{
    const Look looks[] = {
        {"cmdBackup", "frmBackup", "גיבוי הנתונים",
         {"הנתונים נשמרים אוטומטית בבסיס הנתונים. מומלץ לגבות מדי פעם את בסיס הנתונים, כדי שתהיה אפשרות לשחזר אותם "
          "בעת תקלה."},
         {{"cmdExport", "גיבוי בסיס הנתונים"}, {"cmdImport", "שיחזור בסיס הנתונים"}, {"cmdZero", "איפוס בסיס הנתונים"}}},
        {"cmdExport", "frmExport", "יבוא/יצוא נתונים",
         {"באפשרותך להעביר את בסיס הנתונים בין מחשבים שונים בהם מותקנת התוכנה באמצעות דיסקט.",
          "ניתן גם להעביר את הנתונים באימייל. יש להצמיד את הקובץ Vazaroz.mdb שנמצא בספריית ההתקנה של התוכנה, להודעת "
          "הדואר. בצד המקבל יש לשמור את הקובץ הזה בספריה בה מותקנת התוכנה (ולדרוס את הקובץ הקיים)."},
         {{"cmdExport", "יצוא נתונים"}, {"cmdImport", "יבוא נתונים"}}},
    };
    start();
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        // Shows that the handler ran: the checks inside it prove nothing if the click opens no
        // dialog.
        bool seen = false;
        modal.expect([&](QDialog* d) {
            seen = true;
            EXPECT_EQ(d->objectName(), l.name);
            EXPECT_EQ(d->windowTitle(), l.caption);
            EXPECT_TRUE(d->isModal());
            EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
            // The horizontal and vertical offsets are added and may reach 4 pixels, so 2 off each
            // way still counts as centred.
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                EXPECT_LE((d->geometry().center() - screen->availableGeometry().center()).manhattanLength(), 4); // halves rounded
            }
            QStringList texts;
            for (auto* label : d->findChildren<QLabel*>())
                texts << label->text();
            EXPECT_EQ(texts, l.texts);
            for (const auto& [name, caption] : l.buttons) {
                auto* b = d->findChild<QPushButton*>(name);
                ASSERT_NE(b, nullptr) << name;
                EXPECT_EQ(b->text(), caption);
                EXPECT_TRUE(drive::reachable(b)) << name;
            }
            d->reject();
        });
        drive::click(main->findChild<QPushButton*>(l.mainButton));
        EXPECT_TRUE(seen);
    }
    // The backup dialog stands on the palette's inactive-border colour.
    modal.expect([](QDialog* d) {
        EXPECT_TRUE(d->autoFillBackground());
        EXPECT_EQ(d->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Inactive, QPalette::Midlight));
        d->reject();
    });
    drive::click(main->findChild<QPushButton*>("cmdBackup"));
}
