#ifndef TOLVANE_PASS_P_H
#define TOLVANE_PASS_P_H

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>

#include <exception>
#include <memory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcTolvane)

namespace Tolvane {

/**
 * What body gives, or fallback when Qt or the standard library throws inside it: when
 * memory runs out, a public call gives its documented empty result, and no exception
 * leaves the library. The fallbacks are types that are empty without allocating.
 */
template<typename Body, typename Result = decltype(std::declval<Body &>()())>
Result noThrow(Body &&body, Result fallback = Result()) noexcept
{
    try {
        return body();
    } catch (const std::exception &) {
        return fallback;
    }
}

class ZipReader;

// Whether a change message, each "%@" filled with a display text of that length, stays within
// Limits::MaxChangeMessageLength; Field and the loader's warning decide alike.
bool changeMessageFits(const QString &message, int displayLength);

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type);
    ~PassPrivate();

    static const PassPrivate *get(const Pass *pass) { return pass->d_func(); }
    static Pass *fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent);

    QJsonObject passData() const;
    QVector<Field> fieldsForSection(QLatin1String sectionName, const Pass *pass) const;
    // Writes one warning for each limit of limits_p.h that the loaded pass reaches.
    void warnAboutLimits(const Pass *pass) const;

    // False when reading the package failed, which refuses it.
    bool loadMessageCatalog();
    enum class Catalog { Entries, None, Unreadable };
    Catalog readMessages(const QString &directory);
    QString message(const QString &key) const;

    // Declared in this order so that the reader is destroyed before the device it reads.
    std::unique_ptr<QIODevice> buffer;
    std::unique_ptr<ZipReader> zip;
    QJsonObject passObj;
    QHash<QString, QString> messages;
    const Pass::Type passType;
};

} // namespace Tolvane

#endif // TOLVANE_PASS_P_H
