/*
 * Checks how locations are read from a pass. JSON fragments or whole pass files are loaded, and
 * each location is flattened to one text of latitude, longitude, altitude and relevant text, where
 * "nan" stands for a number that is not there. The table-driven tests compare the C++ accessor and
 * the "locations" property with the same expected list and require that loading gave no warnings.
 * The remaining tests cover translation, default values and copies that are used after their pass
 * is gone.
 */
#include <tolvane/location.h>
#include <tolvane/pass.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

#include <cmath>
#include <memory>

using namespace Tolvane;

// Qt Test runs the private slots in order of declaration, and calls a slot's _data partner first
// to fill the table whose rows the slot then fetches one at a time.
class tst_Location : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void members_data();
    void members();
    void fromPass_data();
    void fromPass();
    void relevantTextIsNotTranslated();
    void defaultConstructed();
    void outlivesItsPass();
    void corpus_data();
    void corpus();
};

void tst_Location::members_data()
{
    // The text of a single list element; members() puts the brackets around it.
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("expected"); // latitude longitude altitude|relevantText

    QTest::newRow("all members") << QByteArray(
        R"({"latitude":37.6189722,"longitude":-122.3748889,"altitude":12.5,"relevantText":"Gate"})")
                                 << QStringLiteral("37.6189722 -122.3748889 12.5|Gate");
    // Without the key the altitude is NaN, not 0, so a caller can tell sea level from unknown.
    QTest::newRow("altitude missing") << QByteArray(R"({"latitude":48.1965,"longitude":16.33654})")
                                      << QStringLiteral("48.1965 16.33654 nan|");
    // Guards against a reader that takes a zero result as a sign that the member is absent; that
    // would give "nan nan nan|" here.
    QTest::newRow("integer zero is zero, not missing")
        << QByteArray(R"({"latitude":0,"longitude":0,"altitude":0})") << QStringLiteral("0 0 0|");
    QTest::newRow("negative integers") << QByteArray(R"({"latitude":-33,"longitude":-70,"altitude":-2})")
                                       << QStringLiteral("-33 -70 -2|");
    // Exponents in either letter case are applied: 4.5e1 is 45, -1E-2 is -0.01 and 1e3 is 1000.
    QTest::newRow("exponent notation") << QByteArray(R"({"latitude":4.5e1,"longitude":-1E-2,"altitude":1e3})")
                                       << QStringLiteral("45 -0.01 1000|");
    // Latitudes beyond 90 and longitudes beyond 180 degrees are neither clamped nor rejected, so
    // range checks are left to the caller.
    QTest::newRow("out of range taken as stored")
        << QByteArray(R"({"latitude":123.5,"longitude":-400,"altitude":100000})")
        << QStringLiteral("123.5 -400 100000|");
    // Even text that would parse cleanly is not converted, so the altitude "0" gives nan and not
    // 0.
    QTest::newRow("digits in strings are no numbers")
        << QByteArray(R"({"latitude":"48.1965","longitude":"16","altitude":"0"})") << QStringLiteral("nan nan nan|");
    // An explicit null reads the same as a missing member.
    QTest::newRow("null") << QByteArray(R"({"latitude":null,"longitude":null,"altitude":null})")
                          << QStringLiteral("nan nan nan|");
    // A conversion through a variant or an int would turn true into 1 and false into 0; the
    // expected nan rules that out.
    QTest::newRow("booleans") << QByteArray(R"({"latitude":true,"longitude":false,"altitude":true})")
                              << QStringLiteral("nan nan nan|");
    QTest::newRow("array and object") << QByteArray(R"({"latitude":[48.1],"longitude":{"value":16.3},"altitude":[]})")
                                      << QStringLiteral("nan nan nan|");
    QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("nan nan nan|");
    // Inside the raw literal \n is a JSON escape of two characters, which parsing turns into the
    // line feed of the expected text. The double spaces at both ends must survive, so nothing may
    // trim the text.
    QTest::newRow("text kept exactly") << QByteArray(
        R"({"latitude":1,"longitude":2,"relevantText":"  Bienvenue\nLe rendez vous  "})")
                                       << QStringLiteral("1 2 nan|  Bienvenue\nLe rendez vous  ");
    // The number 42 does not become the text "42". The coordinates are nan simply because the
    // object lacks them.
    QTest::newRow("text that is a number is empty")
        << QByteArray(R"({"relevantText":42})") << QStringLiteral("nan nan nan|");
    QTest::newRow("member names are case-sensitive")
        << QByteArray(R"({"Latitude":1,"LONGITUDE":2,"Altitude":3,"relevanttext":"x"})")
        << QStringLiteral("nan nan nan|");
}

void tst_Location::members()
{
    QFETCH(QByteArray, object);
    QFETCH(QString, expected);

    // Created ahead of the load, so that warnings given while parsing are collected too.
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass = loadPass(passJson(R"("locations":[)" + object + ']'));
    // QVERIFY leaves the test on a null pass, which keeps the dereferences below valid.
    QVERIFY(pass);
    QCOMPARE(describe(pass->locations()), QStringList{expected});
    // The property goes through the meta-object system and variants, so it could differ from the
    // accessor even when that one is right.
    QCOMPARE(describeProperty<Location>(*pass, "locations"), QStringList{expected});
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Location::fromPass_data()
{
    QTest::addColumn<QByteArray>("members"); // of the root object, besides the type key
    QTest::addColumn<QStringList>("expected");

    // What an element without any usable member reads as.
    const QString empty = QStringLiteral("nan nan nan|");
    QTest::newRow("no locations") << QByteArray() << QStringList();
    QTest::newRow("empty list") << QByteArray(R"("locations":[])") << QStringList();
    QTest::newRow("file order kept") << QByteArray(
        R"("locations":[{"latitude":3,"longitude":1},{"latitude":1,"longitude":2},)"
        R"({"latitude":2,"longitude":3}])")
                                     << QStringList{QStringLiteral("3 1 nan|"), QStringLiteral("1 2 nan|"),
                                                    QStringLiteral("2 3 nan|")};
    // The three elements that are no objects become default locations instead of being dropped, so
    // index 4 in the file is still index 4 in the result.
    QTest::newRow("non-object elements keep their places")
        << QByteArray(R"("locations":[{"latitude":1},7,"x",null,{"latitude":2}])")
        << QStringList{QStringLiteral("1 nan nan|"), empty, empty, empty, QStringLiteral("2 nan nan|")};
    // Twelve equal elements give twelve entries: duplicates are not merged and the list is not cut
    // short. The detour through QVector is there because Qt 5's QList has no constructor that
    // takes a count and a value.
    QTest::newRow("every element counts, however many")
        << QByteArray(R"("locations":[{},{},{},{},{},{},{},{},{},{},{},{}])")
        << QStringList(QVector<QString>(12, empty).toList());
    // The lone object is not treated as a list of one.
    QTest::newRow("a single object instead of a list gives none")
        << QByteArray(R"("locations":{"latitude":1,"longitude":2})") << QStringList();
    QTest::newRow("a string instead of a list gives none") << QByteArray(R"("locations":"48.1,16.3")") << QStringList();
    // eventTicket comes before generic among the type keys, so it is the pass's type object here.
    QTest::newRow("locations inside the type sub-object are not seen")
        << QByteArray(R"("eventTicket":{"locations":[{"latitude":1,"longitude":2}]})") << QStringList();
}

void tst_Location::fromPass()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, expected);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass = loadPass(passJson(members));
    QVERIFY(pass);
    QCOMPARE(describe(pass->locations()), expected);
    QCOMPARE(describeProperty<Location>(*pass, "locations"), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The logo text and the relevant text are the same string, so one catalog entry matches both. Only
// the logo text may come back in German.
void tst_Location::relevantTextIsNotTranslated()
{
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass
        = loadPass(passJson(R"("logoText":"Store nearby","locations":[{"latitude":1,"longitude":2,)"
                            R"("relevantText":"Store nearby"}])"),
                   {{QStringLiteral("en.lproj/pass.strings"), R"("Store nearby" = "Laden in der Nähe";)"}});
    QVERIFY(pass);
    // The catalog is loaded and holds the text, as the translated logo text shows.
    QCOMPARE(pass->logoText(), QStringLiteral("Laden in der Nähe"));
    QCOMPARE(describe(pass->locations()), QStringList{QStringLiteral("1 2 nan|Store nearby")});
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Location::defaultConstructed()
{
    const Location location;
    // NaN is not equal even to itself, so a plain comparison with == could not confirm these
    // values.
    QVERIFY(qIsNaN(location.latitude()));
    QVERIFY(qIsNaN(location.longitude()));
    QVERIFY(qIsNaN(location.altitude()));
    QVERIFY(location.relevantText().isEmpty());

    // Braces are needed here: with parentheses the line would declare a function instead of an
    // object.
    const Location fromEmptyObject{QJsonObject()};
    QCOMPARE(describe(fromEmptyObject), QStringLiteral("nan nan nan|"));
}

void tst_Location::outlivesItsPass()
{
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass = loadPass(
        passJson(R"("locations":[{"latitude":48.5,"longitude":16.25,"altitude":3,"relevantText":"Platform 4"}])"));
    QVERIFY(pass);
    // Both copies, the plain vector and the list of variants, must be taken while the pass is
    // alive; the checks further down read nothing else.
    const QVector<Location> locations = pass->locations();
    const QVariantList variants = pass->property("locations").toList();
    pass.reset();

    // Allocations the pass left behind are reused, so a location that pointed into its
    // pass would now read someone else's bytes.
    const QByteArray filler = passPackage(passJson(R"("locations":[{"latitude":-1,"relevantText":"other"}])"));
    // Pass::fromData hands back a raw pointer that the caller owns. This pass stays alive during
    // the checks, and its values, -1 and "other", differ from the expected ones, so a mix-up would
    // show.
    std::unique_ptr<Pass> other(Pass::fromData(filler));
    QVERIFY(other);

    const QString expected = QStringLiteral("48.5 16.25 3|Platform 4");
    QCOMPARE(locations.size(), 1);
    QCOMPARE(describe(locations.at(0)), expected);
    QCOMPARE(variants.size(), 1);
    // A variant holding some other type would cast to a default location, which reads "nan nan
    // nan|" and fails the comparison.
    QCOMPARE(describe(qvariant_cast<Location>(variants.at(0))), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Location::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // Shared by the three locations of the first row, line feed included.
    const QString text = QStringLiteral("Bienvenue GERMAINE DUPONT\nLe rendez vous");
    QTest::newRow("three stores with a two-line text")
        << QStringLiteral("pkpassvalidator-good.pkpass")
        << QStringList{QStringLiteral("44.8358213 -0.57572959999993 nan|") + text,
                       QStringLiteral("44.8397807 -0.55816700000003 nan|") + text,
                       QStringLiteral("44.83359562 -0.63444033 nan|") + text};
    // The same distinction as in the zero row of members_data(), here in a whole pass file: the
    // altitude must read 0, not nan.
    QTest::newRow("altitude written as integer zero") << QStringLiteral("passkitsharp-bestbuy.pkpass")
                                                      << QStringList{QStringLiteral("33.759419 -84.348478 0|Best Buy")};
    QTest::newRow("two places without altitude or text")
        << QStringLiteral("ueman-Event.pkpass")
        << QStringList{QStringLiteral("37.6189722 -122.3748889 nan|"), QStringLiteral("37.33182 -122.03118 nan|")};
    QTest::newRow("no locations") << QStringLiteral("ueman-cinema.pkpass") << QStringList();
}

void tst_Location::corpus()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);

    // Has to come before the load, so that an absent corpus skips the row instead of failing it at
    // the null check.
    TOLVANE_SKIP_WITHOUT_CORPUS(file);

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);
    QCOMPARE(describe(pass->locations()), expected);
    QCOMPARE(describeProperty<Location>(*pass, "locations"), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Needs no GUI platform, as only a core application is created. The moc output is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_Location)
#include "tst_location.moc"
