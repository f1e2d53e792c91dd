/*
 * Answers HTTP requests over plain TCP or TLS with whatever a handler returns, and runs openssl to
 * make a certificate for the TLS case. The certificate given to start() decides both the scheme in
 * url() and the kind of socket made for a new connection. Each socket then goes through serve(),
 * which gathers bytes up to the empty line and records the request, and on to answer(), which
 * writes the response. All of this is driven by socket signals, so the server's thread must run
 * its event loop. Call url() after start(), since the port is known only once listening.
 */
#include "httpserver.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslSocket>

#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves both as the largest single write of zeros and as the backlog at which answer() stops
// queuing more.
constexpr qint64 Chunk = 1024 * 1024;

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    }
    // A status not listed still gets a phrase: 503 goes out as "503 Status".
    return "Status";
}

} // namespace

QByteArray TestHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

TestHttpServer::TestHttpServer(QObject *parent) : QTcpServer(parent) { }

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::start(const QSslCertificate &certificate, const QSslKey &key)
{
    // Stored even when null, because a null certificate is what selects plain HTTP.
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost);
}

QUrl TestHttpServer::url(const QString &path) const
{
    const QString scheme = m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    // The certificate names "localhost", which a TLS client checks against the host.
    const QString host = m_certificate.isNull() ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
    // The path goes in last, so that an escape in it such as "%20" is not taken for a place marker
    // by a later arg(). Nothing puts a slash after the port: the path must bring its own.
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(serverPort()).arg(path));
}

void TestHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void TestHttpServer::setResponse(const Response &response)
{
    // The lambda holds its own copy, so the caller's response may change or go away afterwards.
    m_handler = [response](const Request &) { return response; };
}

// Sockets are served here and never queued as pending connections: QTcpServer stops
// accepting once 30 wait there.
void TestHttpServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_certificate.isNull()) {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
        serve(socket);
        return;
    }
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(socketDescriptor);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // Connected before the handshake starts. readyRead then brings decrypted bytes, so serve()
    // needs no TLS case.
    serve(socket);
    socket->startServerEncryption();
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // One buffer per connection, shared with the lambda because it must outlive this call: a
    // request may arrive over several reads.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.raw = buffer->left(end + 4);
        // Bytes read after the empty line go as well, so a recorded request holds no body.
        buffer->clear();
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. value() gives an
        // empty part where a malformed request line has too few.
        const QList<QByteArray> lines = request.raw.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
        }
        // Recorded before answering, so a request that is stalled shows up in requests() too.
        m_requests.append(request);
        answer(socket, request);
    });
    // The server is the socket's parent and would otherwise keep it until its own destruction.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    // With no handler set, the answer is a 404 with an empty body and a Content-Length of 0.
    const Response response = m_handler ? m_handler(request) : Response{404, {}, {}, -2, 0, false, false};
    if (response.stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    // At -2 a body of 10 bytes with 1048576 streamed zeros announces 1048586. Any other value is
    // taken as it is: 100 with a body of 5 bytes promises 95 that are not sent.
    const qint64 length
        = response.contentLength == -2 ? response.body.size() + response.streamedZeros : response.contentLength;
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);

    // Shared because the lambda is copied into the connection below: that copy and the direct call
    // must count down the same number.
    auto left = std::make_shared<qint64>(response.streamedZeros);
    const bool holdOpen = response.holdOpen;
    const auto more = [socket, left, holdOpen] {
        while (*left > 0 && socket->bytesToWrite() < Chunk) {
            const qint64 size = qMin(*left, Chunk);
            socket->write(QByteArray(int(size), '\0'));
            *left -= size;
        }
        // Closes once what is queued has gone out.
        if (*left == 0 && !holdOpen)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // The first round needs a direct call. With no zeros to stream it goes straight to closing,
    // unless holdOpen is set.
    more();
}

// Blocks until openssl has exited. Key and certificate are read into memory before returning,
// since the temporary directory goes away with this function.
TestCertificate makeTestCertificate()
{
    TestCertificate made;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        made.error = QStringLiteral("no temporary directory");
        return made;
    }
    const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
    const QString certificateFile = dir.filePath(QStringLiteral("certificate.pem"));
    // Plain fork and exec rather than QProcess, whose way of starting children qemu-user
    // does not emulate (a cross-built suite runs under it).
    const QByteArray log = QFile::encodeName(dir.filePath(QStringLiteral("openssl.log")));
    std::vector<QByteArray> words{"openssl",
                                  "req",
                                  "-x509",
                                  "-newkey",
                                  "ec",
                                  "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1",
                                  "-nodes",
                                  "-keyout",
                                  QFile::encodeName(keyFile),
                                  "-out",
                                  QFile::encodeName(certificateFile),
                                  "-days",
                                  "2",
                                  "-subj",
                                  "/CN=localhost",
                                  "-addext",
                                  "subjectAltName=DNS:localhost,IP:127.0.0.1"};
    // These pointers lead into the byte arrays in words, which must stay unchanged until the exec.
    // execvp() finds the end of the list by the null pointer.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit() skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // The status reported is the raw wait status, so a child leaving with 127 because openssl was
    // not found shows as 32512 (127 * 256). It stays 0 when fork() itself failed.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        QFile output(QFile::decodeName(log));
        made.error = QStringLiteral("openssl could not make a certificate (status %1): ").arg(status)
            + QString::fromLocal8Bit(output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray());
        return made;
    }
    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly)) {
        made.error = QStringLiteral("openssl wrote no key");
        return made;
    }
    // The algorithm has to match the "ec" key asked for above, or the key comes out null.
    made.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    made.certificate = certificates.value(0);
    // An unreadable file ends up here, as value(0) of an empty list is a null certificate. One of
    // the two may still be filled, so callers should go by error.
    if (made.key.isNull() || made.certificate.isNull())
        made.error = QStringLiteral("Qt cannot read the certificate or key that openssl made");
    return made;
}
