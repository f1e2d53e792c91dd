// The web service client's round trips against a local server (tests/support/httpserver):
// a 304 as a wallet's poll mostly gets, and a 200 with a new version loaded and compared.
// The floor is Qt Network alone doing the same GET and waiting for the same answer, so
// the figures say what the client adds to a request, not what loopback TCP costs.

#include "httpserver.h"
#include "zipbuilder.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both 304 benchmarks send this date, so their requests carry the same condition. The server's
// answer is set beforehand and isn't worked out from the date.
const QByteArray LastModified = "Wed, 14 May 2031 07:10:00 GMT";

// Two packages built with the same URL differ only in the gate value, which is what lets
// BM_Updated expect exactly one change.
QByteArray package(const QUrl &webService, const QByteArray &gate)
{
    QByteArray json = R"({"formatVersion": 1, "passTypeIdentifier": "pass.example", "serialNumber": "S1",
        "webServiceURL": "@URL@", "authenticationToken": "bench-token",
        "boardingPass": {"transitType": "PKTransitTypeAir",
            "primaryFields": [{"key": "gate", "label": "Gate", "value": "@GATE@", "changeMessage": "Gate %@"}]}})";
    return passPackage(
        json.replace("@URL@", webService.toEncoded()).replace("@GATE@", gate),
        {{QStringLiteral("icon.png"), pngBytes(29, 29)}, {QStringLiteral("logo.png"), pngBytes(160, 50)}});
}

// The server is declared first, so it's built before the packages that need its URL and destroyed
// after them.
struct Fixture
{
    Fixture()
    {
        // This applies to the whole application, so a configured proxy can't come between the
        // client and the local server.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        if (!server.start())
            qFatal("cannot start the server");
        pass.reset(Tolvane::PassLoader().loadFromData(package(server.url(QStringLiteral("/wallet/")), "B12")));
        newVersion = package(server.url(QStringLiteral("/wallet/")), "C3");
    }
    TestHttpServer server;
    std::unique_ptr<Tolvane::Pass> pass;
    QByteArray newVersion;
};

// The fixture is built on the first call, which comes from a benchmark and so after main has made
// the QCoreApplication. Later calls share the same server and passes, so each benchmark sets its
// own response before its loop.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// The signal, given through SIGNAL(), must still be to come: one emitted before the connection
// would be missed and the loop wouldn't end.
void waitFor(QObject *object, const char *signal)
{
    QEventLoop loop;
    QObject::connect(object, signal, &loop, SLOT(quit()));
    loop.exec();
}

void BM_NotModified(benchmark::State &state)
{
    Fixture &f = fixture();
    TestHttpServer::Response response;
    response.status = 304;
    f.server.setResponse(response);
    Tolvane::PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    for (auto _ : state) {
        Tolvane::PassUpdateReply *reply = updater.fetch(*f.pass, LastModified);
        waitFor(reply, SIGNAL(finished()));
        if (reply->status() != Tolvane::PassUpdateReply::NotModified)
            state.SkipWithError("not a 304");
        // Direct deletion works because the event loop has returned and no handler of the reply is
        // still running. Its cost counts in the measured time.
        delete reply;
    }
}

void BM_NotModifiedFloor(benchmark::State &state)
{
    Fixture &f = fixture();
    TestHttpServer::Response response;
    response.status = 304;
    f.server.setResponse(response);
    QNetworkAccessManager manager;
    // The address comes from the updater itself and the token matches the one in the package, so
    // floor and client ask for the same thing.
    QNetworkRequest request(Tolvane::PassUpdater::updateUrl(*f.pass));
    request.setRawHeader("Authorization", "ApplePass bench-token");
    request.setRawHeader("If-Modified-Since", LastModified);
    for (auto _ : state) {
        QNetworkReply *reply = manager.get(request);
        waitFor(reply, SIGNAL(finished()));
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 304)
            state.SkipWithError("not a 304");
        delete reply;
    }
}

void BM_Updated(benchmark::State &state)
{
    Fixture &f = fixture();
    TestHttpServer::Response response;
    response.body = f.newVersion;
    f.server.setResponse(response);
    Tolvane::PassUpdater updater;
    updater.setPlainHttpAllowed(true);
    updater.setLoaderOptions(Tolvane::PassLoader::WalletOptions);
    for (auto _ : state) {
        Tolvane::PassUpdateReply *reply = updater.fetch(*f.pass);
        waitFor(reply, SIGNAL(finished()));
        // The single change is the gate, from B12 in the loaded pass to C3 in the served one.
        if (reply->status() != Tolvane::PassUpdateReply::Updated || reply->changes().size() != 1)
            state.SkipWithError("not an update");
        delete reply;
    }
    state.SetBytesProcessed(state.iterations() * f.newVersion.size());
}

} // namespace

BENCHMARK(BM_NotModifiedFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotModified)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Updated)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The application object must exist before the benchmarks start event loops and network
    // requests.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
