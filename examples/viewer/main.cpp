// tolvane-viewer: shows a pass package as a card, the way a phone wallet does: a window
// around the QML module's PassCard, which reads the package, draws the pass's artwork at
// the screen's density and its barcode as a scannable symbol, and speaks the pass's
// language in its own words.
//
// Exit status: 0 on success, 1 when the pass was refused or a picture could not be taken,
// 2 for bad arguments.

#include "cardview.h"
#include "snapshot.h"
#include "toolsupport.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

#include <cstdio>
#include <memory>

namespace {

using ToolSupport::complain;
using ToolSupport::usageError;

constexpr int ExitFailed = 1;
// A card narrower than a watch's face or wider than a large screen shows nothing better.
constexpr int MinimumWidth = 160;
constexpr int MaximumWidth = 2048;

} // namespace

int main(int argc, char **argv)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Artwork and barcodes then come at the screen's real density (always so in Qt 6).
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-viewer"));
    ToolSupport::installMessageHandler();

    // The arguments and the pass are looked at before the application connects to a
    // display: --help and a refused file need none.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows a wallet pass package (.pkpass) as a card. Click the card, or press the\n"
                       "space bar, to turn it over; Escape closes the window."));
    parser.addHelpOption();
    const QCommandLineOption backOption(QStringLiteral("back"), QStringLiteral("Start with the back of the card."));
    const QCommandLineOption strictOption(
        QStringLiteral("strict"),
        QStringLiteral("Read the package without the wallet's options, as Pass::fromFile does."));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the card to the PNG file OUT and exit. Needs a display with OpenGL (xvfb-run works)."),
        QStringLiteral("OUT"));
    const QCommandLineOption textsOption(
        QStringLiteral("texts"),
        QStringLiteral(
            "Once rendered, print what the card shows, one item a line (name, place, alignment, text), and exit."));
    const QCommandLineOption widthOption(
        QStringLiteral("width"),
        QStringLiteral("The card's width in points, from %1 to %2 (320, a phone's, by default); the card scales to it.")
            .arg(MinimumWidth)
            .arg(MaximumWidth),
        QStringLiteral("POINTS"), QStringLiteral("320"));
    parser.addOption(backOption);
    parser.addOption(strictOption);
    parser.addOption(widthOption);
    parser.addOption(screenshotOption);
    parser.addOption(textsOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The pass package to show."));
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        // The help names the program as it was called, which only an application knows;
        // one without a display does.
        QCoreApplication core(argc, argv);
        const QByteArray help = parser.helpText().toUtf8();
        std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(QStringLiteral("give exactly one pass package"));
    const QString screenshotFile = parser.value(screenshotOption);
    const bool printTexts = parser.isSet(textsOption);
    const bool snapshot = parser.isSet(screenshotOption) || printTexts;
    if (parser.isSet(screenshotOption) && screenshotFile.isEmpty())
        return usageError(QStringLiteral("--screenshot needs a file name"));
    bool widthOk = false;
    const int width = parser.value(widthOption).toInt(&widthOk);
    if (!widthOk || width < MinimumWidth || width > MaximumWidth)
        return usageError(
            QStringLiteral("--width takes a whole number of points from %1 to %2").arg(MinimumWidth).arg(MaximumWidth));

    // Read here first, with the options the card uses, for a refusal to be told without a
    // display.
    const QString fileName = files.constFirst();
    const bool strict = parser.isSet(strictOption);
    Tolvane::PassLoader loader(strict ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions);
    ToolSupport::holdWarnings();
    std::unique_ptr<Tolvane::Pass> pass(loader.load(fileName));
    ToolSupport::releaseWarnings(fileName, {loader.result()}, pass != nullptr);
    // The card reads the package again, and writes the same warnings.
    ToolSupport::skipRepeatOfReleased();
    if (!pass) {
        complain(QStringLiteral("%1 cannot be shown: %2").arg(fileName, loader.errorString()));
        return ExitFailed;
    }
    pass.reset();

    QGuiApplication app(argc, argv);
    // Qt 5 takes a right-to-left layout only from the application's translations (or
    // -reverse); a wallet follows the user's language.
    if (QLocale().textDirection() == Qt::RightToLeft)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);

    // These platforms give no OpenGL context, so no frame would ever come.
    const QString platform = QGuiApplication::platformName();
    if (snapshot && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))) {
        complain(QStringLiteral("the platform '%1' cannot render the card; run under a display, for example xvfb-run")
                     .arg(platform));
        return ExitFailed;
    }

    QQuickView view;
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);
    view.setTitle(QStringLiteral("%1 - %2").arg(QFileInfo(fileName).fileName(), QCoreApplication::applicationName()));
    QString refusal;
    Viewer::Options options;
    options.strict = strict;
    options.startsOnBack = parser.isSet(backOption);
    options.wholeCard = !screenshotFile.isEmpty();
    options.width = width;
    switch (Viewer::showPass(&view, fileName, options, &refusal)) {
    case Viewer::Shown::Yes:
        break;
    case Viewer::Shown::Refused:
        // Read a moment ago: only a package changed since then comes here.
        complain(QStringLiteral("%1 cannot be shown: %2").arg(fileName, refusal));
        return ExitFailed;
    case Viewer::Shown::Broken:
        complain(QStringLiteral("the card could not be built"));
        return ExitFailed;
    }

    if (snapshot)
        Viewer::snapshotWhenShown(&view, screenshotFile, printTexts);
    view.show();
    // Without a window manager (under Xvfb) nothing else gives the window the keyboard.
    view.requestActivate();
    // The pass belongs to the view, and goes with it.
    return app.exec();
}
