// Under a decimal-comma locale the numbers keep their "." and no thousands separator.
#include "support/Fixtures.h"

#include "common/excel/Workbook.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace fixtures;

namespace {

// Makes a German locale in a temporary directory and sets it for both the C library and Qt, so the
// test does not depend on the locales installed. Where it cannot be made or loaded, the test is
// skipped.
class DecimalComma : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString localedef = QStandardPaths::findExecutable("localedef");
        if (localedef.isEmpty())
            GTEST_SKIP() << "localedef is not installed, so no German locale can be made";
        QProcess p;
        p.start(localedef, {"-i", "de_DE", "-f", "UTF-8", m_dir.filePath("de_DE.UTF-8")});
        p.waitForFinished(60000);
        // localedef warns (exit 1) on harmless things; the locale is usable when it was written.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
            GTEST_SKIP() << "localedef could not make de_DE.UTF-8: " << p.readAllStandardError().toStdString();
        // Kept as a copy, since later setlocale calls may overwrite the string returned here.
        m_oldLocale = std::setlocale(LC_ALL, nullptr);
        // glibc looks for locales in LOCPATH, so it must be set before the setlocale call below.
        setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            unsetenv("LOCPATH");
            GTEST_SKIP() << "the made de_DE.UTF-8 locale does not load";
        }
        m_oldQt = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Set last: GoogleTest runs TearDown even after a skip in SetUp, and must then restore
        // nothing.
        m_set = true;
    }
    void TearDown() override
    {
        if (!m_set)
            return;
        std::setlocale(LC_ALL, m_oldLocale.c_str());
        unsetenv("LOCPATH");
        QLocale::setDefault(m_oldQt);
    }
    QTemporaryDir m_dir;
    std::string m_oldLocale;
    QLocale m_oldQt;
    bool m_set = false;
};

TEST_F(DecimalComma, NumbersKeepTheirPoint)
{
    // Without a comma really in force, the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    XlsxBook b;
    b.sheets = {{"s", "<row r=\"1\"><c r=\"A1\"><v>444.555</v></c><c r=\"B1\"><v>1234567.25</v></c></row>"}};
    const excel::Sheet xlsx = excel::readWorkbook(xlsxBytes(b));
    EXPECT_EQ(xlsx.text(1, "A"), "444.555");
    EXPECT_EQ(xlsx.text(1, "B"), "1234567.25");

    // The .xls numbers are stored in binary, a double and an RK integer (shifted left by two, with
    // bit 1 marking a whole number), whereas the .xlsx ones are text.
    BiffBook x;
    x.sheets = {BiffSheet{"s", record(0x0203, cellHead(1, 1, 0) + le64(444.555))
                                   + record(0x027E, cellHead(1, 2, 0) + le32((1234567u << 2) | 2u))}};
    const excel::Sheet xls = excel::readWorkbook(compoundFile(workbookStream(x)));
    EXPECT_EQ(xls.text(1, "A"), "444.555");
    EXPECT_EQ(xls.text(1, "B"), "1234567");
}

} // namespace
