// The conversion of an old .doc runs beside the event loop: the window keeps painting and
// takes no input, and a converter that never ends is stopped with a message.
#include "Office.h"

#include "common/Text.h"
#include "common/word/Model.h"
#include "common/word/Word.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A stand-in for LibreOffice on the PATH: it records its arguments and process id, waits
// until the go file exists, then writes the prepared document where it was asked to.
const char* kFakeOffice = R"(#!/bin/sh
echo $$ > "$VZ_FAKE_DIR/pid"
printf '%s\n' "$@" > "$VZ_FAKE_DIR/args"
out=""; src=""
while [ $# -gt 0 ]; do
  case "$1" in --outdir) out="$2"; shift;; *) src="$1";; esac
  shift
done
while [ ! -e "$VZ_FAKE_DIR/go" ]; do sleep 0.02; done
cp "$VZ_FAKE_DIR/ready.docx" "$out/source.docx"
)";

class DocConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && bin.isValid());
        QFile script(bin.filePath("soffice"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kFakeOffice);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        office::writeDocx(dir.filePath("ready.docx"),
                          "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>משפחת כהן</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
        m_path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + m_path);
        qputenv("VZ_FAKE_DIR", dir.path().toLocal8Bit());
        // An old Word file by its signature, under a name a shell would make something of.
        doc = dir.filePath("-x $(touch hacked) 'רשימה'.doc");
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("VZ_FAKE_DIR");
        word::detail::setDocConversionLimit(m_limit);
    }
    QString read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir, bin;
    QString doc;

private:
    QByteArray m_path;
    int m_limit = word::detail::setDocConversionLimit(180000);
};

} // namespace

TEST_F(DocConversion, TheEventLoopRunsWhileTheConverterWorks)
{
    QPushButton button("יבוא");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Only a timer of the event loop lets the converter finish; a click meanwhile is dropped.
    QTimer::singleShot(100, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
    });
    word::Application app;
    auto t = app.Documents().Open(doc).Tables(1);
    EXPECT_EQ(t.Rows(1).Cells(1).Range().Text(), QStringLiteral("משפחת כהן\r\a"));
    EXPECT_EQ(clicks, 0);
    // The converter saw a fixed name in a private folder and a profile of its own there.
    const QStringList args = read("args").split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.last().endsWith("/in/source.doc")) << args.last().toStdString();
    const QString folder = args.last().chopped(QStringLiteral("/in/source.doc").size());
    EXPECT_TRUE(args.contains("-env:UserInstallation=file://" + folder + "/profile")) << args.join(' ').toStdString();
    EXPECT_FALSE(args.join(' ').contains("hacked"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("hacked")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DocConversion, AConverterPastTheTimeLimitIsStoppedWithAMessage)
{
    word::detail::setDocConversionLimit(500);
    word::Application app;
    try {
        app.Documents().Open(doc);
        ADD_FAILURE() << "opened";
    } catch (const word::Error& e) {
        EXPECT_TRUE(e.description().startsWith("לא ניתן לקרוא את הקובץ " + common::ltrRun(doc))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("המרת המסמך לא הסתיימה")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("docx")) << e.description().toStdString();
    }
    const int pid = read("pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the converter still runs";
}
