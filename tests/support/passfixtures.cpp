/*
 * Builds passes for tests and writes pass values as single strings, so that one comparison covers
 * a whole value. passJson() makes the pass.json text, which loadPass() packs with other files
 * through passPackage() and loads. The describe() overloads cover one kind of value each, and the
 * image one relies on that for a size and ratio. The corpus functions share one folder fixed at
 * compile time.
 */
#include "passfixtures.h"

#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/location.h>
#include <tolvane/relevantdate.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QMetaEnum>
#include <QtGui/QImage>

#include <cmath>

namespace {

// The shortest text that reads back as the same double, and "nan" for NaN: a location
// compares exactly as one line, and a NaN cannot hide behind a fuzzy comparison. Whole
// numbers are written out, since Qt 6 gives 100000 as "1e+05" and Qt 5 as "100000".
QString number(double value)
{
    // The limit keeps the cast within qint64, and NaN and infinity fail it before reaching the
    // cast. So 8.0 gives "8", while 8.25 takes the line below.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray passJson(const QByteArray &members, const QByteArray &style, const QByteArray &styleObject)
{
    // The members are pasted in unparsed and without outer braces, so a test can pass duplicate
    // keys or broken JSON. With "a":1, style generic and object {} the result is
    // {"formatVersion":1,"generic":{},"a":1}.
    QByteArray json = "{\"formatVersion\":1,\"" + style + "\":" + styleObject;
    if (!members.isEmpty())
        json += ',' + members;
    return json + '}';
}

QByteArray passJson(const QJsonObject &members, const QString &style)
{
    QJsonObject root = members;
    // insert() replaces, so a formatVersion or style key among the members is overwritten. Use the
    // byte array overload to vary them.
    root.insert(QStringLiteral("formatVersion"), 1);
    root.insert(style, QJsonObject());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::unique_ptr<Tolvane::Pass> loadPass(const QByteArray &passJson, const QVector<QPair<QString, QByteArray>> &files,
                                        Tolvane::PassLoader::Options options)
{
    const QByteArray package = passPackage(passJson, files);
    // Empty options take the classic factory, so both ways of loading can be tested through this
    // function.
    if (!options)
        return std::unique_ptr<Tolvane::Pass>(Tolvane::Pass::fromData(package));
    return std::unique_ptr<Tolvane::Pass>(Tolvane::PassLoader(options).loadFromData(package));
}

QString describe(const Tolvane::Barcode &barcode)
{
    // valueToKey() returns null for a value outside the enum, which then shows as "?".
    const char *format = QMetaEnum::fromType<Tolvane::Barcode::Format>().valueToKey(barcode.format());
    return QString::fromLatin1(format ? format : "?") + QLatin1Char('|') + barcode.message() + QLatin1Char('|')
        + barcode.messageEncoding() + QLatin1Char('|') + barcode.alternativeText();
}

QString describe(const Tolvane::Location &location)
{
    return number(location.latitude()) + QLatin1Char(' ') + number(location.longitude()) + QLatin1Char(' ')
        + number(location.altitude()) + QLatin1Char('|') + location.relevantText();
}

QString describe(const Tolvane::RelevantDate &date)
{
    const auto text = [](const QDateTime &dateTime) {
        // An open-ended range thus ends in " .. none".
        return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QStringLiteral("none");
    };
    return text(date.startDate()) + QStringLiteral(" .. ") + text(date.endDate());
}

QString describe(const QSize &size, qreal ratio)
{
    // A 320 by 100 image at ratio 2 reads "320x100 at 2".
    return QStringLiteral("%1x%2 at %3")
        .arg(size.width())
        .arg(size.height())
        .arg(QString::number(ratio, 'g', QLocale::FloatingPointShortest));
}

QString describe(const QImage &image)
{
    return image.isNull() ? QStringLiteral("null") : describe(image.size(), image.devicePixelRatio());
}

QString corpusFolder()
{
    return QStringLiteral(TOLVANE_CORPUS_DIR);
}

QString corpusFile(const QString &fileName)
{
    return QDir(corpusFolder()).filePath(fileName);
}

// Returns the reason the corpus cannot be used, or a null string when it can. An empty file name
// asks about the folder alone.
QString corpusMissing(const QString &fileName)
{
    if (!QFileInfo(corpusFolder()).isDir())
        return QStringLiteral("the third-party corpus is not in %1 (the CMake variable TOLVANE_CORPUS_DIR)")
            .arg(corpusFolder());
    if (!fileName.isEmpty() && !QFileInfo::exists(corpusFile(fileName)))
        return QStringLiteral("%1 is not in the third-party corpus in %2").arg(fileName, corpusFolder());
    return QString();
}
