/*
 * Checks where the four move buttons go once the boxes have been cleared. Four meetings are stored
 * before the screen opens. Each case then shows one, clears, clicks a button, and compares both
 * the screen's shown name and the name box.
 */
#include "PreparationsFixture.h"

#include "preparations/frmMeetings.h"

namespace {

class MeetingsMoves : public PreparationsTest {};

// After a clear the moves go on from the meeting shown last.
TEST_F(MeetingsMoves, AfterAClearTheMovesStartFromTheMeetingShownLast)
{
    addMeeting("a", "2025-03-01", "10:00");
    addMeeting("b", "2025-03-01", "11:00");
    addMeeting("c", "2025-03-02", "09:00");
    addMeeting("d", "2025-03-03", "09:00");
    auto* m = open<frmMeetings>("frmMeetings");
    const struct {
        const char* shown;
        const char* button;
        const char* expected;
    } cases[] = {
        {"b", "cmdNext", "c"},     {"c", "cmdPrevious", "b"}, {"d", "cmdNext", "d"},
        {"a", "cmdPrevious", "a"}, {"c", "cmdFirst", "a"},    {"b", "cmdLast", "d"},
    };
    for (const auto& c : cases) {
        // Finds the row by name, so a case doesn't depend on where the grid puts it.
        for (int r = 0; r < m->Adodc1->rowCount(); ++r)
            if (m->Adodc1->value(r, "Name").toString() == c.shown)
                drive::pickRow(m->DataGrid1, r);
        ASSERT_EQ(m->shownName(), c.shown);
        click("cmdClear");
        ASSERT_EQ(text("txtName"), "");
        click(c.button);
        EXPECT_EQ(m->shownName(), c.expected) << c.shown << " " << c.button;
        EXPECT_EQ(text("txtName"), c.expected);
    }
    // Two clears in a row keep the meeting to move from.
    click("cmdClear");
    // The last case ended on d, so one step back from there gives c.
    click("cmdClear");
    click("cmdPrevious");
    EXPECT_EQ(m->shownName(), "c");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

} // namespace
