#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

namespace os {
class WholeFile;
}

class QNetworkAccessManager;
class QTimer;
#include <QNetworkReply>

namespace net {

// How a request ended.
struct Answer {
    enum Outcome {
        Saved,       // a 2xx answer, written whole to the target
        Failed,      // no answer: refused, unreachable, timed out, cut short
        NotOk,       // the server answered with a status other than 2xx; nothing saved
        BadLength,   // a length was required and the answer carried none usable; nothing saved
        TooLong,     // the body reached the size limit; nothing saved
        WriteFailed, // the target could not be written; the old file stays
    };
    Outcome outcome = Failed;
    int status = 0; // the HTTP status, 0 when there was no answer
    QString error;  // a description for Failed and WriteFailed
};

// One HTTP GET at a time, its body streamed to a file in pieces of at most 1024 bytes.
// The file is replaced only when the whole answer has arrived (temporary file and
// rename), so a failed request leaves the old file as it was. Only http and https
// addresses are fetched; redirects are followed only to http or https.
class Download : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The answer must carry a "Content-length" that is a whole number other than 0
        // fitting in a signed 32-bit integer.
        bool requireLength = false;
        // A body of this many bytes or more is refused (TooLong); negative for no limit.
        qint64 tooLongAt = -1;
        // No data for this long ends the request as Failed.
        int timeoutMs = 15000;
        // Nor may the whole request take longer than this, however it trickles; 0: no limit.
        int deadlineMs = 60000;
    };

    explicit Download(QObject* parent = nullptr);
    ~Download() override;

    // Starts a request; false when the address is not http or https or one is running.
    bool Execute(const QUrl& url, const QString& target, const Options& options);
    bool busy() const { return m_reply != nullptr; }
    // Ends the running request without a signal; nothing is saved.
    void cancel();

    // The "Content-length" test of the header value.
    static bool usableContentLength(const QByteArray& value);

signals:
    void finished(const net::Answer& answer);

private:
    void onReadyRead();
    void onFinished();
    bool checkHead();
    void stop(Answer::Outcome outcome, const QString& error = {});

    QNetworkAccessManager* m_manager;
    QTimer* m_deadline;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<os::WholeFile> m_file;
    Options m_options;
    QString m_target;
    bool m_headChecked = false;
    bool m_notOk = false;
    qint64 m_received = 0;
    int m_status = 0;
};

} // namespace net
