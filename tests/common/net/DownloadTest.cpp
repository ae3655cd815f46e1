/*
 * Runs net::Download against a small HTTP server on this machine and checks both the reported
 * outcome and what is left in the target file. A test puts a reply under a path, starts the
 * request, and spins an event loop until the finished signal brings the answer. A reply that is
 * refused or breaks off must leave the file already at the target as it was, so several tests
 * plant an old file first and read it back afterwards. Lengths, size limits, time-outs and the
 * rule of one request at a time are each tried at their edges.
 */
#include "common/net/LocalSite.h"
#include "common/net/Download.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

// Each test gets a fresh folder, server and download. Members are destroyed in reverse order, so
// the download goes before the server it talks to and the folder it writes to.
class DownloadTest : public ::testing::Test {
protected:
    // Runs one request to its end.
    std::optional<net::Answer> fetch(const QString& path, const net::Download::Options& options = {})
    {
        std::optional<net::Answer> answer;
        QEventLoop loop;
        // Connected before the request starts, so the signal cannot be missed. The handler holds
        // references to the local answer and loop, which is why it is disconnected after the wait:
        // the next request uses the same download.
        auto c = QObject::connect(&download, &net::Download::finished, [&](const net::Answer& a) {
            answer = a;
            loop.quit();
        });
        if (!download.Execute(QUrl(site.base() + path), target(), options))
            return std::nullopt;
        // Without this guard a signal that never comes would hang the test. After ten seconds the
        // loop ends with no answer, which the caller sees as an empty optional.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
        return answer;
    }
    QString target() const { return dir.path() + "/file.bin"; }
    QByteArray saved() const
    {
        QFile f(target());
        // The marker tells a file that is not there from an empty one, which matters where an
        // empty body is expected to be saved.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void keepOldFile()
    {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    QTemporaryDir dir;
    LocalSite site;
    net::Download download;
};

TEST_F(DownloadTest, SavesTheWholeBody)
{
    QByteArray big;
    // The repeating alphabet makes a lost, doubled or shifted piece show up in the comparison,
    // which a single repeated byte could hide.
    for (int i = 0; i < 5000; ++i)
        big += char('a' + i % 26);
    site.put("/big.jpg", big);
    auto a = fetch("/big.jpg", {true, -1, 5000});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, net::Answer::Saved);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(saved(), big);

    // An empty answer is an empty file when no length is required.
    site.put("/empty.txt", "");
    // The target still holds the 5000 bytes from before, so this also shows that a saved answer
    // replaces the old content entirely.
    a = fetch("/empty.txt");
    EXPECT_EQ(a->outcome, net::Answer::Saved);
    EXPECT_EQ(saved(), "");
}

struct RefusedCase {
    const char* what;
    LocalSite::Reply reply;
    net::Download::Options options;
    net::Answer::Outcome outcome;
};

TEST_F(DownloadTest, AnAnswerThatIsNotWholeAndGoodLeavesTheOldFile)
{
    // The body and the announced length are set apart from each other, so a reply can announce no
    // length, a wrong one or something that is not a number.
    auto reply = [](int status, const QByteArray& body, LocalSite::Reply::Length length) {
        LocalSite::Reply r;
        r.status = status;
        r.body = body;
        r.length = length;
        return r;
    };
    // The options in braces are, in order, whether a usable length is required, the size limit
    // with -1 for none, and the idle time-out in milliseconds. "cut short" announces more than it
    // sends, so the connection ends before the body is whole and the result is Failed, even with
    // no length required.
    const RefusedCase cases[] = {
        {"404", reply(404, "not here", LocalSite::Reply::Right), {}, net::Answer::NotOk},
        {"500", reply(500, "broken", LocalSite::Reply::Right), {}, net::Answer::NotOk},
        {"no length", reply(200, "picture", LocalSite::Reply::None), {true, -1, 5000}, net::Answer::BadLength},
        {"length 0", reply(200, "", LocalSite::Reply::Zero), {true, -1, 5000}, net::Answer::BadLength},
        {"length not a number", reply(200, "picture", LocalSite::Reply::Garbage), {true, -1, 5000},
         net::Answer::BadLength},
        {"cut short", reply(200, "picture", LocalSite::Reply::Longer), {}, net::Answer::Failed},
        {"802 bytes against a limit of 802", reply(200, QByteArray(802, 'x'), LocalSite::Reply::Right), {false, 802, 5000},
         net::Answer::TooLong},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted again for each case, so a case that wrongly overwrote the file does not spoil
        // the next one's check.
        keepOldFile();
        site.put("/f", c.reply);
        auto a = fetch("/f", c.options);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->outcome, c.outcome);
        EXPECT_EQ(saved(), "old");
    }
    // Just under the limit is saved whole.
    site.put("/f", QByteArray(801, 'y'));
    // The limit is exclusive: 802 bytes were refused against 802 above, and 801 pass.
    auto a = fetch("/f", {false, 802, 5000});
    EXPECT_EQ(a->outcome, net::Answer::Saved);
    EXPECT_EQ(saved(), QByteArray(801, 'y'));
    // Without a required length, an answer with none is read to its end.
    site.put("/f", "no length here", LocalSite::Reply::None);
    a = fetch("/f");
    EXPECT_EQ(a->outcome, net::Answer::Saved);
    EXPECT_EQ(saved(), "no length here");
}

TEST_F(DownloadTest, NoAnswerIsAFailure)
{
    keepOldFile();
    LocalSite::Reply silent;
    silent.silent = true;
    site.put("/slow", silent);
    // The server never replies, so the idle time-out of 300 ms has to end the request, long before
    // the ten-second guard in fetch.
    auto a = fetch("/slow", {false, -1, 300});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, net::Answer::Failed);
    EXPECT_FALSE(a->error.isEmpty());
    EXPECT_EQ(saved(), "old");

    // Nobody listening.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server again leaves a port number on
    // which a connection should be refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    std::optional<net::Answer> answer;
    QEventLoop loop;
    // Wired by hand because fetch puts the test server's address in front of the path, and this
    // request has to go elsewhere.
    QObject::connect(&download, &net::Download::finished, [&](const net::Answer& x) {
        answer = x;
        loop.quit();
    });
    ASSERT_TRUE(download.Execute(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), target(), {}));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, net::Answer::Failed);
}

TEST_F(DownloadTest, OnlyWebAddressesAndOneAtATime)
{
    // A refused address makes Execute return false at once and must not leave the download busy,
    // or the valid request below could not start.
    EXPECT_FALSE(download.Execute(QUrl("file:///etc/passwd"), target(), {}));
    EXPECT_FALSE(download.Execute(QUrl("ftp://127.0.0.1/x"), target(), {}));
    EXPECT_FALSE(download.Execute(QUrl("not an address"), target(), {}));
    site.put("/a", "a");
    ASSERT_TRUE(download.Execute(QUrl(site.base() + "/a"), target(), {}));
    EXPECT_TRUE(download.busy());
    // The second request is turned down, not queued, even for the same address. No event loop has
    // run yet, so busy is set by Execute itself, and cancel clears it just as directly.
    EXPECT_FALSE(download.Execute(QUrl(site.base() + "/a"), target(), {}));
    download.cancel();
    EXPECT_FALSE(download.busy());
}

TEST_F(DownloadTest, ATargetThatCannotBeWritten)
{
    site.put("/a", "a");
    std::optional<net::Answer> answer;
    QEventLoop loop;
    QObject::connect(&download, &net::Download::finished, [&](const net::Answer& x) {
        answer = x;
        loop.quit();
    });
    // The reply is good and only the target's folder is missing, so the outcome must be
    // WriteFailed and not Failed.
    ASSERT_TRUE(download.Execute(QUrl(site.base() + "/a"), dir.path() + "/no/such/folder/a", {}));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, net::Answer::WriteFailed);
}

// The largest usable value is 2147483647, the top of a signed 32-bit integer, and one more is
// refused. A leading blank is tolerated; zero, an empty value and trailing letters are not.
TEST(ContentLength, UsableValues)
{
    EXPECT_TRUE(net::Download::usableContentLength("12"));
    EXPECT_TRUE(net::Download::usableContentLength(" 2147483647"));
    EXPECT_FALSE(net::Download::usableContentLength("2147483648"));
    EXPECT_FALSE(net::Download::usableContentLength("0"));
    EXPECT_FALSE(net::Download::usableContentLength(""));
    EXPECT_FALSE(net::Download::usableContentLength("12abc"));
}

// A server that trickles a byte at a time never trips the idle time-out.
TEST_F(DownloadTest, ATricklingAnswerEndsAtItsOverallDeadline)
{
    keepOldFile();
    LocalSite::Reply slow;
    slow.body = QByteArray(10000, 't');
    slow.trickleMs = 20;
    site.put("/slow.jpg", slow);
    // At 20 ms a byte the whole body would take 200 seconds, and the gaps stay far below the idle
    // time-out of 1000 ms. Only the deadline of 400 ms can end this one.
    net::Download::Options options{true, -1, 1000};
    options.deadlineMs = 400;
    auto a = fetch("/slow.jpg", options);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, net::Answer::Failed);
    EXPECT_EQ(saved(), "old");
    EXPECT_FALSE(download.busy());
}

TEST_F(DownloadTest, AnAnswerPastItsCapIsRefusedWhetherAnnouncedOrNot)
{
    keepOldFile();
    const qint64 cap = 64 * 1024;
    site.put("/announced.txt", QByteArray(cap, 'p'));
    // With no announced length there is nothing to refuse up front, so the cap of 65536 has to be
    // applied to the bytes as they arrive. The announced reply is exactly 65536 long and is
    // refused as well, while 65535 fits.
    site.put("/unannounced.txt", QByteArray(cap + 5000, 'p'), LocalSite::Reply::None);
    site.put("/fits.txt", QByteArray(cap - 1, 'p'));
    for (const char* path : {"/announced.txt", "/unannounced.txt"}) {
        auto a = fetch(path, {false, cap, 5000});
        ASSERT_TRUE(a);
        EXPECT_EQ(a->outcome, net::Answer::TooLong) << path;
        EXPECT_EQ(saved(), "old");
    }
    auto a = fetch("/fits.txt", {false, cap, 5000});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, net::Answer::Saved);
    EXPECT_EQ(saved().size(), cap - 1);
}
