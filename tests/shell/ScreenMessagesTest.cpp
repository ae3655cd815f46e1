#include "support/AppTest.h"

#include "common/ui/FrameWindow.h"
#include "common/ui/WorkScreen.h"
#include "shell/Screens.h"

#include <QLabel>
#include <QWindow>

class ScreenMessages : public AppTest {};

// A screen's "not in this version" box takes the caption of the screen it comes from, even
// when the asking control sits deep inside the screen and the screen inside the frame.
TEST_F(ScreenMessages, NotInThisVersionIsTitledWithTheScreensCaption)
{
    ui::FrameWindow frame;
    frame.setWindowTitle("Velunor - החתונה של דנה ויוסי");
    auto* screen = new ui::WorkScreen;
    screen->setWindowTitle("יצירת דוחו\"ת");
    auto* inner = new QWidget(screen);
    auto* control = new QLabel(inner);
    frame.showScreen(screen);
    frame.show();

    EXPECT_FALSE(shell::runDialog("noSuchDialog", control, shell::reportNotAvailableText()));
    EXPECT_EQ(shell::openScreen("noSuchScreen", screen), nullptr);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, shell::reportNotAvailableText());
    EXPECT_EQ(calls[0].title, "יצירת דוחו\"ת");
    EXPECT_EQ(calls[1].text, shell::notAvailableText());
    EXPECT_EQ(calls[1].title, "יצירת דוחו\"ת");
    frame.removeScreen(screen, true);
}

// Outside any screen (the main screen's own buttons) the box keeps the frame's title.
TEST_F(ScreenMessages, OutsideAScreenTheFramesTitleStays)
{
    ui::FrameWindow frame;
    frame.setWindowTitle("Velunor - החתונה של דנה ויוסי");
    auto* plain = new QWidget;
    frame.showScreen(plain);
    frame.show();
    EXPECT_FALSE(shell::runDialog("noSuchDialog", plain));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Velunor - החתונה של דנה ויוסי");
    frame.removeScreen(plain, true);
}

namespace {
bool showsNothing(const QString& text)
{
    for (QChar c : text) {
        if (c.category() != QChar::Other_Format)
            return false;
    }
    return true;
}
} // namespace

// Before any details the frame's caption is empty, and so is what its window shows: a window
// titled with nothing would be shown with the program's name by the platform.
TEST_F(ScreenMessages, TheFramesEmptyCaptionShowsNothing)
{
    ui::FrameWindow frame;
    frame.show();
    ASSERT_TRUE(frame.windowHandle());
    EXPECT_EQ(frame.windowTitle(), "");
    EXPECT_FALSE(frame.windowHandle()->title().isEmpty());
    EXPECT_TRUE(showsNothing(frame.windowHandle()->title())) << frame.windowHandle()->title().toStdString();

    frame.setWindowTitle("Velunor - החתונה של דנה ויוסי");
    EXPECT_EQ(frame.windowHandle()->title(), "Velunor - החתונה של דנה ויוסי");
    frame.setWindowTitle("");
    EXPECT_EQ(frame.windowTitle(), "");
    EXPECT_TRUE(showsNothing(frame.windowHandle()->title()));
    EXPECT_FALSE(frame.windowHandle()->title().isEmpty());
}
