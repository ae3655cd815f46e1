#pragma once
// The sample banner site: the shipped params.txt, banner pictures, link files and pages,
// served on 127.0.0.1. params.txt names the server's own address as the base of the
// banner files, and the links' pages are on the same server.
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QString>

namespace bannersite {

inline QByteArray mimeOf(const QString& name)
{
    if (name.endsWith(".jpg"))
        return "image/jpeg";
    if (name.endsWith(".gif"))
        return "image/gif";
    if (name.endsWith(".html"))
        return "text/html; charset=utf-8";
    return "text/plain; charset=utf-8";
}

// Serves the files of folder (a resource folder such as ":/shipped/sample-site" or a real one);
// every address of the shipped files is rewritten to base.
inline void serve(QHttpServer& server, const QString& folder, const QString& base)
{
    server.setMissingHandler([folder, base](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QString name = request.url().path().section('/', -1);
        QFile f(folder + "/" + name);
        if (name.isEmpty() || name.startsWith('.') || !f.open(QIODevice::ReadOnly)) {
            responder.write("<html><body>not found</body></html>", "text/html",
                            QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        QByteArray body = f.readAll();
        if (name.endsWith(".txt") || name.endsWith(".html"))
            body.replace("http://127.0.0.1:47801", base.toUtf8());
        responder.write(body, mimeOf(name), QHttpServerResponder::StatusCode::Ok);
    });
}

} // namespace bannersite
