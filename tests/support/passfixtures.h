#ifndef TOLVANE_TESTS_PASSFIXTURES_H
#define TOLVANE_TESTS_PASSFIXTURES_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include <memory>

QT_BEGIN_NAMESPACE
class QImage;
class QSize;
QT_END_NAMESPACE

namespace Tolvane {
class Barcode;
class Location;
class RelevantDate;
} // namespace Tolvane

// What the suites that make passes share: the pass.json they start from, loading it, and
// a line of text for each value a pass hands out, so that a whole list compares at once
// and a failure shows all of it.

/**
 * The pass.json of a pass of that style ("generic", "boardingPass", ...): "formatVersion"
 * 1, the style's object, and the root members given as JSON text ("\"serialNumber\":\"1\"").
 */
QByteArray passJson(const QByteArray &members = QByteArray(), const QByteArray &style = "generic",
                    const QByteArray &styleObject = "{}");
/** The same with an object's members, compact; an undefined value leaves its member out. */
QByteArray passJson(const QJsonObject &members, const QString &style = QStringLiteral("generic"));

/** The pass of a package that holds pass.json and the files; loaded classically without options. */
std::unique_ptr<Tolvane::Pass> loadPass(const QByteArray &passJson,
                                        const QVector<QPair<QString, QByteArray>> &files = {},
                                        Tolvane::PassLoader::Options options = Tolvane::PassLoader::NoOptions);

/** "QR|message|encoding|alternative text". */
QString describe(const Tolvane::Barcode &barcode);
/** "latitude longitude altitude|relevant text", each number exactly, NaN as "nan". */
QString describe(const Tolvane::Location &location);
/** "start .. end", each in ISO 8601 with its offset, or "none" when invalid. */
QString describe(const Tolvane::RelevantDate &date);
/** "20x10 at 2": the size and device pixel ratio of an image, or "null". */
QString describe(const QImage &image);
/** What describe() tells of an image of that size and ratio. */
QString describe(const QSize &size, qreal ratio);

/** Each value as describe() tells it. */
template<typename T> QStringList describe(const QVector<T> &values)
{
    QStringList lines;
    for (const T &value : values)
        lines.append(describe(value));
    return lines;
}

/**
 * The elements of a list property as generic code sees them, each as describe() tells a T;
 * an element that holds no T says what it holds instead.
 */
template<typename T> QStringList describeProperty(const Tolvane::Pass &pass, const char *name)
{
    QStringList lines;
    const QVariantList list = pass.property(name).toList();
    for (const QVariant &element : list) {
        if (element.userType() != qMetaTypeId<T>())
            lines.append(QStringLiteral("an element of another type: ") + QString::fromLatin1(element.typeName()));
        else
            lines.append(describe(qvariant_cast<T>(element)));
    }
    return lines;
}

/** The folder of third-party packages the suites read: the CMake cache variable TOLVANE_CORPUS_DIR. */
QString corpusFolder();
/** The path of a package of the corpus by its file name. */
QString corpusFile(const QString &fileName);
/**
 * Why a test that needs the corpus, or one file of it, cannot run, naming the folder;
 * empty when it can.
 */
QString corpusMissing(const QString &fileName = QString());

/** Skips the test function unless the corpus is there (with a file name: that package of it). */
#define TOLVANE_SKIP_WITHOUT_CORPUS(...) \
    do { \
        const QString missing = corpusMissing(__VA_ARGS__); \
        if (!missing.isEmpty()) \
            QSKIP(qPrintable(missing)); \
    } while (false)

#endif // TOLVANE_TESTS_PASSFIXTURES_H
