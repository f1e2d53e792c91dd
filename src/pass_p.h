#ifndef TOLVANE_PASS_P_H
#define TOLVANE_PASS_P_H

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcTolvane)

namespace Tolvane {

class ZipReader;

class PassPrivate
{
public:
    explicit PassPrivate(Pass::Type type);
    ~PassPrivate();

    static const PassPrivate *get(const Pass *pass) { return pass->d_func(); }
    static Pass *fromDevice(std::unique_ptr<QIODevice> &device, QObject *parent);

    QJsonObject passData() const;
    QVector<Field> fieldsForSection(QLatin1String sectionName, const Pass *pass) const;

    void loadMessageCatalog();
    bool readMessages(const QString &directory);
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
