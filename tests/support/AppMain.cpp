// The part of the test kit that needs the shell: only the test programs that link it have it.
#include "support/AppTest.h"

#include "shell/frmVazaroz.h"

#include <QFileInfo>

struct AppMainPart {
    static void setUp(AppTest& test)
    {
        frmVazaroz::setEndHandler([&test] { ++test.programEnds; });
    }
    static inline const bool inPlace = (AppTest::shellSetUp() = &AppMainPart::setUp, true);
};

frmVazaroz* AppTest::openMain()
{
    if (!QFileInfo::exists(dataFile("Vazaroz.mdb")))
        installShippedDatabase();
    auto* main = new frmVazaroz;
    m_main.reset(main);
    main->Form_Load();
    return main;
}
