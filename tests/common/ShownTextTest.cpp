/*
 * Checks the search for stray English in Hebrew messages, first on bare strings and then through a
 * scripted prompt, which applies it to both text and title and fails the running test on a hit.
 */
#include "support/ShownText.h"

#include "common/Text.h"
#include "common/ui/Prompt.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ShownText, FindsTheEnglishWordsAUserWouldRead)
{
    const struct {
        QString text;
        QString word;
    } cases[] = {
        {"לא ניתן לקרוא את מועד התזכורת", ""},
        {"The reminder's day or time cannot be read", "The"},
        {"הקובץ אינו מסמך Word", ""},
        {"לא ניתן לפתוח את בסיס הנתונים /tmp/x/Vazaroz.mdb", ""},
        {"הקובץ config.txt קצר מדי", ""},
        {"כתיבת העותק נכשלה: disk I/O error", "disk"},
        {"כתיבת העותק נכשלה: " + common::ltrRun("disk I/O error"), ""},
        {"לא ניתן להמיר את המסמך\nWarning: failed to launch javaldx", "Warning"},
        {"END-USER LICENSE AGREEMENT FOR Velunor\r\rThis software is protected", ""},
        {"Go to Start->Settings->Control Panel->Regional Setting and Change the default language", ""},
        {"error Getting Version Information", ""},
        {"Velunor - החתונה של דנה ויוסי", ""},
        {"שגיאה: access denied", "access"},
        {"שורה 3, עמודה x", ""},
    };
    // An empty word means nothing is reported. The same disk error gives "disk" when bare and
    // nothing once ltrRun isolates it.
    for (const auto& c : cases)
        EXPECT_EQ(shown::latinWord(c.text), c.word) << c.text.toStdString();
}

TEST(ShownText, AScriptedPromptFailsItsTestOnEnglish)
{
    ui::Prompt::Script script;
    EXPECT_NONFATAL_FAILURE(ui::Prompt::warning(nullptr, "The file cannot be read", "טופס"), "English word \"The\"");
    // The text is Hebrew, so the hit comes from the title; the digit is not part of the word.
    EXPECT_NONFATAL_FAILURE(ui::Prompt::warning(nullptr, ".חובה להכניס שם", "Form1"), "English word \"Form\"");
    ui::Prompt::warning(nullptr, ".חובה להכניס שם", "טופס");
    // The two prompts that failed are recorded as well.
    EXPECT_EQ(script.take().size(), 3u);
}
