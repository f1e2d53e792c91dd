#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/calendarevent.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace Tolvane;

namespace {

const char couponJson[] = R"json({
    "formatVersion": 1,
    "description": "Lunch voucher",
    "organizationName": "Canteen Ltd",
    "serialNumber": "SN-0042",
    "expirationDate": "2031-05-01T10:00:00Z",
    "voided": true,
    "backgroundColor": "rgb(10,20,30)",
    "logoText": "logo_text",
    "barcodes": [
        {"format": "PKBarcodeFormatPDF417", "message": "M-1", "messageEncoding": "iso-8859-1",
         "altText": "alt_text"},
        {"format": "PKBarcodeFormatQR", "message": "M-2", "messageEncoding": "utf-8"}
    ],
    "locations": [
        {"latitude": 48.8584, "longitude": 2.2945, "altitude": 35.5, "relevantText": "Near the tower"}
    ],
    "coupon": {
        "primaryFields": [
            {"key": "offer", "label": "offer_label", "value": "Soup", "textAlignment": "PKTextAlignmentRight"},
            {"key": "price", "label": "Price", "value": 4.5}
        ],
        "backFields": [
            {"key": "until", "label": "Valid until", "value": "2030-04-02T12:00:00Z"},
            {"key": "offer", "label": "Later offer", "value": "Stew"}
        ]
    }
})json";

const char couponCatalog[] = "\"offer_label\" = \"Today's offer\";\n"
                             "\"logo_text\" = \"Canteen\";\n"
                             "\"alt_text\" = \"Voucher code\";\n";

// A ticket that says what it means, for the value types of its semantics. Its address
// escapes the slashes: moc would take a double slash in a raw string for a comment.
const char concertJson[] = R"json({
    "formatVersion": 1,
    "serialNumber": "C-9",
    "passTypeIdentifier": "pass.example.qml",
    "eventTicket": {},
    "semantics": {
        "eventName": "show_key", "eventStartDate": "2031-06-01T20:00:00+02:00", "flightNumber": 12,
        "venueLocation": {"latitude": 59.9075, "longitude": 10.7531}, "performerNames": ["Aurora", "Sigrid"],
        "seats": [{"seatNumber": "12", "seatSectionColor": "rgb(1,2,3)"}, {"seatNumber": "13"}],
        "passengerName": {"givenName": "Ada"}, "totalPrice": {"amount": "450.00", "currencyCode": "NOK"},
        "venuePlaceID": "IB45"
    },
    "upcomingPassInformation": [{
        "identifier": "u1", "name": "show_key", "dateInformation": {"date": "2031-06-02T20:00:00Z"},
        "semantics": {"venueName": "Hall"}, "URLs": {"transferURL": "https:\/\/example.com\/t"},
        "backFields": [{"key": "b", "label": "show_key", "value": "V"}]
    }]
})json";

const char boardingJson[] = R"json({
    "formatVersion": 1,
    "serialNumber": "BP-1",
    "boardingPass": {"transitType": "PKTransitTypeTrain"}
})json";

} // namespace

/**
 * Hands QML every message written while a test case runs, so that it can compare the
 * whole list: the library writes none for these packages, and the engine must not
 * complain about a binding either. The test log installs its own handler when the first
 * test case starts, so the catcher goes on top of it only then, and comes off before the
 * log closes.
 */
class MessageLog : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void start()
    {
        m_catcher.reset();
        m_catcher = std::make_unique<WarningCatcher>();
    }

    /** Every message since the last call, as "category: text". */
    Q_INVOKABLE QStringList take()
    {
        QStringList messages = m_pending;
        m_pending.clear();
        if (m_catcher) {
            messages += m_catcher->messages();
            m_catcher->clear();
        }
        return messages;
    }

    Q_INVOKABLE void stop() { m_catcher.reset(); }

    /** Messages caught before the test cases ran, reported by the first take(). */
    void addPending(const QStringList &messages) { m_pending += messages; }

private:
    std::unique_ptr<WarningCatcher> m_catcher;
    QStringList m_pending;
};

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        // Declarative code sees the enumerations by name only once the classes are
        // registered; the library leaves that to the application, as done here.
        const QString reason = QStringLiteral("passes are loaded in C++");
        qmlRegisterUncreatableType<Pass>("Tolvane", 1, 0, "Pass", reason);
        qmlRegisterUncreatableType<BoardingPass>("Tolvane", 1, 0, "BoardingPass", reason);
        qmlRegisterUncreatableMetaObject(Barcode::staticMetaObject, "Tolvane", 1, 0, "Barcode", reason);
        qmlRegisterUncreatableMetaObject(CalendarEvent::staticMetaObject, "Tolvane", 1, 0, "CalendarEvent", reason);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        WarningCatcher catcher;
        m_coupon.reset(Pass::fromData(passPackage(couponJson,
                                                  {{QStringLiteral("en.lproj/pass.strings"), QByteArray(couponCatalog)},
                                                   {QStringLiteral("icon.png"), pngBytes(2, 2)}})));
        m_boarding.reset(Pass::fromData(passPackage(boardingJson)));
        const std::unique_ptr<Pass> concert(Pass::fromData(passPackage(
            concertJson, {{QStringLiteral("en.lproj/pass.strings"), QByteArray("\"show_key\" = \"Carmen\";\n")}})));
        QVariantList upcoming;
        QVariantList events;
        if (concert) {
            m_concertSemantics = QVariant::fromValue(concert->semantics());
            for (const UpcomingPassInformationEntry &entry : concert->upcomingPassInformation())
                upcoming.append(QVariant::fromValue(entry));
            for (const CalendarEvent &event : CalendarEvent::fromPass(*concert))
                events.append(QVariant::fromValue(event));
        }
        m_log.addPending(catcher.messages());
        for (QObject *pass : {static_cast<QObject *>(m_coupon.get()), static_cast<QObject *>(m_boarding.get())}) {
            if (pass)
                QQmlEngine::setObjectOwnership(pass, QQmlEngine::CppOwnership);
        }
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("coupon"), m_coupon.get());
        context->setContextProperty(QStringLiteral("boardingPass"), m_boarding.get());
        context->setContextProperty(QStringLiteral("tolvaneLog"), &m_log);
        // Values that outlive the pass they came from, as a user interface keeps them.
        context->setContextProperty(QStringLiteral("concertSemantics"), m_concertSemantics);
        context->setContextProperty(QStringLiteral("concertUpcoming"), upcoming);
        context->setContextProperty(QStringLiteral("concertEvents"), events);
        // Where Qt 5 and Qt 6 differ, the QML checks what this build's Qt does.
        context->setContextProperty(QStringLiteral("qtMajorVersion"), QT_VERSION_MAJOR);
    }

    void cleanupTestCase()
    {
        m_log.stop();
        m_coupon.reset();
        m_boarding.reset();
    }

private:
    MessageLog m_log;
    std::unique_ptr<Pass> m_coupon;
    std::unique_ptr<Pass> m_boarding;
    QVariant m_concertSemantics;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"
