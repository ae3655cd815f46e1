#include "support/AppTest.h"

#include "common/db/Registry.h"

#include <QDir>
#include <QFile>

using Reg = db::RegistryStore;

class RegistryTest : public AppTest {};

// A large store loads in one pass: a look-up per section used to scan all sections.
TEST_F(RegistryTest, ALargeStoreLoadsWithEverySectionFound)
{
    const int sections = 100000;
    QByteArray text;
    text.reserve(sections * 40);
    for (int i = 0; i < sections; ++i)
        text += "[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\K" + QByteArray::number(i) + "]\nV=sz:" + QByteArray::number(i) + "\n\n";
    text += "[hkey_local_machine\\\\software\\\\k7]\nW=dword:9\n"; // the same key in other case
    QDir().mkpath(QFileInfo(Reg::filePath()).absolutePath());
    QFile f(Reg::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();

    auto& reg = Reg::instance();
    reg.reload();
    EXPECT_EQ(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\K99999", "V")->toString(), "99999");
    EXPECT_EQ(reg.valueNames("HKEY_LOCAL_MACHINE\\SOFTWARE\\K7"), (QStringList{"V", "W"}));
    EXPECT_EQ(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\k7", "w")->toUInt(), 9u);
    EXPECT_FALSE(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\K100000", "V"));
}

// A store file past 16 MiB (sparse here) is read no further than the cap, taken as empty and
// written whole again at the next key close.
TEST_F(RegistryTest, AStoreFileTooLargeIsTakenAsEmptyAndRewritten)
{
    QDir().mkpath(QFileInfo(Reg::filePath()).absolutePath());
    QFile f(Reg::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Old]\nV=sz:old\n\n");
    ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));
    f.close();

    auto& reg = Reg::instance();
    reg.reload();
    EXPECT_FALSE(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Old", "V"));
    const auto key = reg.CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\New");
    ASSERT_NE(key, 0);
    EXPECT_TRUE(reg.SetValue(key, "V", Reg::Type::String, "new"));
    EXPECT_TRUE(reg.CloseKey(key));
    EXPECT_LT(QFileInfo(Reg::filePath()).size(), 1024);
    reg.reload();
    EXPECT_EQ(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\New", "V")->toString(), "new");
    EXPECT_FALSE(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Old", "V"));
}
