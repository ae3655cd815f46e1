/*
 * Serves canned HTTP answers, keyed by request path, to a client under test, working from the
 * event loop. A test stores answers with put() and builds its addresses from base(); readyRead on
 * a connection then leads to serve(), which gathers bytes per socket until the header block is
 * whole, notes the path in requests and writes the stored answer or a 404. Answers are looked up
 * when the request arrives, so a test may change them between two requests.
 */
#pragma once
// A web server on 127.0.0.1 for tests, written on a plain QTcpServer so that an answer can
// lack its Content-Length, announce a wrong one, or never come.
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class LocalSite : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        enum Length { Right, None, Zero, Garbage, Longer } length = Right;
        bool silent = false; // accept the request and never answer
        int trickleMs = 0;   // send the body a byte at a time, one every this many ms
    };

    LocalSite()
    {
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide; base() reads back the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void put(const QString& path, const QByteArray& body, Reply::Length length = Reply::Right)
    {
        Reply r;
        r.body = body;
        r.length = length;
        m_replies.insert(path, r);
    }
    void put(const QString& path, const Reply& reply) { m_replies.insert(path, reply); }
    void remove(const QString& path) { m_replies.remove(path); }
    // The paths asked for, in order.
    QStringList requests;

private:
    void serve(QTcpSocket* s)
    {
        // A request may come in pieces, so the bytes wait here, per socket, until the blank line
        // that ends the headers.
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        // "GET /a.html HTTP/1.1" splits into three parts and line[1] is "/a.html", with a query
        // string still attached if there is one.
        const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffer.clear();
        const QString path = line.size() > 1 ? QString::fromUtf8(line[1]) : QString();
        requests << path;
        Reply r;
        if (m_replies.contains(path))
            r = m_replies.value(path);
        else {
            r.status = 404;
            r.body = "<html>not found</html>";
        }
        if (r.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Error") + "\r\n";
        out += "Connection: close\r\n";
        switch (r.length) {
        case Reply::Right: out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n"; break;
        case Reply::None: break;
        case Reply::Zero: out += "Content-Length: 0\r\n"; break;
        case Reply::Garbage: out += "Content-Length: many\r\n"; break;
        case Reply::Longer: out += "Content-Length: " + QByteArray::number(r.body.size() + 100) + "\r\n"; break;
        }
        out += "\r\n";
        if (r.trickleMs > 0) {
            s->write(out);
            // The timer is a child of the socket and dies with it. With a 3-byte body and
            // trickleMs 50 the bytes go out at about 50, 100 and 150 ms, and the tick at 200 ms
            // closes.
            auto* timer = new QTimer(s);
            auto rest = std::make_shared<QByteArray>(r.body);
            connect(timer, &QTimer::timeout, s, [s, timer, rest] {
                if (rest->isEmpty()) {
                    timer->stop();
                    s->disconnectFromHost();
                    return;
                }
                s->write(rest->left(1));
                rest->remove(0, 1);
            });
            timer->start(r.trickleMs);
            return;
        }
        if (r.length != Reply::Zero)
            out += r.body;
        s->write(out);
        // The socket closes only after the bytes still waiting have been written.
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
