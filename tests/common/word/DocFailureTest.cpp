// A converter that fails says only our Hebrew message, not its own English output.
#include "support/ShownText.h"

#include "common/word/Word.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DocFailure, TheConvertersOwnOutputIsNotShown)
{
    QTemporaryDir dir, bin;
    ASSERT_TRUE(dir.isValid() && bin.isValid());
    QFile script(bin.filePath("soffice"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'Warning: failed to launch javaldx - java may not function correctly'\n"
                 "echo 'Error: source file could not be loaded' >&2\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    const QString doc = dir.filePath("רשימה.doc");
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    f.close();
    word::Application app;
    try {
        app.Documents().Open(doc);
        ADD_FAILURE() << "opened";
    } catch (const word::Error& e) {
        EXPECT_TRUE(e.description().startsWith("המרת המסמך נכשלה")) << e.description().toStdString();
        EXPECT_EQ(shown::latinWord(e.description()), "") << e.description().toStdString();
        EXPECT_FALSE(e.description().contains("javaldx"));
    }
    qputenv("PATH", path);
}
