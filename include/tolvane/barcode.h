#ifndef TOLVANE_BARCODE_H
#define TOLVANE_BARCODE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class BarcodePrivate;
class Pass;

/**
 * A barcode a pass asks to show. Copies share one private that never changes. A barcode
 * may outlive the pass that made it; alternativeText() then answers untranslated.
 */
class TOLVANE_EXPORT Barcode
{
    Q_GADGET
    Q_PROPERTY(QString alternativeText READ alternativeText CONSTANT)
    Q_PROPERTY(Format format READ format CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString messageEncoding READ messageEncoding CONSTANT)

public:
    enum Format { Invalid, QR, PDF417, Aztec, Code128 };
    Q_ENUM(Format)

    Barcode();
    Barcode(const QJsonObject &obj, const Pass *pass);
    ~Barcode();

    QString alternativeText() const; ///< translated; empty when missing, a null string without a pass
    Format format() const;           ///< Invalid when missing or unrecognised
    QString message() const;         ///< as stored; empty when missing
    QString messageEncoding() const; ///< as stored; empty when missing

private:
    std::shared_ptr<const BarcodePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Barcode)

#endif // TOLVANE_BARCODE_H
