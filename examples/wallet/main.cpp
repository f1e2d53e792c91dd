// tolvane-wallet: shows pass packages as a wallet's stack of cards, each the QML module's
// PassCard: the .pkpass files of a folder, the passes of a bundle (.pkpasses), or files.
//
// Exit status: 0 on success, 1 when nothing could be shown or a picture not taken, 2 for
// bad arguments.

#include "toolsupport.h"
#include "walletview.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <cstdio>

namespace {

using ToolSupport::complain;
using ToolSupport::usageError;

constexpr int ExitFailed = 1;
// Mesa's software renderer needs a moment for the first frame, a loaded machine more.
constexpr int FirstFrameTimeoutMs = 60000;

} // namespace

int main(int argc, char **argv)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Artwork and barcodes then come at the screen's real density (always so in Qt 6).
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-wallet"));
    ToolSupport::installMessageHandler();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows pass packages as a wallet's stack of cards. A click opens a card; a click on the\n"
                       "open card turns it over; Escape closes it."));
    parser.addHelpOption();
    const QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Start with card N (from 1) open."),
                                        QStringLiteral("N"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Write a picture of the window to the PNG file OUT and exit. Needs a display with OpenGL."),
        QStringLiteral("OUT"));
    parser.addOption(openOption);
    parser.addOption(screenshotOption);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("A folder of .pkpass files, a .pkpasses bundle or a .pkpass file."),
                                 QStringLiteral("PATH..."));
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("give a folder, a bundle or pass packages"));

    Wallet::Passes passes;
    for (const QString &path : parser.positionalArguments()) {
        QString error;
        if (!passes.add(path, &error))
            complain(error);
    }
    if (passes.entries().isEmpty())
        return ExitFailed;

    QQuickView view;
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);
    view.setTitle(QCoreApplication::applicationName());
    if (!Wallet::showWallet(&view, &passes, 384, 720)) {
        complain(QStringLiteral("the wallet could not be built"));
        return ExitFailed;
    }
    if (parser.isSet(openOption)) {
        bool ok = false;
        const int open = parser.value(openOption).toInt(&ok);
        if (!ok || open < 1 || open > passes.entries().size())
            return usageError(QStringLiteral("--open takes a number from 1 to %1").arg(passes.entries().size()));
        view.rootObject()->setProperty("openIndex", open - 1);
    }

    const QString screenshot = parser.value(screenshotOption);
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(FirstFrameTimeoutMs, &app, [] {
            complain(QStringLiteral("the window showed no frame; it needs a display with OpenGL (xvfb-run works)"));
            QCoreApplication::exit(ExitFailed);
        });
        // The cards open with an animation of their own: the picture waits for it.
        QTimer::singleShot(800, &view, [&view, screenshot] {
            const QImage picture = view.grabWindow();
            if (picture.isNull() || !picture.save(screenshot, "PNG")) {
                complain(QStringLiteral("cannot write %1").arg(screenshot));
                QCoreApplication::exit(ExitFailed);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    view.show();
    view.requestActivate();
    return app.exec();
}
