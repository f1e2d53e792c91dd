// tolvane-viewer: shows a pass package as a card, the way a phone wallet does. The QML
// reads the pass through its Qt properties only, over the QML module "Tolvane": its
// PassLoader reads the package, its image provider hands out the pass's artwork at the
// screen's density and the barcode drawn as a scannable symbol.
//
// Exit status: 0 on success, 1 when the pass was refused or a picture could not be taken,
// 2 for bad arguments.

#include "cardview.h"
#include "snapshot.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

#include <cstdio>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void complain(const QString &text)
{
    const QByteArray bytes
        = (QCoreApplication::applicationName() + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usageError(const QString &text)
{
    complain(text);
    complain(QStringLiteral("run '%1 --help' for the options").arg(QCoreApplication::applicationName()));
    return ExitUsage;
}

} // namespace

int main(int argc, char **argv)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Artwork and barcodes then come at the screen's real density (always so in Qt 6).
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-viewer"));
    // Qt 5 takes a right-to-left layout only from the application's translations (or
    // -reverse); a wallet follows the user's language.
    if (QLocale().textDirection() == Qt::RightToLeft)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);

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
    parser.addOption(backOption);
    parser.addOption(strictOption);
    parser.addOption(screenshotOption);
    parser.addOption(textsOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The pass package to show."));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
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

    // These platforms give no OpenGL context, so no frame would ever come.
    const QString platform = QGuiApplication::platformName();
    if (snapshot && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))) {
        complain(QStringLiteral("the platform '%1' cannot render the card; run under a display, for example xvfb-run")
                     .arg(platform));
        return ExitFailed;
    }

    QQuickView view;
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);
    view.setTitle(
        QStringLiteral("%1 - %2").arg(QFileInfo(files.constFirst()).fileName(), QCoreApplication::applicationName()));
    QString reason;
    switch (
        Viewer::showPass(&view, files.constFirst(), parser.isSet(strictOption), parser.isSet(backOption), &reason)) {
    case Viewer::Shown::Yes:
        break;
    case Viewer::Shown::Refused:
        complain(QStringLiteral("%1 cannot be shown: %2").arg(files.constFirst(), reason));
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
