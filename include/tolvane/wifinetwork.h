#ifndef TOLVANE_WIFINETWORK_H
#define TOLVANE_WIFINETWORK_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class WifiNetworkPrivate;

/**
 * A Wi-Fi network of the semantic tag "wifiAccess". Copies share one private that never
 * changes; it outlives its pass. The password and the captive-portal token are
 * credentials the issuer hands to the holder: show them to the holder, never log them.
 */
class TOLVANE_EXPORT WifiNetwork
{
    Q_GADGET
    Q_PROPERTY(QString ssid READ ssid CONSTANT)
    Q_PROPERTY(QString password READ password CONSTANT)
    Q_PROPERTY(QString captiveToken READ captiveToken CONSTANT)
    Q_PROPERTY(QUrl captiveTokenAuthURL READ captiveTokenAuthURL CONSTANT)

public:
    WifiNetwork();
    explicit WifiNetwork(const QJsonObject &obj); ///< reads an entry of the semantic tag "wifiAccess"
    ~WifiNetwork();

    QString ssid() const;             ///< the network's name; empty when missing or not a string
    QString password() const;         ///< empty when missing or not a string
    QString captiveToken() const;     ///< a credential for the captive portal; empty when missing
    QUrl captiveTokenAuthURL() const; ///< the server that checks that token; empty when missing

private:
    std::shared_ptr<const WifiNetworkPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::WifiNetwork)

#endif // TOLVANE_WIFINETWORK_H
