/*
 * Adds two unreadable rows to an installed database, one with a bad day and one with a bad hour,
 * and expects task creation to return a failure for each.
 */
#include "support/AppTest.h"
#include "support/ShownText.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/FakeScheduler.h"

// A reminder row whose day or time cannot be read is named with a Hebrew reason.
TEST_F(AppTest, AnUnreadableReminderIsReportedInHebrew)
{
    installShippedDatabase();
    scheduler::FakeScheduler fake;
    const auto agent = scheduler::CreateReminderScheduler();
    direct().Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES ('שבורה', '', '10:00')");
    direct().Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES ('שעה', '2025-03-06', 'noon')");
    const auto failures = reminders::CreateAllReminderTasks(direct(), *agent, false);
    // The exact count also means the installed rows add no failure, and it keeps the loop below
    // from passing on an empty list.
    ASSERT_EQ(failures.size(), 2u);
    for (const auto& f : failures) {
        EXPECT_EQ(f.description, "לא ניתן לקרוא את היום או השעה של התזכורת");
        EXPECT_EQ(shown::latinWord(f.description), "");
    }
}
