/*
 * Runs the update tool as a child process against an HTTP server living in this same process, then
 * checks the exit code, both output streams, the files on disk and the requests received. init()
 * puts the original pass back before a row runs; the test then sets the server's response, calls
 * runTool() and compares. The server, the directory and the original bytes are shared by the rows,
 * so the list of requests grows through the run and is read from a remembered position.
 */
#include "childprocess.h"
#include "httpserver.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkProxy>
#include <QtTest/QtTest>

// Lets a Response travel in a QVariant, which is how addColumn() and QFETCH carry a row's response
// to outcomes().
Q_DECLARE_METATYPE(TestHttpServer::Response)

namespace {

const QString Program = QStringLiteral(TOLVANE_UPDATE_TOOL);
// Prefix of the messages expected on the tool's stderr, and the command named in its usage hint.
const QString Name = QStringLiteral(TOLVANE_UPDATE_TOOL_NAME);
// CTest fails the suite when its output shows this anywhere (FAIL_REGULAR_EXPRESSION).
const QByteArray Token = "tool-5ecret-Xk2Lw";
// One text serves as response header, command-line argument and expected If-Modified-Since, so the
// tool has to pass the date on character for character.
const QByteArray LastModified = "Wed, 14 May 2031 07:10:00 GMT";

struct Run
{
    int exitCode = -1;
    QStringList out; // one entry per line
    QStringList err;
};

// For one web service, two packages from here differ in the gate's value alone, which is the
// change the tool has to report.
QByteArray package(const QUrl &webService, const QByteArray &gate)
{
    QByteArray json = R"({"formatVersion": 1, "passTypeIdentifier": "pass.example", "serialNumber": "S1",
        "webServiceURL": "@URL@", "authenticationToken": "@TOKEN@",
        "boardingPass": {"transitType": "PKTransitTypeAir",
            "primaryFields": [{"key": "gate", "label": "Gate", "value": "@GATE@", "changeMessage": "Gate changed to %@"}]}})";
    // replace() edits json in place, marker by marker; the "%@" of the change message matches no
    // marker and reaches the tool as it stands.
    return passPackage(json.replace("@URL@", webService.toEncoded()).replace("@TOKEN@", Token).replace("@GATE@", gate));
}

// Empty pieces are dropped, so silence compares equal to an empty list; added blank lines go
// unnoticed too.
QStringList lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A file that cannot be opened reads as empty, which then fails the comparison with a package's
// bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Through the emulator of a cross build, as the suite itself runs, and waited for while
// this suite's event loop serves it.
Run runTool(const QStringList &arguments)
{
    // Logging settings of the caller could reshape stderr lines that are compared exactly, and a
    // proxy variable could divert the request from the local server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_LOGGING_RULES", "QT_MESSAGE_PATTERN", "http_proxy", "https_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QString::fromLatin1(name));

    const ChildRun child
        = runChild(emulatorCommand(TOLVANE_EMULATOR) << Program << arguments, env, ChildStreams::Apart, 60000);
    Run run;
    run.exitCode = child.exitCode;
    run.out = lines(child.out);
    run.err = lines(child.err);
    // The failure joins the stderr lines so that the comparison of err, which outcomes() makes
    // first, prints why the child did not finish.
    if (!child.finished)
        run.err.append(child.failure);
    return run;
}

TestHttpServer::Response respond(int status, const QByteArray &body = QByteArray(),
                                 const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}

} // namespace

class tst_UpdateTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void outcomes_data();
    void outcomes();
    void writesWhereAsked_data();
    void writesWhereAsked();
    void verifyRefusesAnUnsignedVersion();
    void badArguments_data();
    void badArguments();

private:
    TestHttpServer m_server;
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_old;
};

void tst_UpdateTool::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.start());
    QVERIFY(m_dir.isValid());
    m_old = package(m_server.url(QStringLiteral("/wallet/")), "B12");
    m_file = m_dir.filePath(QStringLiteral("ticket.pkpass"));
}

// Qt Test calls this before each row. writesWhereAsked() may overwrite the original, and a
// leftover ticket.updated.pkpass would make a later row believe the tool had written it.
void tst_UpdateTool::init()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m_old), m_old.size());
    // Closing flushes the bytes, which the tool reads from another process.
    file.close();
    QFile::remove(m_dir.filePath(QStringLiteral("ticket.updated.pkpass")));
}

void tst_UpdateTool::outcomes_data()
{
    QTest::addColumn<TestHttpServer::Response>("response");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QByteArray>("ifModifiedSince");

    const QString output = m_dir.filePath(QStringLiteral("ticket.updated.pkpass"));
    const QStringList http{QStringLiteral("--allow-http")};
    // The original holds gate B12 and the response C3, hence "B12 -> C3"; the notification is the
    // change message with "%@" replaced by C3.
    QTest::newRow("updated") << respond(200, package(m_server.url(QStringLiteral("/wallet/")), "C3"),
                                        {{"Last-Modified", LastModified}})
                             << http << 0
                             << QStringList{QStringLiteral("Updated: ") + output,
                                            QStringLiteral("Last-Modified: ") + LastModified,
                                            QStringLiteral("Changed  primaryFields gate (Gate): B12 -> C3"),
                                            QStringLiteral("Notifications a wallet would show:"),
                                            QStringLiteral("  Gate changed to C3")}
                             << QStringList() << QByteArray();
    QTest::newRow("not modified, the date sent as given")
        << respond(304)
        << (QStringList(http) << QStringLiteral("--if-modified-since") << QString::fromLatin1(LastModified)) << 3
        << QStringList{QStringLiteral("Not modified")} << QStringList() << LastModified;
    QTest::newRow("204 is no update") << respond(204) << http << 3
                                      << QStringList{QStringLiteral("No update (status 204)")} << QStringList()
                                      << QByteArray();
    // Status 200 with the bytes the tool already has still gives exit code 3, so the content
    // decides here, not the status.
    QTest::newRow("the very package again is no update")
        << respond(200, m_old) << http << 3 << QStringList{QStringLiteral("No update (status 200)")} << QStringList()
        << QByteArray();
    QTest::newRow("not authorised") << respond(401) << http << 4 << QStringList()
                                    << QStringList{Name
                                                   + QStringLiteral(": The pass's web service no longer accepts this "
                                                                    "pass (status 401).")}
                                    << QByteArray();
    QTest::newRow("server error") << respond(500) << http << 1 << QStringList()
                                  << QStringList{Name
                                                 + QStringLiteral(": The pass's web service answered with status 500.")}
                                  << QByteArray();
    // Without the option no request may arrive, so the prepared 200 is not served; outcomes()
    // expects a request count of 0.
    QTest::newRow("plain http without --allow-http")
        << respond(200) << QStringList() << 1 << QStringList()
        << QStringList{Name
                       + QStringLiteral(": The pass's web service is at a plain http "
                                        "address, which is not contacted: the pass's "
                                        "token would travel unencrypted.")}
        << QByteArray();
}

void tst_UpdateTool::outcomes()
{
    QFETCH(TestHttpServer::Response, response);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QByteArray, ifModifiedSince);

    m_server.setResponse(response);
    // The server keeps the requests of earlier rows, so mid(before) below picks out those of this
    // run.
    const int before = m_server.requests().size();
    const Run run = runTool(QStringList(arguments) << m_file);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
    // The original stays as it was whatever the outcome; a new version goes to a file beside it.
    QCOMPARE(readFile(m_file), m_old);
    const QString output = m_dir.filePath(QStringLiteral("ticket.updated.pkpass"));
    // The new file exists exactly when the exit code is 0: "not modified" (3), a refusal (4) and
    // an error (1) leave nothing behind.
    QCOMPARE(QFileInfo::exists(output), exitCode == 0);
    if (exitCode == 0)
        QCOMPARE(readFile(output), response.body);
    const QVector<TestHttpServer::Request> requests = m_server.requests().mid(before);
    QCOMPARE(requests.size(), arguments.contains(QStringLiteral("--allow-http")) ? 1 : 0);
    if (!requests.isEmpty()) {
        QCOMPARE(requests.first().header("Authorization"), "ApplePass " + Token);
        // Rows that give no date hold an empty array here, so they expect the header to have no
        // value.
        QCOMPARE(requests.first().header("If-Modified-Since"), ifModifiedSince);
    }
}

void tst_UpdateTool::writesWhereAsked_data()
{
    QTest::addColumn<QString>("output");

    QTest::newRow("another file") << QStringLiteral("elsewhere.pkpass");
    QTest::newRow("over the original, when named") << QStringLiteral("ticket.pkpass");
}

// Covers --output with a new name and with the original's own name; in both cases the default
// ticket.updated.pkpass must not appear as well.
void tst_UpdateTool::writesWhereAsked()
{
    QFETCH(QString, output);

    const QByteArray updated = package(m_server.url(QStringLiteral("/wallet/")), "C3");
    m_server.setResponse(respond(200, updated));
    const QString path = m_dir.filePath(output);
    const Run run = runTool({QStringLiteral("--allow-http"), QStringLiteral("--output"), path, m_file});
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    // value(0) yields an empty string when nothing was printed, so the comparison fails cleanly
    // where first() would assert.
    QCOMPARE(run.out.value(0), QStringLiteral("Updated: ") + path);
    QCOMPARE(readFile(path), updated);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("ticket.updated.pkpass"))));
    // When the output is the original itself, it now holds the new version, and comparing it with
    // the old bytes would be wrong.
    if (path != m_file)
        QCOMPARE(readFile(m_file), m_old);
}

void tst_UpdateTool::verifyRefusesAnUnsignedVersion()
{
    m_server.setResponse(respond(200, package(m_server.url(QStringLiteral("/wallet/")), "C3")));
    const Run run = runTool({QStringLiteral("--allow-http"), QStringLiteral("--verify"), m_file});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringList());
    // Checked before first() is used below, which needs a non-empty list. The message is compared
    // by its beginning, since the detail after the colon is not fixed here.
    QCOMPARE(run.err.size(), 1);
    QVERIFY2(run.err.first().startsWith(Name
                                        + QStringLiteral(": The new version of the pass is not what its issuer "
                                                         "signed: ")),
             qPrintable(run.err.first()));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("ticket.updated.pkpass"))));
}

// Mistakes in the command line end with exit code 2, apart from the 1 of a failed update; the
// names "a" and "b" need not exist for that.
void tst_UpdateTool::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file") << QStringList() << Name + QStringLiteral(": give one FILE");
    QTest::newRow("two files") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                               << Name + QStringLiteral(": give one FILE");
    QTest::newRow("a timeout of nothing")
        << QStringList{QStringLiteral("--timeout"), QStringLiteral("0"), QStringLiteral("a")}
        << Name + QStringLiteral(": --timeout takes seconds above 0, up to 3600, not \"0\"");
}

void tst_UpdateTool::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QStringList());
    // "%1" occurs twice in the hint, and a single arg() fills both places.
    QCOMPARE(run.err, (QStringList{message, QStringLiteral("%1: run '%1 --help' for the options").arg(Name)}));
}

// No GUI application is needed, but an event loop is: the server answers from it.
QTEST_GUILESS_MAIN(tst_UpdateTool)
#include "tst_updatetool.moc"
