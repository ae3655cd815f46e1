#include "reminder/ReminderProgram.h"

#include "common/db/Connection.h"
#include "common/os/DataFolder.h"

int startReminderProgram()
{
    // The reminder window is not in this version: check that the data source leads to the
    // database and end.
    try {
        db::Connection cn;
        cn.Open("DSN=Vazaroz");
    } catch (const db::Error&) {
        return 1;
    }
    return 0;
}
