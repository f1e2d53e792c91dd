/*
 * Reads the text fields of one Wi-Fi network out of the JSON object given at construction; each
 * getter looks its key up afresh, so nothing is parsed or checked beforehand.
 */
#include <tolvane/wifinetwork.h>

#include "sharedprivate_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

namespace {

const QLatin1String CaptiveTokenAuthUrlKey("captiveTokenAuthURL");
const QLatin1String CaptiveTokenKey("captiveToken");
const QLatin1String PasswordKey("password");
const QLatin1String SsidKey("ssid");

} // namespace

class WifiNetworkPrivate
{
public:
    explicit WifiNetworkPrivate(const QJsonObject &o = QJsonObject()) : obj(o) { }

    QString text(QLatin1String key) const
    {
        // A missing key or a value that is not a string, such as the number 5, gives a null
        // QString.
        return noThrow([&] { return obj.value(key).toString(); });
    }

    const QJsonObject obj;
};

WifiNetwork::WifiNetwork() : d(makePrivate<WifiNetworkPrivate>()) { }

WifiNetwork::WifiNetwork(const QJsonObject &obj) : d(makePrivate<WifiNetworkPrivate>(obj)) { }

WifiNetwork::~WifiNetwork() = default;

QString WifiNetwork::ssid() const
{
    return d->text(SsidKey);
}

QString WifiNetwork::password() const
{
    return d->text(PasswordKey);
}

QString WifiNetwork::captiveToken() const
{
    return d->text(CaptiveTokenKey);
}

QUrl WifiNetwork::captiveTokenAuthURL() const
{
    // text() guards only its own lookup; the outer noThrow covers building the QUrl. TolerantMode
    // accepts a stray space, encoding it as %20.
    return noThrow([&] { return QUrl(d->text(CaptiveTokenAuthUrlKey), QUrl::TolerantMode); });
}

} // namespace Tolvane
