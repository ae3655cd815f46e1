// What the reminder program warns with: its layers' Hebrew, never the English of the
// database engine or of the at tools appended to it.
#include "reminder/MeetingRules.h"

#include "common/scheduler/Scheduler.h"

#include <gtest/gtest.h>

namespace {

// One error as a lower layer raises it, and the text the user should see. The code is used only
// for database failures; scheduler cases leave it at 0.
struct MessageCase {
    const char* what;
    bool engine; // a database failure with its result code, else a scheduler failure
    int code;
    QString description, shown;
};

// userText() keeps the Hebrew lead and deals with the English after the colon: a database reason
// is replaced by Hebrew chosen from the result code, a scheduler reason is cut off.
TEST(ReminderMessages, TheEnglishDetailGivesWayToHebrew)
{
    // The extended code 10 | (3 << 8) is 778, whose low byte is 10, so it gets the words for 10.
    // Code 21 has no words and is shown as a number. English without a Hebrew lead gets a general
    // one. A colon alone is no reason to cut: a path or a meeting's name after it stays.
    const MessageCase cases[] = {
        {"a locked database", true, 5, "בסיס הנתונים סירב לפעולה: database is locked",
         "בסיס הנתונים סירב לפעולה: בסיס הנתונים תפוס בידי תוכנה אחרת, נסו שוב בעוד רגע"},
        {"the path stays, the reason is Hebrew", true, 14,
         "לא ניתן לפתוח את בסיס הנתונים /home/u/Vazaroz.mdb: unable to open database file",
         "לא ניתן לפתוח את בסיס הנתונים /home/u/Vazaroz.mdb: לא ניתן לפתוח את קובץ בסיס הנתונים"},
        {"an extended code is read by its primary one", true, 10 | (3 << 8),
         "בסיס הנתונים סירב לפעולה: disk I/O error", "בסיס הנתונים סירב לפעולה: שגיאה בקריאה מהדיסק או בכתיבה אליו"},
        {"a code without words of its own", true, 21, "בסיס הנתונים סירב לפעולה: bad parameter or other API misuse",
         "בסיס הנתונים סירב לפעולה: קוד שגיאה 21"},
        {"English alone", true, 13, "database or disk is full", "הפעולה נכשלה: אין מקום פנוי בדיסק"},
        {"the layer's own Hebrew with a file name", true, 0, "קובץ בסיס הנתונים /tmp/a b/gone.mdb לא נמצא",
         "קובץ בסיס הנתונים /tmp/a b/gone.mdb לא נמצא"},
        {"a tool's stderr", false, 0, "מחיקת המשימה (atrm) נכשלה: Cannot find jobid 12", "מחיקת המשימה (atrm) נכשלה"},
        {"Qt's reason", false, 0, "לא ניתן לכתוב את רשומת המשימה: No space left on device",
         "לא ניתן לכתוב את רשומת המשימה"},
        {"a meeting's name is the user's own text", false, 0, "המשימה Avi: the photographer אינה קיימת",
         "המשימה Avi: the photographer אינה קיימת"},
        {"a path alone after the colon", false, 0, "לא ניתן ליצור את התיקייה: /home/u/tasks",
         "לא ניתן ליצור את התיקייה: /home/u/tasks"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The type of the error selects the handling, so each branch builds its own; only
        // db::Error takes a code.
        if (c.engine)
            EXPECT_EQ(reminder::userText(db::Error(c.description, c.code)), c.shown);
        else
            EXPECT_EQ(reminder::userText(scheduler::Error(c.description)), c.shown);
    }
}

} // namespace
