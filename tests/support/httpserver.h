#ifndef TOLVANE_TESTS_HTTPSERVER_H
#define TOLVANE_TESTS_HTTPSERVER_H

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QTcpServer>

#include <functional>

/**
 * A small HTTP/1.1 server on 127.0.0.1 for the web service client's suites: it records
 * every request exactly as the bytes came, and answers each with what a handler makes of
 * it, honest or not (a lying Content-Length, an endless body, no answer at all). With a
 * certificate and key it speaks TLS. One request per connection: every answer closes it.
 */
class TestHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray raw;    ///< the request line and headers, up to and with the empty line
        QByteArray method; ///< "GET"
        QByteArray target; ///< the path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const; ///< the first of that name, any case; null when none
    };

    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /** Written instead of the real length when set; -1 leaves Content-Length out. */
        qint64 contentLength = -2;
        /** Zero bytes sent after body, a MiB at a time as the client takes them. */
        qint64 streamedZeros = 0;
        /** Never answers, keeping the connection open. */
        bool stall = false;
        /** Keeps the connection open after the answer, as a server still sending a body would. */
        bool holdOpen = false;
    };

    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    /** Listens on 127.0.0.1, any free port; with TLS from then on when given a certificate. */
    bool start(const QSslCertificate &certificate = QSslCertificate(), const QSslKey &key = QSslKey());
    /** "http://127.0.0.1:PORT" (https with TLS) followed by path. */
    QUrl url(const QString &path = QString()) const;

    void setHandler(Handler handler);
    /** Answers every request with this. */
    void setResponse(const Response &response);

    QVector<Request> requests() const { return m_requests; }

private:
    void incomingConnection(qintptr socketDescriptor) override;
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    Handler m_handler;
    QVector<Request> m_requests;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

/** A self-signed certificate for "localhost" and 127.0.0.1 with its key, made now by openssl. */
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString error; ///< why there is none; empty when made
};
TestCertificate makeTestCertificate();

#endif // TOLVANE_TESTS_HTTPSERVER_H
