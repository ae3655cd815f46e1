#include "common/Seams.h"
#include "support/ShownText.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Every process-wide stand-in a test put in place goes back to its default once the test
// and its fixture are gone, so the next test starts from the program's own behaviour.
class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { common::Seams::resetAll(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the shared test fixtures (the Access files) lie.
    if (qEnvironmentVariableIsEmpty("VAZAROZ_SOURCE_DIR"))
        qputenv("VAZAROZ_SOURCE_DIR", VZ_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("VAZAROZ_FIXTURES"))
        qputenv("VAZAROZ_FIXTURES", VZ_FIXTURES_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // No box may show a user English text.
    shown::checkEveryPrompt();
    return RUN_ALL_TESTS();
}
