/*
 * Sends seven prompts with different titles and styles through ui::Prompt and compares the
 * recorded calls, in order, with a table. The default title is shared static state, so the fixture
 * resets it when the test ends.
 */
#include "support/AppTest.h"

#include "common/ui/Prompt.h"

class PromptStyleTest : public AppTest {
protected:
    ~PromptStyleTest() override { ui::Prompt::setDefaultTitle("Velunor"); }
};

TEST_F(PromptStyleTest, AlignmentAndTitlesAreRecorded)
{
    ui::Prompt::warning(nullptr, "a", "טופס");
    ui::Prompt::message(nullptr, "b", QString(), ui::Prompt::plain());
    ui::Prompt::warning(nullptr, "c", QString(), ui::Prompt::untitled());
    ui::Prompt::message(nullptr, "d", "");
    ui::Prompt::setDefaultTitle("Meeting");
    ui::Prompt::message(nullptr, "e", QString(), ui::Prompt::plain());
    ui::Prompt::warning(nullptr, "f", "", ui::Prompt::untitled());
    ui::Prompt::warning(nullptr, "g", "תזכורת");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 7u);
    struct Expect {
        const char* title;
        bool rightAligned;
    };
    // An empty title takes the default in force at the call, so b and d get Velunor and e gets
    // Meeting; untitled() keeps it blank, and plain() drops right alignment.
    const Expect expect[] = {{"טופס", true}, {"Velunor", false}, {"", true}, {"Velunor", true},
                             {"Meeting", false}, {"", true}, {"תזכורת", true}};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].text.toStdString());
        EXPECT_EQ(calls[i].title, expect[i].title);
        EXPECT_EQ(calls[i].rightAligned, expect[i].rightAligned);
    }
    EXPECT_EQ(calls[1].icon, ui::Icon::None);
    EXPECT_EQ(calls[2].icon, ui::Icon::Warning);
    EXPECT_EQ(ui::Prompt::defaultTitle(), "Meeting");
}
