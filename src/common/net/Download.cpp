#include "common/net/Download.h"
#include "common/os/WholeFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace net {

Download::Download(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            stop(Answer::Failed, QStringLiteral("התשובה התעכבה יותר מדי"));
    });
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Download::~Download() { cancel(); }

static bool webAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool Download::usableContentLength(const QByteArray& value)
{
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    return ok && n != 0 && n >= INT32_MIN && n <= INT32_MAX;
}

bool Download::Execute(const QUrl& url, const QString& target, const Options& options)
{
    if (busy() || !webAddress(url))
        return false;
    m_options = options;
    m_target = target;
    m_headChecked = false;
    m_notOk = false;
    m_received = 0;
    m_status = 0;
    m_file.reset();

    QNetworkRequest request(url);
    request.setTransferTimeout(options.timeoutMs);
    // The answer is saved as the server sent it.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_manager->get(request);
    if (options.deadlineMs > 0)
        m_deadline->start(options.deadlineMs);
    m_reply->setReadBufferSize(64 * 1024);
    connect(m_reply, &QNetworkReply::readyRead, this, &Download::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Download::onFinished);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& to) {
        if (!webAddress(to))
            stop(Answer::Failed, QStringLiteral("ההפניה היא לכתובת שאינה כתובת אינטרנט"));
    });
    return true;
}

void Download::cancel()
{
    m_deadline->stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        // An answer that already carries an error (a 404 still sending its page) ends
        // when it is deleted; aborting it would report the error a second time.
        if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
    m_file.reset(); // an unfinished file is dropped, the old one stays
}

void Download::stop(Answer::Outcome outcome, const QString& error)
{
    cancel();
    emit finished(Answer{outcome, m_status, error});
}

// The status and the header test, once the head of the answer is known. False when the
// request has been stopped.
bool Download::checkHead()
{
    if (m_headChecked)
        return true;
    m_headChecked = true;
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_status == 0) // no answer at all; the error comes with finished
        return true;
    if (m_status < 200 || m_status > 299) {
        // Its page is read to the end and dropped: the reply reports its error only then.
        m_notOk = true;
        return false;
    }
    if (m_options.requireLength && !usableContentLength(m_reply->rawHeader("Content-Length"))) {
        stop(Answer::BadLength);
        return false;
    }
    // An announced body past the limit is refused before a byte of it is taken.
    bool announced = false;
    const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&announced);
    if (announced && m_options.tooLongAt >= 0 && length >= m_options.tooLongAt) {
        stop(Answer::TooLong);
        return false;
    }
    m_file = std::make_unique<os::WholeFile>(m_target);
    if (!m_file->open()) {
        const QString why = m_file->errorString();
        stop(Answer::WriteFailed, why);
        return false;
    }
    return true;
}

void Download::onReadyRead()
{
    if (m_reply && m_notOk) {
        m_reply->readAll();
        return;
    }
    if (!m_reply || !checkHead() || !m_file)
        return;
    char piece[1024];
    for (;;) {
        const qint64 n = m_reply->read(piece, sizeof piece);
        if (n <= 0)
            break;
        m_received += n;
        if (m_options.tooLongAt >= 0 && m_received >= m_options.tooLongAt) {
            stop(Answer::TooLong);
            return;
        }
        if (!m_file->write(piece, n)) {
            const QString why = m_file->errorString();
            stop(Answer::WriteFailed, why);
            return;
        }
    }
}

void Download::onFinished()
{
    if (!m_reply)
        return;
    if (m_notOk) {
        stop(Answer::NotOk);
        return;
    }
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !checkHead()) {
        if (m_notOk)
            stop(Answer::NotOk);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        const QString why = m_reply->errorString();
        stop(Answer::Failed, why);
        return;
    }
    onReadyRead();
    if (!m_reply)
        return;
    if (!m_file) { // a 2xx answer with no head seen, which cannot happen; be safe
        stop(Answer::Failed, QStringLiteral("לא התקבלה תשובה"));
        return;
    }
    // The whole body must have come: as many bytes as the header announced.
    bool ok = false;
    const qint64 announced = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && announced >= 0 && announced != m_received) {
        stop(Answer::Failed, QStringLiteral("התשובה נקטעה"));
        return;
    }
    m_deadline->stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    std::unique_ptr<os::WholeFile> file = std::move(m_file);
    if (!file->commit()) {
        emit finished(Answer{Answer::WriteFailed, m_status, file->errorString()});
        return;
    }
    emit finished(Answer{Answer::Saved, m_status, {}});
}

} // namespace net
