#ifndef TOLVANE_CURRENCYAMOUNT_H
#define TOLVANE_CURRENCYAMOUNT_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class CurrencyAmountPrivate;

/**
 * An amount of money, as the semantic tags "totalPrice" and "balance" give it. Copies
 * share one private that never changes; it outlives its pass.
 */
class TOLVANE_EXPORT CurrencyAmount
{
    Q_GADGET
    Q_PROPERTY(QString amount READ amount CONSTANT)
    Q_PROPERTY(QString currencyCode READ currencyCode CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    CurrencyAmount();
    explicit CurrencyAmount(const QJsonObject &obj); ///< reads an amount object of the semantic tags ("totalPrice")
    ~CurrencyAmount();

    /**
     * The amount as decimal text, as written ("12.50"); a number, which some generators
     * write instead, in its shortest form. Empty when missing or neither.
     */
    QString amount() const;
    QString currencyCode() const; ///< an ISO 4217 code as written; empty when missing or not a string
    bool isEmpty() const;         ///< true when neither the amount nor the currency is given

private:
    std::shared_ptr<const CurrencyAmountPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::CurrencyAmount)

#endif // TOLVANE_CURRENCYAMOUNT_H
