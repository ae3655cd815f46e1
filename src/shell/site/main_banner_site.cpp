// The local banner server that scripts/run starts beside the program:
//   BannerSite [port]   (default 47801)
#include "common/os/Shipped.h"
#include "shell/site/BannerSite.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    os::initShippedResources();
    // Text that is no port number, such as "abc", becomes 0. The system then picks a free port,
    // which differs from 0, so the check below ends the program with 2.
    const quint16 port = argc > 1 ? QString(argv[1]).toUShort() : 47801;
    QHttpServer server;
    bannersite::serve(server, ":/shipped/sample-site", QStringLiteral("http://127.0.0.1:%1").arg(port));
    if (server.listen(QHostAddress::LocalHost, port) != port) {
        std::fprintf(stderr, "BannerSite: cannot listen on 127.0.0.1:%u (is the port in use?)\n", port);
        return 2;
    }
    std::printf("BannerSite: serving the sample banners on http://127.0.0.1:%u\n", port);
    // Output to a pipe or file is buffered; without the flush the line could stay unseen while the
    // server runs.
    std::fflush(stdout);
    return app.exec();
}
