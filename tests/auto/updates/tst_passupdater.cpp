/*
 * Drives PassUpdater against HTTP servers running inside the test process and checks both sides of
 * every exchange: the bytes the server received and what the PassUpdateReply ends with. The
 * helpers build a pass.json, wrap it into an unsigned or signed package and load it as the pass
 * the caller holds; a test then scripts the server, calls fetch() and waits for the reply to
 * finish. One server and one old pass, with gate B12, are set up once and shared, and the usual
 * new version differs from it only in gate C3. Request counts on the shared server are taken
 * relative to a number read before the fetch. Tests end in expectMessages(), which allows only the
 * listed log messages and none that holds the token.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>

#include <tolvane/certificate.h>
#include <tolvane/passverifier.h>

#include "httpserver.h"
#include "testpki.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

// Lets a Response travel through a Qt Test data column, as statuses_data() and statuses() need.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

// CTest fails the suite when its output shows this anywhere (FAIL_REGULAR_EXPRESSION).
const QByteArray Token = "tok-5ecret-Bq7Zr";
// Also spelled out inside EncodedPath, in the expected addresses of updateUrl_data() and in a
// replacement in signatureChecked_data(), so a change here has to be made there too.
const QString TypeIdentifier = QStringLiteral("pass.org.example.updates");
// Every character that means something in a URL path, and one beyond ASCII.
const QString Serial = QStringLiteral("S/1 ?#%\u00e9+");
// Serial as a single percent-encoded path segment: "/" becomes %2F, the space %20, "?" %3F, "#"
// %23, "%" %25, the non-ASCII letter its two UTF-8 bytes %C3%A9, and "+" %2B. It is a literal, so
// it does not follow a change to Serial by itself.
const QByteArray EncodedPath = "/v1/passes/pass.org.example.updates/S%2F1%20%3F%23%25%C3%A9%2B";
// Handled as opaque bytes: what the server sends as Last-Modified has to come back identical from
// lastModified() and in If-Modified-Since.
const QByteArray LastModified = "Wed, 14 May 2031 07:10:00 GMT";

// Null and empty differ here: a null webService or token leaves its member out of the JSON, while
// an empty one would be written as an empty string. A null serial is still written, as an empty
// string.
QByteArray passJson(const QString &webService, const QString &gate, const QString &serial = Serial,
                    const QString &type = TypeIdentifier, const QByteArray &token = Token)
{
    QJsonObject root{{QStringLiteral("formatVersion"), 1},
                     {QStringLiteral("passTypeIdentifier"), type},
                     {QStringLiteral("serialNumber"), serial},
                     {QStringLiteral("organizationName"), QStringLiteral("Example Air")},
                     {QStringLiteral("description"), QStringLiteral("Boarding pass")}};
    if (!webService.isNull())
        root.insert(QStringLiteral("webServiceURL"), webService);
    if (!token.isNull())
        root.insert(QStringLiteral("authenticationToken"), QString::fromUtf8(token));
    // The %@ takes the new value when a change is reported, so going from B12 to C3 must give the
    // message "Gate changed to C3".
    const QJsonObject field{{QStringLiteral("key"), QStringLiteral("gate")},
                            {QStringLiteral("label"), QStringLiteral("Gate")},
                            {QStringLiteral("value"), gate},
                            {QStringLiteral("changeMessage"), QStringLiteral("Gate changed to %@")}};
    root.insert(QStringLiteral("boardingPass"),
                QJsonObject{{QStringLiteral("transitType"), QStringLiteral("PKTransitTypeAir")},
                            {QStringLiteral("primaryFields"), QJsonArray{field}}});
    // Callers edit this output as text, so its form matters: compact, without spaces, and with the
    // keys sorted by QJsonObject. That puts "value" last in the field and organizationName before
    // passTypeIdentifier and webServiceURL.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A test root, an intermediate it issued, and a Pass Type ID leaf for the fixture's pass type.
struct Chain
{
    // Reaches the verifier only as its trust anchor; signedPackage() does not put it into the
    // signature.
    TestPki::Identity root;
    // Sent along inside the signature, since the verifier is given just the root and needs this
    // link to get from the leaf to it.
    TestPki::Identity intermediate;
    // Signs the manifest. Its subject names TypeIdentifier and Team, the same values the signed
    // pass.json carries.
    TestPki::Identity leaf;
};

const QString Team = QStringLiteral("TOLVANE123");
// The signature's stated time, and the base for the clock that signatureChecked() gives its
// verifier.
const QDateTime SigningTime(QDate(2029, 6, 1), QTime(8, 30), Qt::UTC);

const Chain &testChain()
{
    // Made once, on first use, and then kept: a package signed in a data function must verify
    // later against the very same root, and new keys for each call would break that.
    static const Chain chain = [] {
        TestPki::Subject ca;
        ca.organization = QStringLiteral("Tolvane Test Authority");
        ca.ca = true;
        ca.commonName = QStringLiteral("Tolvane Test Root");
        Chain made;
        made.root = TestPki::selfSigned(ca, TestPki::Key::ec());
        // The subject is reused with only its common name changed, so the intermediate is a CA as
        // well, which it must be to issue the leaf.
        ca.commonName = QStringLiteral("Tolvane Test Intermediate");
        made.intermediate = TestPki::issued(ca, TestPki::Key::ec(), made.root);
        made.leaf
            = TestPki::issued(TestPki::passTypeSubject(TypeIdentifier, Team), TestPki::Key::rsa(), made.intermediate);
        return made;
    }();
    return chain;
}

// pass.json with the team the leaf names, a manifest of it and a signature of that
// manifest; tampered, pass.json changes after signing.
QByteArray signedPackage(const QByteArray &json, bool tampered = false)
{
    // The JSON is parsed and written again to add the team, so the hash below has to be taken from
    // signedJson and not from the caller's bytes.
    QJsonObject root = QJsonDocument::fromJson(json).object();
    root.insert(QStringLiteral("teamIdentifier"), Team);
    const QByteArray signedJson = QJsonDocument(root).toJson(QJsonDocument::Compact);
    const QJsonObject manifest{
        {QStringLiteral("pass.json"),
         QString::fromLatin1(QCryptographicHash::hash(signedJson, QCryptographicHash::Sha1).toHex())}};
    // Serialized once and used twice: the signature covers exactly these bytes, and the same bytes
    // go into the archive.
    const QByteArray manifestBytes = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    TestPki::SignOptions options;
    options.signingTime = SigningTime;
    options.certificates = {testChain().intermediate.der};
    ZipBuilder zip;
    // Tampering swaps the gate C3 for D4, so the file no longer has the SHA-1 in the manifest,
    // while the manifest and its signature still agree. It only has an effect on JSON that
    // contains "C3". The extra QByteArray is there because replace() edits in place and signedJson
    // is const.
    zip.addFile(QStringLiteral("pass.json"), tampered ? QByteArray(signedJson).replace("C3", "D4") : signedJson);
    zip.addFile(QStringLiteral("manifest.json"), manifestBytes);
    zip.addFile(QStringLiteral("signature"), TestPki::sign(manifestBytes, testChain().leaf, options));
    return zip.build();
}

std::unique_ptr<Pass> load(const QByteArray &package)
{
    // Reads with the default loader options, the "classic" reading that loaderOptions() and
    // comparedAsLoadedAlike() set against others. The caller owns the result and checks it for
    // null.
    return std::unique_ptr<Pass>(PassLoader().loadFromData(package));
}

TestHttpServer::Response respond(int status, const QByteArray &body = QByteArray(),
                                 const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    // Fields other than these three keep the defaults of Response; rows that need a false length,
    // a stall or a streamed body set them afterwards on the returned value.
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}

// Waits for the reply's one finished(), which must not have come yet.
bool finishes(PassUpdateReply *reply, int timeout = 20000)
{
    // The spy only sees signals emitted after this point, which is why a reply that has already
    // finished counts as a failure below instead of being waited for.
    QSignalSpy spy(reply, &PassUpdateReply::finished);
    if (reply->isFinished())
        return false;
    if (!spy.wait(timeout))
        return false;
    // One more turn of the event loop lets a second finished(), queued right behind the first,
    // arrive and be counted; the result is true only for exactly one.
    QCoreApplication::processEvents();
    return spy.count() == 1 && reply->isFinished();
}

// The complete request head, compared byte for byte with what the server received, so the order,
// spelling and spacing of the headers count. An empty ifModifiedSince means that the header must
// be absent, not present without a value.
QByteArray expectedRequest(const QByteArray &path, quint16 port, const QByteArray &ifModifiedSince = QByteArray(),
                           const QByteArray &host = "127.0.0.1")
{
    QByteArray request = "GET " + path + " HTTP/1.1\r\n";
    // The port is part of the Host header in each case, as the test servers do not listen on the
    // default ports. The TLS test passes "localhost" as host, the others use the address.
    request += "Host: " + host + ':' + QByteArray::number(port) + "\r\n";
    request += "Authorization: ApplePass " + Token + "\r\n";
    if (!ifModifiedSince.isEmpty())
        request += "If-Modified-Since: " + ifModifiedSince + "\r\n";
    request += "Accept: application/vnd.apple.pkpass\r\n"
               "Accept-Encoding: identity\r\n"
               "User-Agent: Tolvane/" TOLVANE_VERSION "\r\n"
               "Connection: Keep-Alive\r\n"
               "Accept-Language: en,*\r\n"
               "\r\n";
    return request;
}

} // namespace

// The fixture's shared state is the server, the old package and the old pass, all made in
// initTestCase(); the message catcher is renewed for every run of a test. Replies are not deleted
// by the tests, because they go away with their updater, as updaterDeletedWhileRunning() checks.
class tst_PassUpdater : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void updateUrl_data();
    void updateUrl();
    void requestBytes_data();
    void requestBytes();
    void statuses_data();
    void statuses();
    void ifModifiedSinceHonoured();
    void redirectFollowedOnTheSameServer();
    void redirectToAnotherServerKeepsTheToken_data();
    void redirectToAnotherServerKeepsTheToken();
    void refusedBeforeAnyRequest_data();
    void refusedBeforeAnyRequest();
    void connectionRefused();
    void tls();
    void loaderOptions();
    void signatureChecked_data();
    void signatureChecked();
    void comparedAsLoadedAlike();
    void callerPassGoneBeforeTheAnswer();
    void abort();
    void updaterDeletedWhileRunning();

private:
    // A package whose web service is the shared server under /wallet. The address holds the
    // server's port, so the server has to be started before the first call.
    QByteArray package(const QString &gate, const QString &serial = Serial, const QString &type = TypeIdentifier) const
    {
        return passPackage(passJson(m_server.url(QStringLiteral("/wallet")).toString(), gate, serial, type));
    }
    // Every message caught so far, checked for the token.
    void expectMessages(const QStringList &expected);

    TestHttpServer m_server;
    // Kept beside the loaded pass because two tests need the bytes themselves: one answers with
    // exactly this package, another loads a second pass from it.
    QByteArray m_oldPackage;
    // The version the caller holds in most fetches. Tests share it, so none may change it or take
    // it over.
    std::unique_ptr<Pass> m_oldPass;
    // Set between init() and cleanup() only, so expectMessages() may be called from test functions
    // but not from initTestCase().
    std::unique_ptr<WarningCatcher> m_catcher;
};

void tst_PassUpdater::initTestCase()
{
    // The suites talk to 127.0.0.1 only, whatever proxy the environment names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // This comes first because the package below, and the data functions later, build addresses
    // from the server's port.
    QVERIFY(m_server.start());
    m_oldPackage = package(QStringLiteral("B12"));
    m_oldPass = load(m_oldPackage);
    QVERIFY(m_oldPass);
}

void tst_PassUpdater::init()
{
    // Qt Test calls this before each data row, so every row starts with an empty list of messages.
    m_catcher = std::make_unique<WarningCatcher>();
    // Handlers set by the tests capture local variables by reference. Those are gone when the test
    // returns, so a handler must not stay in place for the next one.
    m_server.setHandler(nullptr);
}

void tst_PassUpdater::cleanup()
{
    m_catcher.reset();
}

void tst_PassUpdater::expectMessages(const QStringList &expected)
{
    // The token check comes first and fails with a fixed text: a failing QCOMPARE prints the
    // messages, and with them the token would reach the test output. Joining the list makes such a
    // failure show all the messages at once, and an empty expected list means that nothing may
    // have been logged.
    const QStringList messages = m_catcher->messages();
    for (const QString &message : messages)
        QVERIFY2(!message.contains(QString::fromLatin1(Token)), "a message holds the token");
    QCOMPARE(messages.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

void tst_PassUpdater::updateUrl_data()
{
    QTest::addColumn<QString>("webService");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QUrl>("expected");

    const QString plain = QStringLiteral("S1");
    QTest::newRow("a path") << QStringLiteral("https://example.com/passes") << plain
                            << QUrl(QStringLiteral("https://example.com/passes/v1/passes/pass.org.example.updates/S1"));
    // One trailing slash, several or none lead to the same address, so the joined path never holds
    // an empty segment.
    QTest::newRow("a trailing slash, as in Apple's example")
        << QStringLiteral("https://example.com/passes/") << plain
        << QUrl(QStringLiteral("https://example.com/passes/v1/passes/pass.org.example.updates/S1"));
    QTest::newRow("several trailing slashes")
        << QStringLiteral("https://example.com/passes///") << plain
        << QUrl(QStringLiteral("https://example.com/passes/v1/passes/pass.org.example.updates/S1"));
    QTest::newRow("no path, a port") << QStringLiteral("https://example.com:8443") << plain
                                     << QUrl(QStringLiteral(
                                            "https://example.com:8443/v1/passes/pass.org.example.updates/S1"));
    QTest::newRow("only a slash") << QStringLiteral("https://example.com/") << plain
                                  << QUrl(QStringLiteral("https://example.com/v1/passes/pass.org.example.updates/S1"));
    // The update path goes between the base path and the query: /api/?tenant=7#top becomes
    // /api/v1/passes/.../S1?tenant=7.
    QTest::newRow("a query kept, a fragment dropped")
        << QStringLiteral("https://example.com/api/?tenant=7#top") << plain
        << QUrl(QStringLiteral("https://example.com/api/v1/passes/pass.org.example.updates/S1?tenant=7"));
    QTest::newRow("an encoded base path stays encoded")
        << QStringLiteral("https://example.com/my%20passes/") << plain
        << QUrl(QStringLiteral("https://example.com/my%20passes/v1/passes/pass.org.example.updates/S1"));
    // Each reserved character has to be encoded. A bare "/" would split the serial into two
    // segments, and a bare "?" or "#" would end the path early.
    QTest::newRow("a serial of special characters, one segment")
        << QStringLiteral("https://example.com") << Serial
        << QUrl(QStringLiteral("https://example.com") + QString::fromLatin1(EncodedPath));
    // This row and the next two expect an empty QUrl, the sign that the pass has no update
    // address: one is relative, one is absent, and one has no serial to ask for.
    QTest::newRow("no host") << QStringLiteral("passes/") << plain << QUrl();
    QTest::newRow("no address") << QString() << plain << QUrl();
    QTest::newRow("no serial number") << QStringLiteral("https://example.com") << QString() << QUrl();
}

void tst_PassUpdater::updateUrl()
{
    QFETCH(QString, webService);
    QFETCH(QString, serial);
    QFETCH(QUrl, expected);

    const std::unique_ptr<Pass> pass = load(passPackage(passJson(webService, QStringLiteral("B12"), serial)));
    QVERIFY(pass);
    const QUrl url = PassUpdater::updateUrl(*pass);
    // Compared as fully encoded text, where %2F in a segment stays distinct from a path separator.
    // An empty QUrl gives an empty string, so the rows without an address demand exactly that.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
    expectMessages({});
}

void tst_PassUpdater::requestBytes_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("expectedPath");
    QTest::addColumn<QByteArray>("expectedIfModifiedSince");

    QTest::newRow("first fetch: no If-Modified-Since")
        << QStringLiteral("/wallet") << QByteArray() << "/wallet" + EncodedPath << QByteArray();
    // The base path ends in a slash here and not in the row above, yet the expected request path
    // is the same.
    QTest::newRow("Last-Modified sent back verbatim")
        << QStringLiteral("/wallet/") << LastModified << "/wallet" + EncodedPath << LastModified;
    QTest::newRow("a text that is no date is still sent as it was received")
        << QStringLiteral("/wallet/") << QByteArray("\"v42\"; weak") << "/wallet" + EncodedPath
        << QByteArray("\"v42\"; weak");
    // The value is dropped as a whole, not cut at the line break, and the fetch still goes ahead
    // as an unconditional one. With "/" as base path, the request path is EncodedPath alone.
    QTest::newRow("a line break would make a header of its own: none sent")
        << QStringLiteral("/") << QByteArray("x\r\nAuthorization: ApplePass other") << EncodedPath << QByteArray();
}

void tst_PassUpdater::requestBytes()
{
    QFETCH(QString, basePath);
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, expectedPath);
    QFETCH(QByteArray, expectedIfModifiedSince);

    // The server says 304 whatever it is asked, so the status proves nothing about the header; the
    // comparison of the raw request does that.
    m_server.setResponse(respond(304));
    const std::unique_ptr<Pass> pass
        = load(passPackage(passJson(m_server.url(basePath).toString(), QStringLiteral("B12"))));
    QVERIFY(pass);
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    const int before = m_server.requests().size();
    PassUpdateReply *reply = updater.fetch(*pass, lastModified);
    QVERIFY(finishes(reply));
    QCOMPARE(reply->status(), PassUpdateReply::NotModified);
    QCOMPARE(m_server.requests().size(), before + 1);
    QCOMPARE(m_server.requests().last().raw,
             expectedRequest(expectedPath, m_server.serverPort(), expectedIfModifiedSince));
    expectMessages({});
}

void tst_PassUpdater::statuses_data()
{
    QTest::addColumn<TestHttpServer::Response>("response");
    QTest::addColumn<int>("timeout");
    // Status and error travel as int. Qt Test wants every value to have exactly the type of its
    // column, hence the int constants below and the int() casts in the rows.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("httpCode");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("changes");

    const int enough = 20000;
    const QList<QPair<QByteArray, QByteArray>> modified{{"Last-Modified", LastModified},
                                                        {"Content-Type", "application/vnd.apple.pkpass"}};
    // One entry for each change, in the form statuses() builds: key, old value, new value,
    // message.
    const QStringList gateChanged{QStringLiteral("gate: B12 -> C3: Gate changed to C3")};
    const int Updated = PassUpdateReply::Updated;
    const int NoUpdate = PassUpdateReply::NoUpdate;
    const int Failed = PassUpdateReply::Failed;
    const int NoError = PassUpdateReply::NoError;
    const int HttpStatusError = PassUpdateReply::HttpStatusError;

    QTest::newRow("200 with a new version") << respond(200, package(QStringLiteral("C3")), modified) << enough
                                            << Updated << NoError << 200 << LastModified << 1 << gateChanged;
    // Identical bytes are no update even with status 200, but the Last-Modified sent with them is
    // still reported.
    QTest::newRow("200 with the very package held: no update")
        << respond(200, m_oldPackage, modified) << enough << NoUpdate << NoError << 200 << LastModified << 1
        << QStringList();
    QTest::newRow("200 with nothing: no update")
        << respond(200) << enough << NoUpdate << NoError << 200 << QByteArray() << 1 << QStringList();
    // The body is a valid new version, so NoUpdate shows that the status code alone decides here.
    QTest::newRow("204, whose body is never read") << respond(204, package(QStringLiteral("C3"))) << enough << NoUpdate
                                                   << NoError << 204 << QByteArray() << 1 << QStringList();
    QTest::newRow("an empty 202") << respond(202) << enough << NoUpdate << NoError << 202 << QByteArray() << 1
                                  << QStringList();
    // An empty 202 counts as no update, while any other success code with a body is not taken as a
    // version: only a 200 may deliver one.
    QTest::newRow("a 203 with a package is no 200") << respond(203, package(QStringLiteral("C3"))) << enough << Failed
                                                    << HttpStatusError << 203 << QByteArray() << 1 << QStringList();
    // A 304 may carry a Last-Modified of its own, and then the reply passes it on.
    QTest::newRow("304 not modified") << respond(304, QByteArray(), {{"Last-Modified", LastModified}}) << enough
                                      << int(PassUpdateReply::NotModified) << NoError << 304 << LastModified << 1
                                      << QStringList();
    QTest::newRow("401 for a token the service rejects")
        << respond(401, "no", {{"WWW-Authenticate", "ApplePass"}}) << enough << int(PassUpdateReply::NotAuthorized)
        << int(PassUpdateReply::NotAuthorizedError) << 401 << QByteArray() << 1 << QStringList();
    QTest::newRow("404") << respond(404, "<html>gone</html>") << enough << Failed << HttpStatusError << 404
                         << QByteArray() << 1 << QStringList();
    QTest::newRow("500") << respond(500) << enough << Failed << HttpStatusError << 500 << QByteArray() << 1
                         << QStringList();
    // The Location must be ignored; a single request shows that /elsewhere was never asked for.
    QTest::newRow("a 300 is no redirect that is followed")
        << respond(300, QByteArray(), {{"Location", "/elsewhere"}}) << enough << Failed << HttpStatusError << 300
        << QByteArray() << 1 << QStringList();
    QTest::newRow("an answer that is not a pass")
        << respond(200, "<html><body>Log in</body></html>") << enough << Failed << int(PassUpdateReply::NotPassError)
        << 200 << QByteArray() << 1 << QStringList();
    // A readable pass is not enough: serial number and pass type both have to match the pass that
    // was asked about. This row changes the serial, the next one the type.
    QTest::newRow("a pass with another serial number")
        << respond(200, package(QStringLiteral("C3"), QStringLiteral("S2"))) << enough << Failed
        << int(PassUpdateReply::DifferentPassError) << 200 << QByteArray() << 1 << QStringList();
    QTest::newRow("a pass of another type")
        << respond(200, package(QStringLiteral("C3"), Serial, QStringLiteral("pass.org.example.other"))) << enough
        << Failed << int(PassUpdateReply::DifferentPassError) << 200 << QByteArray() << 1 << QStringList();

    // The declared length is one byte over the limit and the response has no body, so only the
    // header can lead to TooLargeError.
    TestHttpServer::Response declaredTooLarge = respond(200);
    declaredTooLarge.contentLength = PassUpdater::MaxPackageSize + 1;
    declaredTooLarge.holdOpen = true;
    QTest::newRow("a Content-Length over the limit, refused before the body")
        << declaredTooLarge << enough << Failed << int(PassUpdateReply::TooLargeError) << 200 << QByteArray() << 1
        << QStringList();
    // Without a length the updater has to count. The two bytes of "PK" and MaxPackageSize zeros
    // come to two bytes more than the limit.
    TestHttpServer::Response endless = respond(200, "PK");
    endless.contentLength = -1;
    endless.streamedZeros = PassUpdater::MaxPackageSize;
    QTest::newRow("a body over the limit without a length, counted")
        << endless << enough << Failed << int(PassUpdateReply::TooLargeError) << 200 << QByteArray() << 1
        << QStringList();
    // The stream is as long as the one above, but only the 100 declared bytes belong to the
    // answer. That is far below the limit, so the error is NotPassError and not TooLargeError.
    TestHttpServer::Response lying = respond(200, "PK");
    lying.contentLength = 100;
    lying.streamedZeros = PassUpdater::MaxPackageSize;
    QTest::newRow("a body longer than its Content-Length")
        << lying << enough << Failed << int(PassUpdateReply::NotPassError) << 200 << QByteArray() << 1 << QStringList();

    // The timeout is 300 ms instead of 20 s. No status line ever arrives, which leaves the HTTP
    // code at 0 although the request was received.
    TestHttpServer::Response slow;
    slow.stall = true;
    QTest::newRow("a server that does not answer: timeout")
        << slow << 300 << Failed << int(PassUpdateReply::TimeoutError) << 0 << QByteArray() << 1 << QStringList();
    // The first request and MaxRedirects followed ones reach the server, and the next redirect is
    // refused; hence MaxRedirects + 1 requests.
    QTest::newRow("a redirect to itself, for ever")
        << respond(307, QByteArray(), {{"Location", "/wallet" + EncodedPath}}) << enough << Failed
        << int(PassUpdateReply::RedirectError) << 307 << QByteArray() << PassUpdater::MaxRedirects + 1 << QStringList();
    QTest::newRow("a redirect without an address")
        << respond(302) << enough << Failed << int(PassUpdateReply::RedirectError) << 302 << QByteArray() << 1
        << QStringList();
}

void tst_PassUpdater::statuses()
{
    QFETCH(TestHttpServer::Response, response);
    QFETCH(int, timeout);
    QFETCH(int, status);
    QFETCH(int, error);
    QFETCH(int, httpCode);
    QFETCH(QByteArray, lastModified);
    QFETCH(int, requests);
    QFETCH(QStringList, changes);

    m_server.setResponse(response);
    const int before = m_server.requests().size();
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    updater.setTimeout(timeout);
    PassUpdateReply *reply = updater.fetch(*m_oldPass);
    // Even a fetch that can only fail has to be running when fetch() returns, so that a caller has
    // time to connect to finished().
    QCOMPARE(reply->status(), PassUpdateReply::Running);
    QVERIFY(finishes(reply));

    QCOMPARE(int(reply->status()), status);
    QCOMPARE(int(reply->error()), error);
    QCOMPARE(reply->httpStatusCode(), httpCode);
    QCOMPARE(reply->lastModified(), lastModified);
    QCOMPARE(m_server.requests().size() - before, requests);
    // An error text exists exactly when there is an error; NoUpdate and NotModified are outcomes
    // without one.
    QCOMPARE(reply->errorString().isEmpty(), error == PassUpdateReply::NoError);
    QVERIFY(!reply->errorString().contains(QString::fromLatin1(Token)));

    QStringList changed;
    const QVector<PassChange> found = reply->changes();
    for (const PassChange &change : found)
        changed.append(change.key() + QStringLiteral(": ") + change.oldValue() + QStringLiteral(" -> ")
                       + change.newValue() + QStringLiteral(": ") + change.message());
    QCOMPARE(changed, changes);
    if (status == PassUpdateReply::Updated) {
        QVERIFY(reply->pass());
        QCOMPARE(reply->pass()->primaryFields().value(0).value().toString(), QStringLiteral("C3"));
        // The package handed out is the server's body byte for byte, so a caller can store it with
        // its signature intact.
        QCOMPARE(reply->packageData(), response.body);
        // Taking the pass moves ownership: the reply no longer has it, and it has no QObject
        // parent that could delete it a second time after the unique_ptr.
        const std::unique_ptr<Pass> taken(reply->takePass());
        QVERIFY(taken);
        QVERIFY(!reply->pass());
        QCOMPARE(taken->parent(), nullptr);
    } else {
        // Every outcome but Updated leaves both the pass and the bytes empty, so a refused package
        // cannot be picked up by accident.
        QVERIFY(!reply->pass());
        QVERIFY(reply->packageData().isEmpty());
    }
    expectMessages({});
}

void tst_PassUpdater::ifModifiedSinceHonoured()
{
    // A service that answers 304 to the Last-Modified it gave, and the new version otherwise.
    const QByteArray newPackage = package(QStringLiteral("C3"));
    // Runs while the reply is being waited for and reads newPackage by reference, so that variable
    // has to outlive both fetches.
    m_server.setHandler([&](const TestHttpServer::Request &request) {
        if (request.header("If-Modified-Since") == LastModified)
            return respond(304);
        return respond(200, newPackage, {{"Last-Modified", LastModified}});
    });
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);

    PassUpdateReply *first = updater.fetch(*m_oldPass);
    QVERIFY(finishes(first));
    QCOMPARE(first->status(), PassUpdateReply::Updated);
    QCOMPARE(first->lastModified(), LastModified);
    const std::unique_ptr<Pass> current(first->takePass());
    QVERIFY(current);

    // The first reply still knows its Last-Modified after its pass was taken. The value belongs to
    // the version in current, which is why the two are passed together.
    PassUpdateReply *second = updater.fetch(*current, first->lastModified());
    QVERIFY(finishes(second));
    QCOMPARE(second->status(), PassUpdateReply::NotModified);
    // This 304 had no Last-Modified, and the reply does not repeat the one that was sent; a caller
    // has to keep its own copy.
    QCOMPARE(second->lastModified(), QByteArray());
    QCOMPARE(m_server.requests().last().header("If-Modified-Since"), LastModified);
    expectMessages({});
}

void tst_PassUpdater::redirectFollowedOnTheSameServer()
{
    const QByteArray newPackage = package(QStringLiteral("C3"));
    m_server.setHandler([&](const TestHttpServer::Request &request) {
        // The relative Location is resolved against the request's address. The encoded serial
        // counts as one segment, so ".." removes the pass type and leaves
        // /wallet/v1/passes/moved/here.
        if (request.target == "/wallet" + EncodedPath)
            return respond(301, QByteArray(), {{"Location", "../moved/here"}});
        return respond(200, newPackage);
    });
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    const int before = m_server.requests().size();
    PassUpdateReply *reply = updater.fetch(*m_oldPass, LastModified);
    QVERIFY(finishes(reply));
    QCOMPARE(reply->errorString(), QString());
    QCOMPARE(reply->status(), PassUpdateReply::Updated);
    // The reply keeps reporting the address first asked for, not the one the redirect led to.
    QCOMPARE(reply->url(), m_server.url(QStringLiteral("/wallet") + QString::fromLatin1(EncodedPath)));
    const QVector<TestHttpServer::Request> requests = m_server.requests().mid(before);
    QCOMPARE(requests.size(), 2);
    // The same server gets the same request at the new address, token and all.
    QCOMPARE(requests[1].raw, expectedRequest("/wallet/v1/passes/moved/here", m_server.serverPort(), LastModified));
    expectMessages({});
}

void tst_PassUpdater::redirectToAnotherServerKeepsTheToken_data()
{
    QTest::addColumn<QString>("host");

    QTest::newRow("another port") << QStringLiteral("127.0.0.1");
    QTest::newRow("another host name for the same address") << QStringLiteral("localhost");
}

void tst_PassUpdater::redirectToAnotherServerKeepsTheToken()
{
    QFETCH(QString, host);

    // A second server on a port of its own. It would hand out a valid new version, so following
    // the redirect would show up as Updated and as a request in its log.
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.start());
    elsewhere.setResponse(respond(200, package(QStringLiteral("C3"))));
    QUrl target = elsewhere.url(QStringLiteral("/steal"));
    target.setHost(host);
    // Only one thing may differ in each row. For localhost the port is set back to the shared
    // server's, which leaves just the host name different although the connection would reach the
    // same server.
    if (host == QLatin1String("localhost"))
        target.setPort(m_server.serverPort());
    // Everything outside /wallet gets a valid package, so in the localhost row a followed redirect
    // would succeed visibly instead of failing for some other reason.
    m_server.setHandler([&](const TestHttpServer::Request &request) {
        if (request.target.startsWith("/wallet"))
            return respond(302, QByteArray(), {{"Location", target.toEncoded()}});
        return respond(200, package(QStringLiteral("C3")));
    });
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    const int before = m_server.requests().size();
    PassUpdateReply *reply = updater.fetch(*m_oldPass);
    QVERIFY(finishes(reply));
    QCOMPARE(reply->status(), PassUpdateReply::Failed);
    QCOMPARE(reply->error(), PassUpdateReply::RedirectError);
    QVERIFY(reply->errorString().contains(host));
    QCOMPARE(elsewhere.requests().size(), 0);
    // In the localhost row the redirect points back at the shared server, so this count, and not
    // the one above, shows that it was not followed.
    QCOMPARE(m_server.requests().size() - before, 1);
    expectMessages({});
}

void tst_PassUpdater::refusedBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("webService");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("allowHttp");
    QTest::addColumn<int>("error");

    // A plain http address. Its port is known here because Qt Test runs initTestCase() before any
    // data function.
    const QString local = m_server.url(QStringLiteral("/wallet")).toString();
    QTest::newRow("plain http, not allowed") << local << Token << false << int(PassUpdateReply::InsecureUrlError);
    // Allowing plain http opens that one scheme only; file and ftp stay refused.
    QTest::newRow("a file address, even with http allowed")
        << QStringLiteral("file://localhost/etc") << Token << true << int(PassUpdateReply::InsecureUrlError);
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/") << Token << true
                         << int(PassUpdateReply::InsecureUrlError);
    // The null string keeps webServiceURL out of the pass, and the null token in the next row does
    // the same for authenticationToken. Both count as having no web service.
    QTest::newRow("no web service") << QString() << Token << true << int(PassUpdateReply::NoWebServiceError);
    QTest::newRow("no token") << local << QByteArray() << true << int(PassUpdateReply::NoWebServiceError);
    // JSON escapes the line break, so the token is loaded with it intact. It must not reach the
    // Authorization header, where it would start a header of its own, and the fetch ends as if
    // there were no web service.
    QTest::newRow("a token that would end the header")
        << local << QByteArray("t\r\nX-Injected: 1") << true << int(PassUpdateReply::NoWebServiceError);
}

void tst_PassUpdater::refusedBeforeAnyRequest()
{
    QFETCH(QString, webService);
    QFETCH(QByteArray, token);
    QFETCH(bool, allowHttp);
    QFETCH(int, error);

    // The server stands ready with a valid new version, so a request sent in spite of the refusal
    // would end as Updated.
    m_server.setResponse(respond(200, package(QStringLiteral("C3"))));
    const std::unique_ptr<Pass> pass
        = load(passPackage(passJson(webService, QStringLiteral("B12"), Serial, TypeIdentifier, token)));
    QVERIFY(pass);
    PassUpdater updater;
    updater.setPlainHttpAllowed(allowHttp);
    const int before = m_server.requests().size();
    PassUpdateReply *reply = updater.fetch(*pass);
    // Never finished within the call, so that a caller can still connect.
    QVERIFY(finishes(reply));
    QCOMPARE(reply->status(), PassUpdateReply::Failed);
    QCOMPARE(int(reply->error()), error);
    QVERIFY(!reply->errorString().isEmpty());
    QCOMPARE(m_server.requests().size(), before);
    expectMessages({});
}

void tst_PassUpdater::connectionRefused()
{
    quint16 port = 0;
    {
        // The system picks a free port, and the end of the block closes the listener again. What
        // remains is a port number at which connections are refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    const std::unique_ptr<Pass> pass
        = load(passPackage(passJson(QStringLiteral("http://127.0.0.1:%1/").arg(port), QStringLiteral("B12"))));
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    PassUpdateReply *reply = updater.fetch(*pass);
    QVERIFY(finishes(reply));
    QCOMPARE(reply->status(), PassUpdateReply::Failed);
    QCOMPARE(reply->error(), PassUpdateReply::NetworkError);
    // There was no HTTP answer at all, and 0 stands for that, as it does after a timeout.
    QCOMPARE(reply->httpStatusCode(), 0);
    expectMessages({});
}

void tst_PassUpdater::tls()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt Network has no TLS backend here");
    const TestCertificate made = makeTestCertificate();
    if (!made.error.isEmpty())
        QFAIL(qPrintable(made.error));

    TestHttpServer secure;
    QVERIFY(secure.start(made.certificate, made.key));
    const QByteArray newPackage
        = passPackage(passJson(secure.url(QStringLiteral("/wallet/")).toString(), QStringLiteral("C3")));
    // Paths under /downgrade are redirected to the same host, port and path with only the scheme
    // changed to http; anything else gets the new version.
    secure.setHandler([&](const TestHttpServer::Request &request) {
        if (request.target == "/downgrade" + EncodedPath) {
            QUrl plain = secure.url(QString::fromLatin1(request.target));
            plain.setScheme(QStringLiteral("http"));
            return respond(302, QByteArray(), {{"Location", plain.toEncoded()}});
        }
        return respond(200, newPackage);
    });
    const std::unique_ptr<Pass> pass
        = load(passPackage(passJson(secure.url(QStringLiteral("/wallet/")).toString(), QStringLiteral("B12"))));
    QVERIFY(pass);

    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    // Replaces the list of authorities instead of adding to it, so the test certificate is the
    // only one this configuration accepts.
    trusting.setCaCertificates({made.certificate});

    // Not trusted: Qt's default authorities do not know the test certificate.
    PassUpdater distrusting;
    PassUpdateReply *untrusted = distrusting.fetch(*pass);
    QVERIFY(finishes(untrusted));
    QCOMPARE(untrusted->status(), PassUpdateReply::Failed);
    QCOMPARE(untrusted->error(), PassUpdateReply::TlsError);
    // The handshake fails before any HTTP is sent, so the token never left the client. This server
    // is new, so its counts here are absolute: 0, then 1, then 2.
    QCOMPARE(secure.requests().size(), 0);

    // Another updater: Qt keeps a connection with the settings it was made with.
    PassUpdater updater;
    updater.setSslConfiguration(trusting);
    PassUpdateReply *trusted = updater.fetch(*pass);
    QVERIFY(finishes(trusted));
    QCOMPARE(trusted->errorString(), QString());
    QCOMPARE(trusted->status(), PassUpdateReply::Updated);
    QCOMPARE(secure.requests().size(), 1);
    QCOMPARE(secure.requests().last().raw,
             expectedRequest("/wallet" + EncodedPath, secure.serverPort(), QByteArray(), "localhost"));

    // From https to http on the same host and port is another place for the token, even when
    // plain http is allowed.
    updater.setPlainHttpAllowed(true);
    const std::unique_ptr<Pass> downgraded
        = load(passPackage(passJson(secure.url(QStringLiteral("/downgrade")).toString(), QStringLiteral("B12"))));
    PassUpdateReply *downgrade = updater.fetch(*downgraded);
    QVERIFY(finishes(downgrade));
    QCOMPARE(downgrade->error(), PassUpdateReply::RedirectError);
    // One request more than before: the https one that was answered with the redirect. The http
    // address was not asked.
    QCOMPARE(secure.requests().size(), 2);
    expectMessages({});
}

void tst_PassUpdater::loaderOptions()
{
    // A new version whose pass.json only a wallet's tolerant reading takes.
    QByteArray json = passJson(m_server.url(QStringLiteral("/wallet")).toString(), QStringLiteral("C3"));
    // The line break ends the // comment; without it the rest of the document would be part of the
    // comment. The text is found only because another member follows organizationName and puts a
    // comma after it.
    json.replace("\"Example Air\",", "\"Example Air\", // the issuer\n");
    m_server.setResponse(respond(200, passPackage(json)));
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);

    PassUpdateReply *classic = updater.fetch(*m_oldPass);
    QVERIFY(finishes(classic));
    QCOMPARE(classic->error(), PassUpdateReply::NotPassError);
    QVERIFY(classic->errorString().contains(QStringLiteral("pass.json is not valid JSON")));

    // The options apply to the next fetch of the same updater, and the server goes on giving the
    // same answer.
    updater.setLoaderOptions(PassLoader::TolerantSyntax);
    PassUpdateReply *tolerant = updater.fetch(*m_oldPass);
    QVERIFY(finishes(tolerant));
    QCOMPARE(tolerant->status(), PassUpdateReply::Updated);
    QCOMPARE(tolerant->changes().size(), 1);

    // Qt's parser stops on the byte after the comment's first slash.
    const int offset = json.indexOf("//") + 1;
    // The first two messages come from the classic fetch, which gives up, and the last two from
    // the tolerant one. The offset is that of the first "//": the web service address holds one as
    // well, but webServiceURL sorts after organizationName.
    expectMessages({
        QStringLiteral("tolvane: Error parsing pass.json: \"unterminated object\" %1").arg(offset),
        QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"unterminated object\" %1").arg(offset),
        QStringLiteral("tolvane: Error parsing pass.json: \"unterminated object\" %1").arg(offset),
        QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"comments\""),
    });
}

void tst_PassUpdater::signatureChecked_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("verdict");

    const QByteArray json = passJson(m_server.url(QStringLiteral("/wallet")).toString(), QStringLiteral("C3"));
    const int NoError = PassUpdateReply::NoError;
    const int SignatureError = PassUpdateReply::SignatureError;
    // Each row also names the expected verdict, as a reply reports its authenticity whether or not
    // the package was accepted.
    QTest::newRow("signed by its issuer") << signedPackage(json) << true << NoError << int(Authenticity::Authentic);
    QTest::newRow("unsigned") << passPackage(json) << true << SignatureError << int(Authenticity::Unsigned);
    QTest::newRow("changed after signing")
        << signedPackage(json, true) << true << SignatureError << int(Authenticity::Tampered);
    // The package is signed over its own contents, but it is of another type. The verdict
    // Unverified shows that the identity of the pass is compared before the signature is looked
    // at.
    QTest::newRow("another pass, refused as such before any check")
        << signedPackage(QByteArray(json).replace("\"pass.org.example.updates\"", "\"pass.org.example.other\"")) << true
        << int(PassUpdateReply::DifferentPassError) << int(Authenticity::Unverified);
    // Without a verifier signatures play no part: an unsigned package is accepted, and the verdict
    // says that nobody checked.
    QTest::newRow("unsigned, without a verifier")
        << passPackage(json) << false << NoError << int(Authenticity::Unverified);
}

void tst_PassUpdater::signatureChecked()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, verify);
    QFETCH(int, error);
    QFETCH(int, verdict);

    m_server.setResponse(respond(200, package));
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    if (verify) {
        auto verifier = std::make_shared<PassVerifier>();
        // Only the root is given. The intermediate has to come out of the signature, where
        // signedPackage() put it.
        verifier->setTrustAnchors({Certificate(testChain().root.der)});
        // A fixed clock, 30 days after signing (1 July 2029), keeps the verdict independent of the
        // machine's date.
        verifier->setCurrentTime(SigningTime.addDays(30));
        updater.setVerifier(verifier);
    }
    PassUpdateReply *reply = updater.fetch(*m_oldPass);
    QVERIFY(finishes(reply));
    QCOMPARE(int(reply->error()), error);
    QCOMPARE(int(reply->authenticity().verdict()), verdict);
    // A signature error turns the whole fetch into a failure without a pass, even though the
    // package itself could be read.
    QCOMPARE(reply->status(), error == PassUpdateReply::NoError ? PassUpdateReply::Updated : PassUpdateReply::Failed);
    QCOMPARE(bool(reply->pass()), error == PassUpdateReply::NoError);
    if (error == PassUpdateReply::SignatureError)
        QVERIFY(reply->errorString().endsWith(reply->authenticity().errorString()));
    expectMessages({});
}

void tst_PassUpdater::comparedAsLoadedAlike()
{
    // The caller read its pass the classic way; the updater loads versions as a wallet
    // does, where a date shows otherwise. Only the gate changed.
    const QByteArray departs
        = R"(,{"key":"departs","value":"2031-05-14T07:10:00Z","dateStyle":"PKDateStyleMedium","timeStyle":"PKDateStyleShort"})";
    const QString base = m_server.url(QStringLiteral("/wallet")).toString();
    // The second field is spliced in as text right behind the first. This works because "value" is
    // the last key of the compact field object, and departs begins with the comma that separates
    // the two.
    const QByteArray oldPackage = passPackage(
        passJson(base, QStringLiteral("B12")).replace(R"("value":"B12"})", R"("value":"B12"})" + departs));
    const QByteArray newPackage
        = passPackage(passJson(base, QStringLiteral("C3")).replace(R"("value":"C3"})", R"("value":"C3"})" + departs));
    const std::unique_ptr<Pass> classic = load(oldPackage);
    QVERIFY(classic);
    // Two fields prove that the replacement found its place; otherwise the test would compare
    // passes without any date.
    QCOMPARE(classic->primaryFields().size(), 2);
    m_server.setResponse(respond(200, newPackage));
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    updater.setLoaderOptions(PassLoader::WalletFormatting);
    PassUpdateReply *reply = updater.fetch(*classic);
    QVERIFY(finishes(reply));
    QCOMPARE(reply->status(), PassUpdateReply::Updated);
    const QVector<PassChange> changes = reply->changes();
    // The date is the same in both versions. Comparing the caller's own object with the new pass
    // would list departs as a second change, so a single one means both sides were read with the
    // updater's options.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().key(), QStringLiteral("gate"));
    expectMessages({});
}

void tst_PassUpdater::callerPassGoneBeforeTheAnswer()
{
    TestHttpServer::Response late = respond(200, package(QStringLiteral("C3")));
    bool answered = false;
    m_server.setHandler([&](const TestHttpServer::Request &) {
        answered = true;
        return late;
    });
    std::unique_ptr<Pass> pass = load(m_oldPackage);
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    PassUpdateReply *reply = updater.fetch(*pass);
    // The event loop has not run since fetch(), so the pass is gone before any answer can be
    // handled. The updater must not keep a pointer to it.
    pass.reset();
    QVERIFY(finishes(reply));
    QVERIFY(answered);
    QCOMPARE(reply->status(), PassUpdateReply::Updated);
    // Compared with the caller's package, loaded again from the bytes taken when it began.
    QCOMPARE(reply->changes().size(), 1);
    QCOMPARE(reply->changes().first().message(), QStringLiteral("Gate changed to C3"));
    expectMessages({});
}

void tst_PassUpdater::abort()
{
    TestHttpServer::Response slow;
    slow.stall = true;
    m_server.setResponse(slow);
    PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    PassUpdateReply *reply = updater.fetch(*m_oldPass);
    // Connected before abort(), because the signal is expected from within that call.
    QSignalSpy spy(reply, &PassUpdateReply::finished);
    QTRY_COMPARE(m_server.requests().isEmpty(), false);
    reply->abort();
    // No event loop runs between abort() and this line, so finished() has to be emitted
    // synchronously.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(reply->status(), PassUpdateReply::Failed);
    QCOMPARE(reply->error(), PassUpdateReply::CanceledError);
    // A second abort() must do nothing. The wait afterwards gives late network events the chance
    // to cause another finished(), and the count has to stay at 1.
    reply->abort();
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    expectMessages({});
}

void tst_PassUpdater::updaterDeletedWhileRunning()
{
    TestHttpServer::Response slow;
    slow.stall = true;
    m_server.setResponse(slow);
    QNetworkAccessManager manager;
    // Once with a network manager of the updater's own and once with one the caller supplies,
    // which outlives the updater. The cast gives both list elements the same type, as the loop's
    // initializer list requires.
    for (QNetworkAccessManager *given : {static_cast<QNetworkAccessManager *>(nullptr), &manager}) {
        auto updater = given ? std::make_unique<PassUpdater>(given) : std::make_unique<PassUpdater>();
        updater->setPlainHttpAllowed(true);
        const int before = m_server.requests().size();
        // A QPointer turns null when its object is deleted, so it can be examined after the
        // updater is gone.
        QPointer<PassUpdateReply> reply = updater->fetch(*m_oldPass);
        QSignalSpy spy(reply.data(), &PassUpdateReply::finished);
        // Waits until the request has arrived, so that the updater is destroyed with an exchange
        // really under way.
        QTRY_COMPARE(m_server.requests().size(), before + 1);
        updater.reset();
        // The reply is deleted together with the updater, not later from the event loop. A caller
        // that still needs it has to keep the updater alive.
        QVERIFY(reply.isNull());
        QTest::qWait(20);
        // Destruction is silent: no finished() is emitted, neither at once nor from network events
        // afterwards.
        QCOMPARE(spy.count(), 0);
    }
    expectMessages({});
}

// A QCoreApplication is enough here, as signals, timers and sockets need an event loop but no GUI.
// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_PassUpdater)
#include "tst_passupdater.moc"
