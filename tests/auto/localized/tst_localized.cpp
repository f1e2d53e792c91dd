/*
 * Checks how loading a pass with LocalizedTexts or LocalizedImages changes the texts and image
 * files it hands out, against loading it without them. Most tests build a package in memory from a
 * small JSON pass, a catalog and PNG files, while the corpus tests load example passes from disk.
 * Each test first sets the user's language through a UiLanguage guard, then loads, then reads the
 * getters, and the guard stays alive until the last check. The image tests give every file its own
 * size, so the picture that comes back tells which file was picked.
 */
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include "imagekinds.h"
#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <limits>
#include <memory>

using namespace Tolvane;

// QTest::addColumn and QFETCH find a column's type through Qt's meta-type system, which needs this
// for the flags type. The macro specializes a Qt template, so it has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(PassLoader::Options)

namespace {

using Files = QVector<QPair<QString, QByteArray>>;

// The top of the ratio's range, where ratio + 1 would wrap to 0 and a search trying one density
// after another would take billions of steps.
constexpr uint Largest = std::numeric_limits<uint>::max();

// The catalog's path inside the package; the part before the slash is the language directory.
const QString GermanCatalog = QStringLiteral("de.lproj/pass.strings");
// The keys double as the values that the tests put into pass members. "blank" has an empty
// translation on purpose, and "serial" is here so that an untranslated serial number can't be
// explained by a missing key.
const QByteArray German = "\"org\" = \"Stadtwerke\";\n\"title\" = \"Monatskarte\";\n\"logo\" = \"SW\";\n"
                          "\"blank\" = \"\";\n\"serial\" = \"Seriennummer\";\n";

// The default locale, and so the user-interface languages, for as long as it lives.
class UiLanguage
{
public:
    // QLocale() is a copy of the current default, and the member is initialized before the body
    // runs, so the old locale is saved before it is replaced.
    explicit UiLanguage(const QString &language) : m_previous(QLocale()) { QLocale::setDefault(QLocale(language)); }
    // Runs on an early return too, so a QVERIFY or QCOMPARE that fails doesn't leave its language
    // to the next test.
    ~UiLanguage() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The size of the image stored under the index-th name, distinct for every index, so that
// an image's size tells which file was read.
QSize sizeAt(int index)
{
    // Index 0 gives 10x40 and index 1 gives 11x43; kinds() has these two sizes written out, so a
    // change here must be made there too.
    return QSize(10 + index, 40 + 3 * index);
}

// A package with a PNG under each image name (sized by its position) and a catalog in
// each of the catalog directories.
QByteArray imagePackage(const QStringList &images, const QStringList &catalogs)
{
    // The position in images decides the size, and images() finds it again with indexOf, so a name
    // must not be listed twice.
    Files files;
    for (int i = 0; i < images.size(); ++i)
        files.append({images.at(i), pngBytes(sizeAt(i).width(), sizeAt(i).height())});
    // The entry "a" is used by no test: what counts is that the directory holds a catalog, since
    // that affects which language directory is chosen.
    for (const QString &directory : catalogs)
        files.append({directory + QLatin1String("/pass.strings"), QByteArray("\"a\" = \"b\";\n")});
    return passPackage(R"({"formatVersion":1,"eventTicket":{}})", files);
}

// Ties a text member to its getter, so that one set of rows can serve several members.
struct Text
{
    // Serves as the JSON key, as the name of the Qt property and as the start of the row's tag.
    const char *member;
    QString (Pass::*get)() const;
};

// texts_data() uses the key "title" for description and "org" for any other entry, so a new member
// needs a fitting catalog key. texts() picks entries by the start of the tag, so no name here may
// begin with another one.
const Text localizable[] = {
    {"organizationName", &Pass::organizationName},
    {"description", &Pass::description},
};

} // namespace

// Qt Test runs the private slots as tests, and calls a slot ending in _data first to fill the rows
// for the slot it is named after.
class tst_Localized : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void otherTextsStayAsWritten();
    void images_data();
    void images();
    void kinds();
    void corpusTexts_data();
    void corpusTexts();
    void corpusImages_data();
    void corpusImages();
};

void tst_Localized::texts_data()
{
    // Each case is added once for each entry of localizable, with a tag such as "description: no
    // catalog" that texts() later takes apart.
    QTest::addColumn<QJsonValue>("value"); // of the member; undefined leaves it out
    QTest::addColumn<bool>("withCatalog");
    QTest::addColumn<PassLoader::Options>("options");
    QTest::addColumn<QString>("expected");

    const PassLoader::Options none = PassLoader::NoOptions;
    const PassLoader::Options texts = PassLoader::LocalizedTexts;
    const PassLoader::Options wallet = PassLoader::WalletOptions;
    const PassLoader::Options imagesOnly = PassLoader::LocalizedImages;
    for (const Text &text : localizable) {
        const QString key = QString::fromLatin1(text.member) == QLatin1String("description") ? QStringLiteral("title")
                                                                                             : QStringLiteral("org");
        const QString translation
            = key == QLatin1String("title") ? QStringLiteral("Monatskarte") : QStringLiteral("Stadtwerke");
        // The tag's text is a temporary, which is fine because newRow copies it.
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(
                qPrintable(QString::fromLatin1(text.member) + QStringLiteral(": ") + QString::fromLatin1(what)));
        };
        row("key in the catalog") << QJsonValue(key) << true << texts << translation;
        row("key in the catalog, all wallet options") << QJsonValue(key) << true << wallet << translation;
        // Without the text option the getter hands out the key itself, although the catalog could
        // translate it. The image option alone makes no difference to that.
        row("key in the catalog, loaded without the option") << QJsonValue(key) << true << none << key;
        row("key in the catalog, only the image option") << QJsonValue(key) << true << imagesOnly << key;
        row("text the catalog lacks") << QJsonValue("Stadtwerke Nord") << true << texts
                                      << QStringLiteral("Stadtwerke Nord");
        // "ORG" is not found under "org", so the text stays as written.
        row("keys are case-sensitive") << QJsonValue(key.toUpper()) << true << texts << key.toUpper();
        row("no catalog") << QJsonValue(key) << false << texts << key;
        // An empty translation is a valid one and must not fall back to the key "blank". QString()
        // serves as the expected value because a null and an empty string compare equal.
        row("translated to the empty text") << QJsonValue("blank") << true << texts << QString();
        row("member missing") << QJsonValue(QJsonValue::Undefined) << true << texts << QString();
        // A number is read as if the member were absent: the text is empty, and texts() expects no
        // message about it.
        row("member not a string") << QJsonValue(7) << true << texts << QString();
    }
}

void tst_Localized::texts()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, withCatalog);
    QFETCH(PassLoader::Options, options);
    QFETCH(QString, expected);

    const UiLanguage german(QStringLiteral("de"));
    const Files files = withCatalog ? Files{{GermanCatalog, German}} : Files{};
    // The tag says which member the row is for, so the body runs for a single entry and the others
    // are passed over.
    for (const Text &text : localizable) {
        if (!QByteArray(QTest::currentDataTag()).startsWith(text.member))
            continue;
        // The logo text is set in each row as a control: it must become "SW" whenever the catalog
        // is there, even in the rows without the text option.
        QJsonObject members{{QStringLiteral("logoText"), QStringLiteral("logo")}};
        if (!value.isUndefined())
            members.insert(QLatin1String(text.member), value);
        // Set up before loading, so that messages from reading the package are caught as well as
        // those from the getters.
        WarningCatcher catcher;
        const std::unique_ptr<Pass> pass = loadPass(passJson(members, QStringLiteral("storeCard")), files, options);
        QVERIFY(pass);
        QCOMPARE(((*pass).*text.get)(), expected);
        // Declarative code reads the same through the property.
        QCOMPARE(pass->property(text.member).toString(), expected);
        // The logo text is translated whatever the options.
        QCOMPARE(pass->logoText(), withCatalog ? QStringLiteral("SW") : QStringLiteral("logo"));
        // Checked last, because a getter might also report something.
        QCOMPARE(catcher.messages(), QStringList());
    }
}

void tst_Localized::otherTextsStayAsWritten()
{
    // Only the issuer and the title are translated; identifiers never are.
    const UiLanguage german(QStringLiteral("de"));
    // Every value is also a key of the German catalog, so a wrongly translated member would show:
    // the serial number would read "Seriennummer" instead of "serial".
    const QJsonObject members{{QStringLiteral("serialNumber"), QStringLiteral("serial")},
                              {QStringLiteral("passTypeIdentifier"), QStringLiteral("org")},
                              {QStringLiteral("groupingIdentifier"), QStringLiteral("title")},
                              {QStringLiteral("authenticationToken"), QStringLiteral("logo")}};
    const std::unique_ptr<Pass> pass = loadPass(passJson(members, QStringLiteral("storeCard")),
                                                {{GermanCatalog, German}}, PassLoader::WalletOptions);
    QVERIFY(pass);
    QCOMPARE(pass->serialNumber(), QStringLiteral("serial"));
    QCOMPARE(pass->passTypeIdentifier(), QStringLiteral("org"));
    QCOMPARE(pass->groupingIdentifier(), QStringLiteral("title"));
    QCOMPARE(pass->authenticationToken(), QStringLiteral("logo"));
    // The JSON handed out by the pass keeps the written value too.
    QCOMPARE(pass->passJson().value(QLatin1String("serialNumber")).toString(), QStringLiteral("serial"));
}

void tst_Localized::images_data()
{
    // The rows follow one rule: of the files in the chosen language directory and at the root, the
    // highest density not above the ratio wins, and at equal density the language directory goes
    // first. Without the option only the root counts. The last two columns ignore the ratio, so a
    // logo can exist while no file suits the request.
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QStringList>("catalogs"); // directories holding a pass.strings
    QTest::addColumn<QString>("language");
    QTest::addColumn<uint>("ratio");
    QTest::addColumn<QString>("localized"); // the file read with LocalizedImages; empty for none
    QTest::addColumn<QString>("classic");   // the file read without it
    QTest::addColumn<bool>("hasLocalized"); // hasLogo() with LocalizedImages
    QTest::addColumn<bool>("hasClassic");   // and without

    const QString root = QStringLiteral("logo.png");
    const QString root2x = QStringLiteral("logo@2x.png");
    const QString de = QStringLiteral("de.lproj/logo.png");
    const QString de2x = QStringLiteral("de.lproj/logo@2x.png");
    const QString de3x = QStringLiteral("de.lproj/logo@3x.png");
    const QString none;
    const QStringList deCatalog{QStringLiteral("de.lproj")};
    const QString german = QStringLiteral("de");

    QTest::newRow("language directory only")
        << QStringList{de} << deCatalog << german << 1u << de << none << true << false;
    QTest::newRow("language directory only, requested with 2")
        << QStringList{de} << deCatalog << german << 2u << de << none << true << false;
    QTest::newRow("root only") << QStringList{root} << deCatalog << german << 1u << root << root << true << true;
    QTest::newRow("both, the language directory's first")
        << QStringList{root, de} << deCatalog << german << 1u << de << root << true << true;
    QTest::newRow("both at 2x") << QStringList{root2x, de2x, root} << deCatalog << german << 2u << de2x << root2x
                                << true << true;
    // Density outweighs place: at ratio 2 the root's 2x beats the 1x in de.lproj.
    QTest::newRow("denser root file before a plainer localized one")
        << QStringList{de, root2x} << deCatalog << german << 2u << root2x << root2x << true << true;
    // Classic loading sees just the root's 3x, which is above 2, so it picks no file, yet
    // hasLogo() is true.
    QTest::newRow("localized density up to the request") << QStringList{de2x, de3x, QStringLiteral("logo@3x.png")}
                                                         << deCatalog << german << 2u << de2x << none << true << true;
    QTest::newRow("request of 1 takes the plain file, wherever it is")
        << QStringList{de2x, root} << deCatalog << german << 1u << root << root << true << true;
    QTest::newRow("localized 3x alone, requested with 2")
        << QStringList{de3x} << deCatalog << german << 2u << none << none << true << false;
    // Of 20 and 30 only 20 fits a request of 25. The root has nothing but the 30x, so classic
    // loading finds no file.
    QTest::newRow("large request scans both directories")
        << QStringList{QStringLiteral("de.lproj/logo@20x.png"), QStringLiteral("logo@30x.png")} << deCatalog << german
        << 25u << QStringLiteral("de.lproj/logo@20x.png") << none << true << true;
    QTest::newRow("largest request, denser at the root")
        << QStringList{QStringLiteral("de.lproj/logo@20x.png"), QStringLiteral("logo@30x.png")} << deCatalog << german
        << Largest << QStringLiteral("logo@30x.png") << QStringLiteral("logo@30x.png") << true << true;
    // Both files have density 20, and the tie goes to de.lproj although the root's file comes
    // first in the package.
    QTest::newRow("largest request, same density in both")
        << QStringList{QStringLiteral("logo@20x.png"), QStringLiteral("de.lproj/logo@20x.png")} << deCatalog << german
        << Largest << QStringLiteral("de.lproj/logo@20x.png") << QStringLiteral("logo@20x.png") << true << true;

    QTest::newRow("another language's directory is not read")
        << QStringList{QStringLiteral("fr.lproj/logo.png")} << deCatalog << german << 1u << none << none << false
        << false;
    QTest::newRow("another language's directory, the root's file")
        << QStringList{QStringLiteral("fr.lproj/logo.png"), root} << deCatalog << german << 1u << root << root << true
        << true;
    // The directory of the chosen catalog decides for images as well: with a catalog in en.lproj
    // alone, even a German user gets the English logo and de.lproj is passed over.
    QTest::newRow("catalog in another language than the user's image directory")
        << QStringList{de, QStringLiteral("en.lproj/logo.png")} << QStringList{QStringLiteral("en.lproj")} << german
        << 1u << QStringLiteral("en.lproj/logo.png") << none << true << false;
    // Having no logo in de.lproj leads to the root, not on to another language's directory.
    QTest::newRow("catalog directory without images, the root's")
        << QStringList{root, QStringLiteral("fr.lproj/logo.png")} << deCatalog << german << 1u << root << root << true
        << true;
    QTest::newRow("the user's directory is found without a catalog")
        << QStringList{de, QStringLiteral("it.lproj/logo.png")} << QStringList() << german << 1u << de << none << true
        << false;
    // With no catalog to go by, the directories themselves are searched: the user's language, here
    // French, then English. The next row has neither and ends at the root.
    QTest::newRow("without a catalog English is the last resort")
        << QStringList{QStringLiteral("en.lproj/logo.png"), QStringLiteral("it.lproj/logo.png")} << QStringList()
        << QStringLiteral("fr") << 1u << QStringLiteral("en.lproj/logo.png") << none << true << false;
    QTest::newRow("without a catalog nor a directory, the root's")
        << QStringList{QStringLiteral("it.lproj/logo.png"), root} << QStringList() << QStringLiteral("fr") << 1u << root
        << root << true << true;
    // Neither "DE.lproj" nor "Logo.png" may match, so there is no logo in either mode.
    QTest::newRow("names are case-sensitive")
        << QStringList{QStringLiteral("DE.lproj/logo.png"), QStringLiteral("de.lproj/Logo.png")} << QStringList()
        << german << 1u << none << none << false << false;
}

void tst_Localized::images()
{
    QFETCH(QStringList, images);
    QFETCH(QStringList, catalogs);
    QFETCH(QString, language);
    QFETCH(uint, ratio);
    QFETCH(QString, localized);
    QFETCH(QString, classic);
    QFETCH(bool, hasLocalized);
    QFETCH(bool, hasClassic);

    const UiLanguage ui(language);
    const QByteArray package = imagePackage(images, catalogs);
    // The same package is loaded with and without the option, so a row shows both results for
    // identical input.
    for (const bool localize : {true, false}) {
        WarningCatcher catcher;
        const PassLoader::Options options = localize ? PassLoader::LocalizedImages : PassLoader::NoOptions;
        const std::unique_ptr<Pass> pass(PassLoader(options).loadFromData(package));
        QVERIFY(pass);
        const QString expected = localize ? localized : classic;
        // Put before both sides of the comparisons, so that a failure says which of the two loads
        // it came from.
        const QString what = localize ? QStringLiteral("localized: ") : QStringLiteral("classic: ");
        QCOMPARE(what + pass->imageFileName(QStringLiteral("logo"), ratio), what + expected);

        QString image = QStringLiteral("null");
        QByteArray bytes;
        if (!expected.isEmpty()) {
            // The file's position in the row gives the size it was written with. The check catches
            // a row that expects a file it never put into the package.
            const int index = images.indexOf(expected);
            QVERIFY(index >= 0);
            bytes = pngBytes(sizeAt(index).width(), sizeAt(index).height());
            const QString name = expected.mid(expected.lastIndexOf(QLatin1Char('/')) + 1);
            const int at = name.indexOf(QLatin1Char('@'));
            const QString density
                = at < 0 ? QStringLiteral("1") : name.mid(at + 1, name.indexOf(QLatin1Char('x')) - at - 1);
            image = QStringLiteral("%1x%2 at %3").arg(sizeAt(index).width()).arg(sizeAt(index).height()).arg(density);
        }
        QCOMPARE(what + describe(pass->image(QStringLiteral("logo"), ratio)), what + image);
        QCOMPARE(what + describe(pass->logo(ratio)), what + image);
        // The stored PNG must come back byte for byte; where no file is expected, bytes is still
        // empty and so must the data be.
        QVERIFY2(pass->imageData(QStringLiteral("logo"), ratio) == bytes, qPrintable(what + QStringLiteral("bytes")));

        const bool has = localize ? hasLocalized : hasClassic;
        QCOMPARE(what + QVariant(pass->hasLogo()).toString(), what + QVariant(has).toString());
        QCOMPARE(pass->hasImage(QStringLiteral("logo")), has);
        QCOMPARE(catcher.messages(), QStringList());
    }
}

// Puts one kind of image at a time into the package and asks for all of them, so a getter wired to
// another kind's file would be noticed.
void tst_Localized::kinds()
{
    const UiLanguage german(QStringLiteral("de"));
    for (const ImageKind &present : allImageKinds) {
        const QString base = QStringLiteral("de.lproj/") + QLatin1String(present.baseName);
        const QByteArray package = imagePackage({base + QLatin1String(".png"), base + QLatin1String("@2x.png")},
                                                {QStringLiteral("de.lproj")});
        for (const bool localize : {true, false}) {
            const std::unique_ptr<Pass> pass(
                PassLoader(localize ? PassLoader::LocalizedImages : PassLoader::NoOptions).loadFromData(package));
            QVERIFY(pass);
            for (const ImageKind &kind : allImageKinds) {
                // Compares addresses, so both loops must go over allImageKinds by reference; with
                // copies the two would never be the same.
                const bool expected = localize && &kind == &present;
                const QByteArray what = QByteArray(present.baseName) + " in the package, " + kind.baseName
                    + (localize ? " localized" : " classic");
                QVERIFY2(((*pass).*kind.has)() == expected, what.constData());
                QVERIFY2(pass->property(kind.property) == QVariant(expected), what.constData());
                // The plain file was stored at index 0, hence 10x40. Classic loading finds
                // nothing, as both files lie in de.lproj.
                QVERIFY2(describe(((*pass).*kind.get)(1))
                             == (expected ? QStringLiteral("10x40 at 1") : QStringLiteral("null")),
                         what.constData());
                // A request of 3 has no 3x file to take and falls to the 2x one, stored at index 1
                // with 11x43.
                QVERIFY2(describe(((*pass).*kind.get)(3))
                             == (expected ? QStringLiteral("11x43 at 2") : QStringLiteral("null")),
                         what.constData());
            }
        }
    }
}

void tst_Localized::corpusTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<PassLoader::Options>("options");
    QTest::addColumn<QString>("organizationName");
    QTest::addColumn<QString>("description");

    const PassLoader::Options texts = PassLoader::LocalizedTexts;
    QTest::newRow("German") << QStringLiteral("de") << texts << QStringLiteral("Mini-Shop Plus")
                            << QStringLiteral("Mini-Shop Plus Mitgliedskarte");
    QTest::newRow("French") << QStringLiteral("fr") << texts << QStringLiteral("Mini-Shop Plus")
                            << QStringLiteral("Carte de membre Mini-Shop Plus");
    // The expected title is the English one, as opposed to the keys that the classic row below
    // gets.
    QTest::newRow("Italian, the English fallback") << QStringLiteral("it") << texts << QStringLiteral("Mini-Shop Plus")
                                                   << QStringLiteral("Mini-Shop Plus Membership Card");
    QTest::newRow("German, classic") << QStringLiteral("de") << PassLoader::Options()
                                     << QStringLiteral("organization_name") << QStringLiteral("description_text");
}

void tst_Localized::corpusTexts()
{
    QFETCH(QString, language);
    QFETCH(PassLoader::Options, options);
    QFETCH(QString, organizationName);
    QFETCH(QString, description);

    const QString file = QStringLiteral("pd95-example-pass-multilang.pkpass");
    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    const UiLanguage ui(language);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(PassLoader(options).load(corpusFile(file)));
    // Stops the test here on a failed load, before the pointer is used.
    QVERIFY(pass);
    QCOMPARE(pass->organizationName(), organizationName);
    QCOMPARE(pass->description(), description);
    QCOMPARE(pass->logoText(), QString()); // translated to the empty text in every catalog
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_Localized::corpusImages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<PassLoader::Options>("options");
    // The order is that of the loop in corpusImages(), and the two lists are compared position by
    // position.
    QTest::addColumn<QStringList>("expected"); // icon, thumbnail and logo at ratio 2

    const PassLoader::Options images = PassLoader::LocalizedImages;
    const QStringList atRoot{QStringLiteral("icon@2x.png"), QStringLiteral("thumbnail@2x.png"),
                             QStringLiteral("logo@2x.png")};
    // The choice is made for each image on its own: icon and thumbnail come from de.lproj while
    // the logo of the same pass comes from the root.
    QTest::newRow("German") << QStringLiteral("de") << images
                            << QStringList{QStringLiteral("de.lproj/icon@2x.png"),
                                           QStringLiteral("de.lproj/thumbnail@2x.png"), QStringLiteral("logo@2x.png")};
    QTest::newRow("Italian") << QStringLiteral("it") << images
                             << QStringList{QStringLiteral("it.lproj/icon@2x.png"),
                                            QStringLiteral("it.lproj/thumbnail@2x.png"), QStringLiteral("logo@2x.png")};
    QTest::newRow("French, not localized") << QStringLiteral("fr") << images << atRoot;
    QTest::newRow("German, classic") << QStringLiteral("de") << PassLoader::Options() << atRoot;
}

void tst_Localized::corpusImages()
{
    QFETCH(QString, language);
    QFETCH(PassLoader::Options, options);
    QFETCH(QStringList, expected);

    const QString file = QStringLiteral("pkgen-examplePass.pkpass");
    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    const UiLanguage ui(language);
    WarningCatcher catcher;
    const std::unique_ptr<Pass> pass(PassLoader(options).load(corpusFile(file)));
    QVERIFY(pass);
    QStringList picked;
    for (const char *kind : {"icon", "thumbnail", "logo"}) {
        picked.append(pass->imageFileName(QLatin1String(kind), 2));
        // A picked name is not enough: the file must also decode to a picture.
        QVERIFY(!pass->image(QLatin1String(kind), 2).isNull());
    }
    QCOMPARE(picked, expected);
    // Qt's PNG reader itself reports an sRGB profile of some of these files, past the library.
    const QStringList messages = catcher.messages();
    // Any number of these notices is accepted, including none, but a different message fails the
    // test.
    for (const QString &message : messages)
        QCOMPARE(message, pngProfileNotice());
}

// The test class is declared in this source file, so moc's output for it has to be included below,
// after the class.
QTEST_MAIN(tst_Localized)
#include "tst_localized.moc"
