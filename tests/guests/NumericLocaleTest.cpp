// Numbers are read the same under a decimal-comma locale once the program has set the C
// numbers, as both programs do right after making their application object.
#include "common/Numbers.h"
#include "common/NumericLocale.h"
#include "guests/GuestRules.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// A German locale compiled into a folder of the test's own, made active for the C library
// as Qt's application object makes the environment's locale active.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString localedef = QStandardPaths::findExecutable("localedef");
        if (localedef.isEmpty())
            GTEST_SKIP() << "localedef is not installed; a decimal-comma locale cannot be made";
        ASSERT_TRUE(m_dir.isValid());
        QProcess p;
        p.start(localedef, {"-i", "de_DE", "-f", "UTF-8", m_dir.path() + "/de_DE.UTF-8"});
        if (!p.waitForFinished(60000) || !QFile::exists(m_dir.path() + "/de_DE.UTF-8/LC_NUMERIC"))
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << p.readAllStandardError().toStdString();
        m_saved = std::setlocale(LC_ALL, nullptr);
        const char* oldPath = std::getenv("LOCPATH");
        m_hadPath = oldPath != nullptr;
        if (oldPath)
            m_oldPath = oldPath;
        setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override
    {
        if (!m_saved.empty())
            std::setlocale(LC_ALL, m_saved.c_str());
        if (m_hadPath)
            setenv("LOCPATH", m_oldPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }

private:
    QTemporaryDir m_dir;
    std::string m_saved, m_oldPath;
    bool m_hadPath = false;
};

struct Reading {
    double value;     // numericValue
    double leading;   // leadingNumericValue
    double headCount; // the value written for a head count
    bool refused;     // the head-count check
};

Reading readAll(const QString& text)
{
    return {common::numericValue(text), common::leadingNumericValue(text),
            GuestRules::headCountValue(text).toDouble(), GuestRules::headCountRefused(text)};
}

} // namespace

TEST_F(DecimalCommaLocale, WithoutTheCNumbersAPointEndsTheNumber)
{
    // The fault the setting removes: the C library stops at the point.
    const Reading r = readAll("2.5");
    EXPECT_DOUBLE_EQ(r.value, 2);
    EXPECT_TRUE(readAll("0.5").refused);
}

TEST_F(DecimalCommaLocale, WithTheCNumbersEveryReaderTakesThePoint)
{
    common::useCNumbers();
    struct Case {
        const char* text;
        double value, leading;
        bool refused;
    } cases[] = {
        {"2.5", 2.5, 2.5, false},
        {"0.5", 0.5, 0.5, false},
        {"1 234.75", 1234.75, 1234.75, false},
        {"2.5e2", 2.5, 250, false},
        {"2,5", 2, 2, false},
        {"0,5", 0, 0, true},
        {"00", 0, 0, true},
        {"0", 0, 0, false},
    };
    for (const Case& c : cases) {
        const Reading r = readAll(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(r.leading, c.leading) << c.text;
        EXPECT_DOUBLE_EQ(r.headCount, c.value) << c.text;
        EXPECT_EQ(r.refused, c.refused) << c.text;
    }
    EXPECT_EQ(common::fixedText(1234.5), "1234.50");
    EXPECT_EQ(common::plainNumber(2.25), "2.25");
    // Only the numbers go back to C; the rest of the locale stays the user's.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}
