#include "cardview.h"

#include "tones.h"

#include <tolvane/pass.h>

#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

// The QML lives in a static library, whose resources are not registered by themselves.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    Q_UNUSED(done)
}

namespace Viewer {

bool loadTranslation(QTranslator *translator, const QString &language)
{
    initResources();
    return translator->load(QLocale(language), QStringLiteral("viewer"), QStringLiteral("_"),
                            QStringLiteral(":/viewer/i18n"));
}

Shown showPass(QQuickView *view, const QString &fileName, bool strict, bool startsOnBack, bool wholeCard,
               QString *refusal)
{
    initResources();
    QQmlEngine *engine = view->engine();
    // The module as this build made it; QML2_IMPORT_PATH still comes first.
    engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));

    QQmlComponent component(engine);
    component.setData("import Tolvane 1.0\nPassLoader {}\n", QUrl());
    QObject *loader = component.create();
    if (!loader)
        return Shown::Broken;
    loader->setParent(view);
    loader->setProperty("strict", strict);
    loader->setProperty("source", QUrl::fromLocalFile(fileName));
    // Local files load at once: the loader is Ready with a pass, or in Error.
    if (!loader->property("pass").value<QObject *>()) {
        if (refusal)
            *refusal = loader->property("errorString").toString();
        return Shown::Refused;
    }

    // The card's QML reads "pass" and asks "passLoader" for image URLs, and "passTones"
    // for what those images show under its texts.
    engine->rootContext()->setContextProperty(QStringLiteral("passLoader"), loader);
    engine->rootContext()->setContextProperty(QStringLiteral("pass"), loader->property("pass"));
    engine->rootContext()->setContextProperty(QStringLiteral("viewerStartsOnBack"), startsOnBack);
    engine->rootContext()->setContextProperty(QStringLiteral("viewerWholeCard"), wholeCard);
    engine->rootContext()->setContextProperty(QStringLiteral("passTones"), new Tones(engine, loader, view));
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setColor(QColor(0xdc, 0xdf, 0xe4));
    view->setSource(QUrl(QStringLiteral("qrc:/viewer/Main.qml")));
    return view->status() == QQuickView::Ready ? Shown::Yes : Shown::Broken;
}

QString passLanguage(const Tolvane::Pass *pass)
{
    const QString language = pass->catalogLanguage();
    return language.isEmpty() ? QLocale().name() : language;
}

} // namespace Viewer
