#pragma once
// For the tests of any screen: completes the main screen's start-up download from the
// shipped sample site, served on 127.0.0.1 for the time of the chain, with the agreement
// already accepted. Include as "shell/StartupChain.h".
#include "common/os/DataFolder.h"
#include "common/os/Shipped.h"
#include "shell/frmVazaroz.h"
#include "shell/site/BannerSite.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHttpServer>
#include <QTest>

namespace shelltest {

// Waits, handling events, until done() holds or the time is up; returns done().
template <class Pred>
bool waitUntil(Pred done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(2);
    return done();
}

// True when the chain has completed: the cover is gone and the banners are in the folder.
inline bool completeStartupChain(frmVazaroz* main)
{
    os::initShippedResources();
    QFile agree(os::DataFolder::path() + "/agree.txt");
    if (!agree.exists() || agree.size() == 0) {
        agree.open(QIODevice::WriteOnly);
        agree.write("agree");
        agree.close();
    }
    QHttpServer server;
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    bannersite::serve(server, ":/shipped/sample-site", base);
    const QByteArray before = qgetenv("VAZAROZ_PARAMS_URL");
    qputenv("VAZAROZ_PARAMS_URL", (base + "/params.txt").toUtf8());
    main->Form_Activate();
    const bool done = waitUntil([main] { return !main->bFirst || !main->chainRunning(); });
    if (before.isEmpty())
        qunsetenv("VAZAROZ_PARAMS_URL");
    else
        qputenv("VAZAROZ_PARAMS_URL", before);
    return done && !main->bFirst;
}

} // namespace shelltest
