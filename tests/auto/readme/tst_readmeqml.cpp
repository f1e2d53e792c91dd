// The README's QML example as it stands: taken from README.md, written next to a copy of
// the sample pass (or without one) and run offscreen over the build tree's QML module, as
// the README says to run it without a display.

#include "warningcatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlError>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

namespace {

/** The section of README.md under the heading given, to the next heading of its level. */
QString readmeSection(const QString &heading)
{
    QFile file(QStringLiteral(TOLVANE_README));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const int begin = text.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (begin < 0)
        return QString();
    const int end = text.indexOf(QLatin1String("\n## "), begin + 1);
    return text.mid(begin, end < 0 ? -1 : end - begin);
}

/** The one fenced block of that language in the text; empty when there is none or more than one. */
QString fencedBlock(const QString &text, const QString &language)
{
    const QString fence = QLatin1String("```") + language + QLatin1Char('\n');
    const int begin = text.indexOf(fence);
    if (begin < 0 || text.indexOf(fence, begin + 1) >= 0)
        return QString();
    const int end = text.indexOf(QLatin1String("\n```"), begin + fence.size());
    return end < 0 ? QString() : text.mid(begin + fence.size(), end + 1 - begin - fence.size());
}

QList<QObject *> itemsOfType(QObject *root, const char *className)
{
    QList<QObject *> found;
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *object : all) {
        if (object->inherits(className))
            found.append(object);
    }
    return found;
}

} // namespace

class tst_ReadmeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void example_data();
    void example();

private:
    QString m_section;
    QString m_qml;
};

void tst_ReadmeQml::initTestCase()
{
    m_section = readmeSection(QStringLiteral("## Use it from QML"));
    QVERIFY2(!m_section.isEmpty(), "README.md has no section \"## Use it from QML\"");
    m_qml = fencedBlock(m_section, QStringLiteral("qml"));
    QVERIFY2(!m_qml.isEmpty(), "the README's QML section has not exactly one qml block");
}

void tst_ReadmeQml::example_data()
{
    QTest::addColumn<bool>("withPass");
    QTest::newRow("the sample pass next to the file") << true;
    QTest::newRow("no pass next to the file") << false;
}

void tst_ReadmeQml::example()
{
    QFETCH(bool, withPass);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString qmlFile = dir.filePath(QStringLiteral("pass.qml"));
    {
        QFile file(qmlFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(m_qml.toUtf8()) == m_qml.toUtf8().size());
    }
    const QString passFile = dir.filePath(QStringLiteral("sample.pkpass"));
    if (withPass)
        QVERIFY(QFile::copy(QStringLiteral(TOLVANE_SAMPLE_PASS), passFile));

    // What the README says the example shows.
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("It shows `([^`]+)`")).match(m_section);
    QVERIFY2(said.hasMatch(), "the README does not say what its QML example shows (\"It shows `...`\")");

    WarningCatcher warnings;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
    engine.load(QUrl::fromLocalFile(qmlFile));
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QVERIFY2(window, "the README's example is not a Window");
    QVERIFY(window->isVisible());

    const QList<QObject *> texts = itemsOfType(window, "QQuickText");
    const QList<QObject *> images = itemsOfType(window, "QQuickImage");
    QCOMPARE(texts.size(), 1);
    QCOMPARE(images.size(), 1);
    QObject *text = texts.constFirst();
    QObject *image = images.constFirst();

    if (withPass) {
        QTRY_COMPARE(text->property("text").toString(), said.captured(1));
        // The pass's own colours, and its logo at the screen's density.
        QCOMPARE(window->color(), QColor(22, 60, 110));
        QCOMPARE(text->property("color").value<QColor>(), QColor(255, 255, 255));
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QVERIFY(image->property("sourceSize").toSize().width() > 0);
        QCOMPARE(warnings.messages(), QStringList());
    } else {
        // The loader's reason, in the library's words, in place of the pass.
        QTRY_COMPARE(text->property("text").toString(),
                     QStringLiteral("The file cannot be opened: No such file or directory."));
        QCOMPARE(window->color(), QColor(Qt::white));
        QCOMPARE(image->property("source").toUrl(), QUrl());
        QCOMPARE(warnings.messages(),
                 QStringList(QStringLiteral("tolvane: Failed to open \"%1\" : \"No such file or directory\"")
                                 .arg(QDir::toNativeSeparators(passFile))));
    }
}

QTEST_MAIN(tst_ReadmeQml)
#include "tst_readmeqml.moc"
