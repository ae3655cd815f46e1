#include "support/AppTest.h"

#include "common/app/Planner.h"
#include "common/ui/WorkScreen.h"
#include "shell/screens/AdBanner.h"
#include "shell/screens/Screens.h"

#include <QTimer>

#include <memory>

class ScreenRegistry : public AppTest {};

// The registry knows the main screen only through what it set: its planner for the screens
// opened, its activation on return; with it gone, screens get a planner that is not open.
TEST_F(ScreenRegistry, ScreensBorrowTheMainScreensPlannerAndReturnToIt)
{
    app::Planner planner;
    auto main = std::make_unique<QWidget>();
    int activations = 0;
    shell::setMainScreen(main.get(), planner, [&] { ++activations; });
    static app::Planner* given = nullptr;
    shell::registerScreen("registryTestScreen", shell::ScreenFactory([](app::Planner& p) {
                              given = &p;
                              return new ui::WorkScreen;
                          }));

    ui::WorkScreen* screen = shell::openScreen("registryTestScreen");
    ASSERT_TRUE(screen);
    EXPECT_EQ(given, &planner);
    EXPECT_EQ(shell::mainPlanner(), &planner);
    shell::ReturnToMainScreen(screen);
    EXPECT_EQ(activations, 1);

    main.reset();
    EXPECT_EQ(shell::mainPlanner(), nullptr);
    screen = shell::openScreen("registryTestScreen");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(given);
    EXPECT_NE(given, &planner);
    EXPECT_FALSE(given->isOpen());
    shell::ReturnToMainScreen(screen);
    EXPECT_EQ(activations, 1);

    // Without a main screen no banner rotates.
    AdBanner banner(nullptr);
    banner.start();
    EXPECT_FALSE(banner.Timer1->isActive());
    EXPECT_EQ(banner.iFileIndex, 1);
}
