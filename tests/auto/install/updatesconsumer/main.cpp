/*
 * Loads the pass file named by the first argument and prints one line from the update classes: the
 * update address, the result of comparing the pass with itself, a status name and the timeout in
 * seconds. A pass that can't be loaded ends it with status 1.
 */
#include <tolvane/pass.h>
#include <tolvane/passchange.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaEnum>

#include <cstdio>
#include <memory>

// Touches no network: the address the client would ask, and the reply's statuses by name.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromFile(app.arguments().value(1)));
    if (!pass)
        return 1;
    Tolvane::PassUpdater updater;
    const QMetaEnum status = QMetaEnum::fromType<Tolvane::PassUpdateReply::Status>();
    std::printf("%s, %d changes, %s, %d s, Qt %d\n", qPrintable(Tolvane::PassUpdater::updateUrl(*pass).toString()),
                int(Tolvane::PassChange::compare(*pass, *pass).size()),
                status.valueToKey(Tolvane::PassUpdateReply::NotModified), updater.timeout() / 1000, QT_VERSION_MAJOR);
    return 0;
}
