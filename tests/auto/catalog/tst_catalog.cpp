/*
 * Checks how translation catalogs are decoded, split into entries and picked by interface
 * language. The encoding, tokenizer and entries tests hand raw bytes to readCatalog(), while
 * languageChoice, workedExample and corpusCatalogs load a whole pass and compare its logo text and
 * header labels. The default locale is shared state: initTestCase() sets it to German,
 * workedExample relies on that, and tests that need other languages hold a UiLanguages object that
 * puts the earlier locale back when it goes. Each data-driven test creates a WarningCatcher before
 * the code under test runs and expects it to stay empty, so unusable catalogs have to be passed
 * over silently.
 */
#include <tolvane/field.h>
#include <tolvane/pass.h>

#include "catalog_p.h"
#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtTest/QtTest>

#include "fakesystemlocale.h"

#include <memory>

using namespace Tolvane;

using Files = QVector<QPair<QString, QByteArray>>;
using Entries = QHash<QString, QString>;

namespace QTest {
// One entry after the other, by key, each text quoted and escaped as QTest prints strings.
template<> char *toString(const Entries &entries)
{
    // toPrettyUnicode() returns an array made with new[], so the char[] form of unique_ptr is
    // needed to release it with delete[].
    const auto quoted = [](const QString &text) {
        const std::unique_ptr<char[]> pretty(QTest::toPrettyUnicode(text));
        return QString::fromUtf8(pretty.get());
    };
    // QHash has no fixed order. Sorting the keys makes the actual and the expected side of a
    // failed comparison print alike, for instance {"a" = "1"; "b" = "2"}.
    QStringList keys = entries.keys();
    keys.sort();
    QStringList shown;
    for (const QString &key : keys)
        shown.append(quoted(key) + QLatin1String(" = ") + quoted(entries.value(key)));
    const QByteArray text = '{' + shown.join(QLatin1String("; ")).toUtf8() + '}';
    // QTest releases the returned string with delete[], which is why it has to be a qstrdup() copy
    // and not a pointer into the local QByteArray.
    return qstrdup(text.constData());
}
} // namespace QTest

namespace {

/**
 * Makes the default locale's uiLanguages() start with the given tags while it lives.
 * Qt extends such a list with likely forms ("fr-FR" adds "fr" and "fr-Latn-FR"), which
 * all lead to the same directory.
 */
class UiLanguages
{
public:
    // The initializer list runs before the body, so m_previous holds the default locale from
    // before any change. Whether the wanted list really took effect is left in m_ok and has to be
    // asked through isSet().
    explicit UiLanguages(const QStringList &languages) : m_previous(QLocale())
    {
#ifdef TOLVANE_HAVE_QT_PRIVATE
        // The fake has to exist before QLocale::system() is taken on the next line, as that locale
        // is meant to report the fake's languages.
        m_system = std::make_unique<FakeSystemLocale>(languages);
        QLocale::setDefault(QLocale::system());
        // Reads the list back to see that the first tag arrived unchanged. An empty list is
        // accepted without this check, and testing for it first also keeps first() from being
        // called on an empty list.
        m_ok = languages.isEmpty() || QLocale().uiLanguages().value(0) == languages.first();
#else
        // No language, or a single known one, is what a plain default locale can give.
        if (languages.isEmpty()) {
            // The C locale stands in for a user without any language, which is what the rows with
            // an empty list need.
            QLocale::setDefault(QLocale::c());
            m_ok = true;
        } else if (languages.size() == 1 && QLocale(languages.first()).language() != QLocale::C) {
            // QLocale falls back to the C locale for a name it does not know, so the condition
            // above turns away a made-up tag such as "-x". m_ok then stays false and the row is
            // skipped, as is a list of several tags.
            QLocale::setDefault(QLocale(languages.first()));
            m_ok = true;
        }
#endif
    }

    ~UiLanguages()
    {
        // The default locale is put back first and the fake destroyed afterwards, so the default
        // does not go on referring to a system locale that is gone.
        QLocale::setDefault(m_previous);
#ifdef TOLVANE_HAVE_QT_PRIVATE
        m_system.reset();
#endif
    }

    // False means the default locale may not show the requested languages, and results obtained
    // under it would say nothing about the row.
    bool isSet() const
    {
        return m_ok;
    }

private:
    // A copy of the default locale, restored by the destructor. Objects of this class therefore
    // have to be destroyed in the reverse order of their creation, as nested scopes do.
    QLocale m_previous;
#ifdef TOLVANE_HAVE_QT_PRIVATE
    // Owned here so that the fake lives exactly as long as the languages are supposed to be in
    // force.
    std::unique_ptr<FakeSystemLocale> m_system;
#endif
    // Starts as false, so any path through the constructor that sets no locale counts as a
    // failure.
    bool m_ok = false;
};

// This has to be a macro: QSKIP returns from the function it stands in, and the uiLanguages object
// must live until the end of the test function, not just of a helper. It declares a local
// variable, so it fits only once into a scope and has to come before the pass is loaded.
#define SET_UI_LANGUAGES(languages) \
    UiLanguages uiLanguages(languages); \
    if (!uiLanguages.isSet()) \
        QSKIP("this list of interface languages needs Qt's private headers (qtbase5-private-dev)");

/** What a loaded pass shows of the catalog: its logo text, its header field labels and the catalog's language. */
struct Shown
{
    // Stays false when the package gave no pass. The other members are then empty, so a test
    // should check this one first to get a clear failure.
    bool loaded = false;
    QString logoText;
    // In the order of the header fields, which show() creates in the order of its keys.
    QStringList labels;
    // Empty when no catalog was usable, otherwise the language tag through which the catalog was
    // found.
    QString catalogLanguage;
};

// A generic pass whose logo text is the first key and whose header fields are labelled
// with all the keys, in a package that also holds the given files.
Shown show(const QStringList &keys, const Files &files)
{
    // The field keys f0, f1 and so on keep the fields distinct even if two labels are equal. For
    // the keys "greeting" and "farewell", f0 is labelled "greeting" and f1 "farewell".
    QJsonArray fields;
    for (int i = 0; i < keys.size(); ++i)
        fields.append(
            QJsonObject{{QStringLiteral("key"), QStringLiteral("f%1").arg(i)}, {QStringLiteral("label"), keys.at(i)}});
    // value(0) gives an empty string for an empty key list, where at(0) would be out of range.
    const QJsonObject root{{QStringLiteral("formatVersion"), 1},
                           {QStringLiteral("logoText"), keys.value(0)},
                           {QStringLiteral("generic"), QJsonObject{{QStringLiteral("headerFields"), fields}}}};
    // The pass lives only inside this function, so everything a test wants to see of it is copied
    // into Shown before returning.
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(QJsonDocument(root).toJson(QJsonDocument::Compact), files)));
    Shown shown;
    if (!pass)
        return shown;
    shown.loaded = true;
    shown.logoText = pass->logoText();
    shown.catalogLanguage = pass->catalogLanguage();
    // Iterating over a named const list keeps the range-for from detaching a shared QVector.
    const QVector<Field> header = pass->headerFields();
    for (const Field &field : header)
        shown.labels.append(field.label());
    return shown;
}

// Writes each UTF-16 code unit as two bytes and adds no byte-order mark; callers put one in front
// if they want it. A quote, U+0022, becomes 00 22 in big-endian and 22 00 in little-endian order.
// Characters beyond U+FFFF need no special case, since QString already holds them as two surrogate
// units: U+1F6EB goes out as D83D and then DEEB.
QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        if (order == QSysInfo::BigEndian)
            bytes.append(high).append(low);
        else
            bytes.append(low).append(high);
    }
    return bytes;
}

// A German catalog with a bit of everything: a comment, a key defined twice, escapes and
// an empty key with an entry after it.
const char WorkedExample[] = "/* Labels */\n"
                             "\"Gate\" = \"Flugsteig\";\n"
                             "\"Seat\"=\"Sitz\";\n"
                             "\"Note\" = \"Zeile 1\\nZeile 2\";\n"
                             "\"Path\" = \"C:\\\\Temp\";\n"
                             "\"Quote\" = \"Sag \\\"Hallo\\\"\";\n"
                             "\"Gate\" = \"Ausgang\";\n"
                             "\"\" = \"leer\";\n"
                             "\"Late\" = \"Spät\";\n";

// Copies up to the first NUL, so it cannot carry a catalog with a NUL inside. Rows that need one
// append a one-byte QByteArray instead.
QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

// What the reader makes of the catalog for each key: its text, or the key itself when
// the catalog has none, as a pass shows it.
QStringList lookUp(const QByteArray &catalog, const QStringList &keys)
{
    // Falling back to the key makes a missing entry look the same as an entry that translates a
    // text to itself. A catalog holding only "a" = "1" gives "1", "b" for the keys a and b. The
    // entries test compares the hash itself and can tell the two cases apart.
    const Entries entries = readCatalog(catalog);
    QStringList shown;
    for (const QString &key : keys)
        shown.append(entries.value(key, key));
    return shown;
}

} // namespace

// QtTest finds the slots by name: initTestCase() runs before the others and cleanupTestCase()
// after them, and a slot ending in _data supplies the rows for the slot of the same name without
// that ending. Renaming one of a pair without the other breaks the link.
class tst_Catalog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // The reader, fed bytes.
    void encoding_data();
    void encoding();
    void tokenizer_data();
    void tokenizer();
    void entries_data();
    void entries();

    // The loader: which catalog it reads, and what a pass shows of it.
    void languageChoice_data();
    void languageChoice();
    void workedExample_data();
    void workedExample();
    void corpusCatalogs_data();
    void corpusCatalogs();
};

// A failed check here keeps QtTest from running the test functions at all, which is better than a
// series of misleading failures under a wrong locale. Only the part before the first dash is
// compared, so "de" and "de-Latn-DE" both pass.
void tst_Catalog::initTestCase()
{
    // Every catalog below lies in de.lproj, unless a test sets other languages.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt 5 lists "de" first, Qt 6 the likely form "de-Latn-DE": both lead to de.lproj.
    QCOMPARE(QLocale().uiLanguages().value(0).section(QLatin1Char('-'), 0, 0), QStringLiteral("de"));
}

// Leaves the C locale as the default, since the one in force before initTestCase() is not kept
// anywhere.
void tst_Catalog::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// The rows fix these rules: each tag is cut at its first dash and leads to that directory, so
// "de-CH" leads to de.lproj; the first directory whose pass.strings yields an entry is used alone;
// en.lproj is tried last. The reported language is the tag as the user listed it, plain "en" if
// English was reached only as the fallback, and empty if nothing was usable.
void tst_Catalog::languageChoice_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("expected"); // of "greeting" and "farewell"
    QTest::addColumn<QString>("language");     // whose catalog was chosen, as Pass::catalogLanguage() says

    const QString strings = QStringLiteral("/pass.strings");
    // Builds one package file: catalog("de", text) becomes the path "de.lproj/pass.strings" with
    // the text as its content. An empty language gives ".lproj/pass.strings", which one row below
    // uses.
    const auto catalog = [&](const char *language, const char *text) {
        return qMakePair(QLatin1String(language) + QLatin1String(".lproj") + strings, QByteArray(text));
    };
    // The German catalog has no "farewell". Rows that choose it expect the bare key there, which
    // shows that gaps are not filled from the French or English catalog.
    const auto de = catalog("de", "\"greeting\" = \"Hallo\";\n");
    const auto fr = catalog("fr", "\"greeting\" = \"Bonjour\";\n\"farewell\" = \"Au revoir\";\n");
    const auto en = catalog("en", "\"greeting\" = \"Hello\";\n\"farewell\" = \"Goodbye\";\n");
    // The expected texts come in the order greeting, farewell, which has to match the keys that
    // languageChoice() passes to show().
    const QStringList french{QStringLiteral("Bonjour"), QStringLiteral("Au revoir")};
    const QStringList english{QStringLiteral("Hello"), QStringLiteral("Goodbye")};
    const QStringList untranslated{QStringLiteral("greeting"), QStringLiteral("farewell")};
    const auto tags
        = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts); };

    // "de-CH" leads to de.lproj, which is not in the package, so the search moves on to "fr-FR"
    // and fr.lproj. The reported language is the full tag, not the directory name "fr".
    QTest::newRow("de-CH, fr-FR, en-US: French")
        << tags("de-CH,fr-FR,en-US") << Files{fr, en} << french << QStringLiteral("fr-FR");
    QTest::newRow("pt-BR: English as the fallback")
        << tags("pt-BR") << Files{fr, en} << english << QStringLiteral("en");
    QTest::newRow("no language of its own: English")
        << QStringList() << Files{fr, en} << english << QStringLiteral("en");
    // The tag is cut to "pt" before the lookup, so a directory named after the full tag is not
    // found.
    QTest::newRow("pt-BR.lproj is never read")
        << tags("pt-BR") << Files{catalog("pt-BR", "\"greeting\" = \"Olá\";"), en} << english << QStringLiteral("en");
    QTest::newRow("pt-BR.lproj alone leaves the texts untranslated")
        << tags("pt-BR") << Files{catalog("pt-BR", "\"greeting\" = \"Olá\";")} << untranslated << QStringLiteral("");
    QTest::newRow("pt-BR reads pt.lproj")
        << tags("pt-BR") << Files{catalog("pt", "\"greeting\" = \"Olá\";"), en}
        << QStringList{QStringLiteral("Olá"), QStringLiteral("farewell")} << QStringLiteral("pt-BR");
    // The cut is made at the first dash, not the last: the directory is zh.lproj and not
    // zh-Hans.lproj.
    QTest::newRow("zh-Hans-CN reads zh.lproj")
        << tags("zh-Hans-CN") << Files{catalog("zh", "\"greeting\" = \"你好\";"), en}
        << QStringList{QStringLiteral("你好"), QStringLiteral("farewell")} << QStringLiteral("zh-Hans-CN");
    QTest::newRow("a tag without a dash is used whole")
        << tags("de") << Files{de, fr, en} << QStringList{QStringLiteral("Hallo"), QStringLiteral("farewell")}
        << QStringLiteral("de");
    // Cutting at a dash in first place would leave an empty name and lead to ".lproj". That
    // directory is in the package with the text "cut", so a wrong cut shows up in the result
    // instead of passing as a missing catalog.
    QTest::newRow("a tag beginning with a dash is used whole")
        << tags("-x") << Files{catalog("-x", "\"greeting\" = \"dash\";"), catalog("", "\"greeting\" = \"cut\";"), en}
        << QStringList{QStringLiteral("dash"), QStringLiteral("farewell")} << QStringLiteral("-x");
    // One file only: what German lacks stays untranslated, with no French or English behind it.
    QTest::newRow("the first catalog with an entry wins, alone")
        << tags("de-DE,fr-FR") << Files{en, fr, de} << QStringList{QStringLiteral("Hallo"), QStringLiteral("farewell")}
        << QStringLiteral("de-DE");
    // en.lproj is reached here through the user's own tag, so "en-GB" is reported and not the "en"
    // of the fallback.
    QTest::newRow("English listed first wins")
        << tags("en-GB,fr-FR") << Files{fr, en} << english << QStringLiteral("en-GB");
    QTest::newRow("de-CH, de without de.lproj: English")
        << tags("de-CH,de") << Files{fr, en} << english << QStringLiteral("en");
    // Where no language can lead anywhere but English, which is read in the end anyway.
    QTest::newRow("no catalog at all") << tags("de-DE") << Files{} << untranslated << QStringLiteral("");
    // The same package as in the next row gives the same texts, but the reported language differs:
    // "en" as the fallback here, "en-GB" there because the user listed it.
    QTest::newRow("English alone, German user") << tags("de-DE") << Files{en} << english << QStringLiteral("en");
    QTest::newRow("English alone, English user")
        << tags("en-GB,de-DE") << Files{en} << english << QStringLiteral("en-GB");
    QTest::newRow("English alone, no language") << QStringList() << Files{en} << english << QStringLiteral("en");
    // An English catalog without entries counts as no catalog, so the language is empty as well
    // and not "en".
    QTest::newRow("English alone and empty")
        << tags("en-GB") << Files{catalog("en", "/* to do */\n")} << untranslated << QStringLiteral("");
    QTest::newRow("English beside a directory no tag leads to")
        << tags("de-CH") << Files{catalog("de-CH", "\"greeting\" = \"Grüezi\";"), en} << english
        << QStringLiteral("en");
    QTest::newRow("English beside a directory whose name begins with a dash")
        << tags("-x") << Files{catalog("-x", "\"greeting\" = \"dash\";"), en}
        << QStringList{QStringLiteral("dash"), QStringLiteral("farewell")} << QStringLiteral("-x");
    QTest::newRow("English beside a language directory without a catalog")
        << tags("de-DE") << Files{{QStringLiteral("de.lproj/Localizable.strings"), "\"greeting\" = \"Hallo\";"}, en}
        << english << QStringLiteral("en");
    // Here the name de.lproj belongs to a plain file, so there is no pass.strings below it to
    // read, and its content is not taken for a catalog.
    QTest::newRow("English beside a catalog that is a file")
        << tags("de-DE") << Files{{QStringLiteral("de.lproj"), "\"greeting\" = \"Hallo\";"}, en} << english
        << QStringLiteral("en");
    QTest::newRow("German alone, German user")
        << tags("de-DE") << Files{de} << QStringList{QStringLiteral("Hallo"), QStringLiteral("farewell")}
        << QStringLiteral("de-DE");
    // Only English serves as a fallback. A catalog in a language the user did not list stays
    // unused even if it is the only one.
    QTest::newRow("German alone, French user") << tags("fr-FR") << Files{de} << untranslated << QStringLiteral("");

    // A directory that yields nothing does not end the search: the next language is tried,
    // and in the end English.
    QTest::newRow("catalog of comments only, then French")
        << tags("de-DE,fr-FR") << Files{catalog("de", "/* greeting = Hallo */\n"), fr, en} << french
        << QStringLiteral("fr-FR");
    QTest::newRow("catalog of comments only, then English")
        << tags("de-DE") << Files{catalog("de", "/* greeting = Hallo */\n"), fr, en} << english << QStringLiteral("en");
    QTest::newRow("empty catalog") << tags("de-DE") << Files{catalog("de", ""), fr, en} << english
                                   << QStringLiteral("en");
    // Three bytes hold a key but no room for a value, so no entry results and the search goes on.
    QTest::newRow("catalog of three bytes")
        << tags("de-DE") << Files{catalog("de", "\"a\""), fr, en} << english << QStringLiteral("en");
    // An empty key stops the reader, and here it stops before "greeting" is reached. The catalog
    // is left without entries and counts as unusable, although a valid line follows.
    QTest::newRow("catalog beginning with an empty key")
        << tags("de-DE") << Files{catalog("de", "\"\" = \"x\";\n\"greeting\" = \"Hallo\";"), fr, en} << english
        << QStringLiteral("en");
    QTest::newRow("de.lproj is a file") << tags("de-DE")
                                        << Files{{QStringLiteral("de.lproj"), "\"greeting\" = \"Hallo\";"}, fr, en}
                                        << english << QStringLiteral("en");
    QTest::newRow("de.lproj without pass.strings")
        << tags("de-DE") << Files{{QStringLiteral("de.lproj/Localizable.strings"), "\"greeting\" = \"Hallo\";"}, fr, en}
        << english << QStringLiteral("en");
    // This row and the next fix that both the file name and the directory name are matched with
    // regard to letter case, whatever the file system of the machine does.
    QTest::newRow("catalog file name in other letter case")
        << tags("de-DE") << Files{{QStringLiteral("de.lproj/Pass.strings"), "\"greeting\" = \"Hallo\";"}, fr, en}
        << english << QStringLiteral("en");
    QTest::newRow("directory name in other letter case")
        << tags("de-DE") << Files{{QStringLiteral("DE.lproj/pass.strings"), "\"greeting\" = \"Hallo\";"}, fr, en}
        << english << QStringLiteral("en");
    // Language directories count only at the top level of the package.
    QTest::newRow("language directory below another directory")
        << tags("de-DE")
        << Files{{QStringLiteral("Generic/de.lproj/pass.strings"), "\"greeting\" = \"Hallo\";"}, fr, en} << english
        << QStringLiteral("en");
    // French has usable texts, but no listed tag leads to it and it is not the fallback, so the
    // keys stay as they are.
    QTest::newRow("nothing usable, English empty: untranslated")
        << tags("en-GB,de-DE") << Files{catalog("en", "/* to do */\n"), fr} << untranslated << QStringLiteral("");
}

// The languages are set before show() loads the pass and stay in force until the function returns.
// The logo text is built from the first key, so it has to equal the first expected label.
void tst_Catalog::languageChoice()
{
    QFETCH(QStringList, languages);
    QFETCH(Files, files);
    QFETCH(QStringList, expected);
    QFETCH(QString, language);

    SET_UI_LANGUAGES(languages);
    WarningCatcher catcher;
    const Shown shown = show({QStringLiteral("greeting"), QStringLiteral("farewell")}, files);
    QVERIFY(shown.loaded);
    QCOMPARE(shown.labels, expected);
    QCOMPARE(shown.logoText, expected.first());
    QCOMPARE(shown.catalogLanguage, language);
    // Holds for the rows with empty, misplaced or misnamed catalogs too: passing one over gives no
    // warning.
    QCOMPARE(catcher.messages(), QStringList());
}

// A byte-order mark decides the encoding. Without one the first byte does: ASCII punctuation means
// UTF-8, anything else UTF-16BE. If UTF-8 text is read as UTF-16BE, its bytes are joined in pairs:
// 20 0A 22 47, a space, a line feed and the start of "Gate", turns into U+200A and U+2247. No unit
// equals the quote U+0022, so no entry is found and the keys come back.
void tst_Catalog::encoding_data()
{
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QStringList>("expected"); // of "Gate" and "Exit"

    // The text mixes ASCII, umlauts, a symbol of one UTF-16 unit and one of two, so a mistake in
    // either byte order or in surrogate handling changes the result.
    const QString text = QStringLiteral("\"Gate\" = \"Flugsteig ✈🛫\";\n\"Exit\" = \"Ausgang für Gäste\";\n");
    // Together the two parts are the UTF-8 form of the text above, so a NUL can be placed exactly
    // between the entries.
    const QByteArray firstOnly = "\"Gate\" = \"Flugsteig ✈🛫\";\n";
    const QByteArray secondOnly = "\"Exit\" = \"Ausgang für Gäste\";\n";
    const QStringList translated{QStringLiteral("Flugsteig ✈🛫"), QStringLiteral("Ausgang für Gäste")};
    const QStringList untranslated{QStringLiteral("Gate"), QStringLiteral("Exit")};
    const QStringList gateOnly{QStringLiteral("Flugsteig ✈🛫"), QStringLiteral("Exit")};
    // None of the marks begins with ASCII punctuation. Judged by the first byte alone, UTF-8 and
    // little-endian text behind a mark would be read as UTF-16BE, so the marks have to be looked
    // at first.
    const QByteArray utf8Mark = "\xEF\xBB\xBF";
    const QByteArray beMark = "\xFE\xFF";
    const QByteArray leMark = "\xFF\xFE";
    // Built from a count and a character because a QByteArray made from a string literal would end
    // at the NUL and be empty.
    const QByteArray nul(1, '\0');

    QTest::newRow("UTF-8 beginning with a quote") << text.toUtf8() << translated;
    QTest::newRow("UTF-8 beginning with a comment") << "/* Labels */\n" + text.toUtf8() << translated;
    QTest::newRow("UTF-8 with CRLF line ends")
        << QString(text).replace(QLatin1String("\n"), QLatin1String("\r\n")).toUtf8() << translated;
    // The punctuation ranges end to end: each of these first bytes selects UTF-8...
    for (const char first : {'!', '/', ':', '@', '[', '`', '{', '~'})
        QTest::addRow("UTF-8 beginning with %c", first) << QByteArray(1, first) + '\n' + text.toUtf8() << translated;
    // ...and each of these, just outside them or no ASCII at all, selects UTF-16BE, under
    // which UTF-8 text holds no quote.
    for (const uchar first : {0x09, 0x0a, 0x20, 0x30, 0x39, 0x41, 0x5a, 0x61, 0x7a, 0x7f, 0x80, 0xc3, 0xff})
        QTest::addRow("UTF-8 beginning with byte 0x%02x", first)
            << QByteArray(1, char(first)) + '\n' + text.toUtf8() << untranslated;
    // Only the entry before the NUL is read, so "Exit" shows its key.
    QTest::newRow("UTF-8, a NUL ends the text") << firstOnly + nul + secondOnly << gateOnly;

    // The mend: a byte-order mark names its encoding.
    QTest::newRow("UTF-8 with a byte-order mark") << utf8Mark + text.toUtf8() << translated;
    QTest::newRow("UTF-8 with a byte-order mark, a NUL ends the text")
        << utf8Mark + firstOnly + nul + secondOnly << gateOnly;
    QTest::newRow("UTF-16BE with a byte-order mark") << beMark + utf16(text, QSysInfo::BigEndian) << translated;
    // The extra byte makes the length odd and cannot form a code unit. It must not spoil the
    // entries before it.
    QTest::newRow("UTF-16BE with a byte-order mark and an odd last byte")
        << beMark + utf16(text, QSysInfo::BigEndian) + 'x' << translated;
    // The first byte is the 00 of the opening quote 00 22. That is no punctuation, so big-endian
    // is chosen without a mark.
    QTest::newRow("UTF-16BE without a byte-order mark") << utf16(text, QSysInfo::BigEndian) << translated;
    QTest::newRow("UTF-16LE with a byte-order mark") << leMark + utf16(text, QSysInfo::LittleEndian) << translated;
    QTest::newRow("UTF-16LE with a byte-order mark and an odd last byte")
        << leMark + utf16(text, QSysInfo::LittleEndian) + 'x' << translated;
    QTest::newRow("UTF-16LE with a byte-order mark and a comment")
        << leMark + utf16(QStringLiteral("/* Übersetzung */\r\n") + text, QSysInfo::LittleEndian) << translated;

    // Without a mark, little-endian text begins with punctuation, reads as UTF-8 and ends
    // at the NUL after it.
    QTest::newRow("UTF-16LE without a byte-order mark") << utf16(text, QSysInfo::LittleEndian) << untranslated;
    // The text begins with 2F 00. The slash selects UTF-8, and the NUL right behind it ends the
    // text before any quote.
    QTest::newRow("UTF-16LE without a byte-order mark, beginning with a comment")
        << utf16(QStringLiteral("/* x */\n") + text, QSysInfo::LittleEndian) << untranslated;
    // A mark is believed even if the text contradicts it. With the bytes swapped, the quote U+0022
    // reads as U+2200, so neither this row nor the next finds an entry.
    QTest::newRow("UTF-16BE behind a little-endian mark") << leMark + utf16(text, QSysInfo::BigEndian) << untranslated;
    QTest::newRow("UTF-16LE behind a big-endian mark") << beMark + utf16(text, QSysInfo::LittleEndian) << untranslated;
}

// The keys are looked up in the order Gate, Exit, which is the order of the expected column.
void tst_Catalog::encoding()
{
    QFETCH(QByteArray, catalog);
    QFETCH(QStringList, expected);

    WarningCatcher catcher;
    QCOMPARE(lookUp(catalog, {QStringLiteral("Gate"), QStringLiteral("Exit")}), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The reader pairs quoted texts: the first is a key, the next its value, and so on, with whatever
// lies between them ignored. A backslash hides the character after it from the search for quotes.
// Most catalogs are raw string literals, so their backslashes reach the reader exactly as they
// stand here.
void tst_Catalog::tokenizer_data()
{
    QTest::addColumn<QByteArray>("catalog"); // UTF-8
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    // The keys and the expected texts are matched by position, so both lists of a row need the
    // same length. A key that is expected to come back as itself is one the catalog does not hold.
    const auto list = [](std::initializer_list<const char *> texts) {
        QStringList strings;
        for (const char *t : texts)
            strings.append(QString::fromUtf8(t));
        return strings;
    };

    QTest::newRow("no space around the equals sign")
        << utf8(R"("a"="1";"b"="2";)") << list({"a", "b"}) << list({"1", "2"});
    // Neither the equals sign nor the semicolon is required: a colon, a double equals sign and
    // loose words all count as filler.
    QTest::newRow("any text without quotes between entries")
        << utf8("\"a\" : \"1\" ;;\n garbage\t\"b\"  ==  \"2\" trailing") << list({"a", "b"}) << list({"1", "2"});
    QTest::newRow("line breaks inside the quotes")
        << utf8("\"two\nlines\" = \"one\r\ntwo\";") << list({"two\nlines"}) << list({"one\r\ntwo"});
    // " a " and "a" are different keys, so the second one finds nothing and comes back unchanged.
    QTest::newRow("keys keep their spaces")
        << utf8("\" a \" = \"spaced\";") << list({" a ", "a"}) << list({"spaced", "a"});
    QTest::newRow("last definition wins") << utf8(R"("a" = "1"; "a" = "2";)") << list({"a"}) << list({"2"});
    QTest::newRow("keys are case-sensitive")
        << utf8(R"("Gate" = "Flugsteig";)") << list({"gate", "GATE", "Gate"}) << list({"gate", "GATE", "Flugsteig"});

    // Unescaping: three pairs are translated, every other backslash stays.
    QTest::newRow("backslash pairs in a value")
        << utf8(R"("a" = "1\\2\n3\r4";)") << list({"a"}) << list({"1\\2\n3\r4"});
    // A backslash before t, an apostrophe, U, a quote or x is kept together with that character.
    // Only the four backslashes at the end change: they are two pairs, and each pair becomes one
    // backslash.
    QTest::newRow("other escapes stay in a value")
        << utf8(R"("a" = "\t \' \U00E9 \" \x \\\\";)") << list({"a"}) << list({R"(\t \' \U00E9 \" \x \\)"});
    QTest::newRow("a value is not trimmed") << utf8("\"a\" = \"  1  \";") << list({"a"}) << list({"  1  "});
    // The entry exists with an empty text, so the result is "" and not the key "a".
    QTest::newRow("empty value") << utf8(R"("a" = ""; "b" = "2";)") << list({"a", "b"}) << list({"", "2"});

    // Keys are stored exactly as written, backslashes included.
    QTest::newRow("escaped quote in a key")
        << utf8(R"("say \"hi\"" = "1";)") << list({R"(say \"hi\")", "say \"hi\""}) << list({"1", "say \"hi\""});
    // The key holds a backslash and the letter n. Looking it up with a real line feed fails,
    // although the same pair in a value would have become one.
    QTest::newRow("escape in a key is not translated")
        << utf8(R"("a\nb" = "1";)") << list({"a\\nb", "a\nb"}) << list({"1", "a\nb"});
    // The first backslash hides the second, so the quote after them is a real one and closes the
    // key. Both backslashes remain part of it.
    QTest::newRow("escaped backslash before a key's closing quote")
        << utf8(R"("a\\" = "1";)") << list({"a\\\\", "a\\"}) << list({"1", "a\\"});
    // The hidden quote does not end the value, and the backslash before it stays in the text.
    QTest::newRow("escaped quote in a value")
        << utf8(R"("a" = "x\"y"; "b" = "2";)") << list({"a", "b"}) << list({"x\\\"y", "2"});

    // Where the reading stops.
    QTest::newRow("an empty key ends the file")
        << utf8(R"("a" = "1"; "" = "2"; "b" = "3";)") << list({"a", "b", ""}) << list({"1", "b", ""});
    // An entry is kept only once the closing quote of its value is found, so "b" is dropped while
    // the complete "a" before it stays.
    QTest::newRow("the file ends inside a value")
        << utf8(R"("a" = "1"; "b" = "2)") << list({"a", "b"}) << list({"1", "b"});
    QTest::newRow("the file ends after a key") << utf8(R"("a" = "1"; "b")") << list({"a", "b"}) << list({"1", "b"});
    QTest::newRow("the file ends inside a key") << utf8(R"("a" = "1"; "b)") << list({"a", "b"}) << list({"1", "b"});
    // The last quote is hidden by its backslash, which leaves the value of "b" without an end.
    QTest::newRow("the file ends with an escaped quote")
        << utf8(R"("a" = "1"; "b" = "2\")") << list({"a", "b"}) << list({"1", "b"});

    // Quirks of the quote search.
    QTest::newRow("a quote in a comment shifts the pairing")
        << utf8(R"(/* "x" */ "a" = "1"; "b" = "2";)") << list({"x", "1", "a", "b"}) << list({"a", "b", "a", "b"});
    // The character after a key's closing quote is skipped, and here it is the quote that opens v.
    // The next quote found is the one after v, so the value runs from there to the quote before w
    // and is " = ". The rest holds no complete pair, so "v" is no key.
    QTest::newRow("value quote right after the key's closing quote")
        << utf8(R"("k""v" = "w";)") << list({"k", "v"}) << list({" = ", "v"});
    // The skipped character is the backslash, so it does not hide the quote behind it and the
    // value is read as "1".
    QTest::newRow("the character after a key's closing quote is not examined")
        << utf8(R"("a"\"1";"b"="2";)") << list({"a", "b"}) << list({"1", "2"});
    // The hidden first quote shifts the pairing. The quote after a opens the key " = ", the 1
    // behind it is skipped, and the quote after 1 opens the value "; ". A second " = " begins
    // after b, but its value has no closing quote, so the first one stays.
    QTest::newRow("a backslash hides the character after it")
        << utf8(R"(\"a" = "1"; "b" = "2";)") << list({"a", " = ", "b"}) << list({"a", "; ", "b"});
}

void tst_Catalog::tokenizer()
{
    QFETCH(QByteArray, catalog);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);

    WarningCatcher catcher;
    QCOMPARE(lookUp(catalog, keys), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The whole hash is compared, so a surplus entry fails a row here, which the lookups of the
// tokenizer test would not notice. An empty result is also what makes the loader move on to the
// next language.
void tst_Catalog::entries_data()
{
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<Entries>("expected"); // every entry, and nothing else

    const QByteArray nul(1, '\0');

    // Too short for an entry, or no text at all.
    QTest::newRow("no bytes") << QByteArray() << Entries();
    QTest::newRow("one quote") << utf8("\"") << Entries();
    QTest::newRow("three bytes") << utf8(R"("a")") << Entries();
    QTest::newRow("a UTF-16LE byte-order mark alone") << QByteArray("\xFF\xFE") << Entries();
    QTest::newRow("a UTF-8 byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << Entries();
    // Four bytes in all, but only the quote is left once the mark is taken off.
    QTest::newRow("a UTF-8 byte-order mark and a quote") << QByteArray("\xEF\xBB\xBF\"") << Entries();
    QTest::newRow("four NULs") << nul + nul + nul + nul << Entries();
    QTest::newRow("comments only") << utf8("/* \n */\n// none\n") << Entries();

    // The equals sign cannot be dropped from this row: the character after the key's closing quote
    // is skipped, so without it the value's opening quote would be lost. QString() compares equal
    // to an empty string, so it does not matter whether the reader stores a null or an empty one.
    QTest::newRow("the smallest entry") << utf8(R"("a"="")") << Entries{{QStringLiteral("a"), QString()}};
    QTest::newRow("a later definition replaces the earlier")
        << utf8(R"("a" = "1"; "a" = "2";)") << Entries{{QStringLiteral("a"), QStringLiteral("2")}};
    QTest::newRow("nothing after an empty key is kept, nor the empty key")
        << utf8(R"("a" = "1"; "" = "2"; "b" = "3";)") << Entries{{QStringLiteral("a"), QStringLiteral("1")}};
    QTest::newRow("an entry cut short is not kept")
        << utf8(R"("a" = "1"; "b" = "2)") << Entries{{QStringLiteral("a"), QStringLiteral("1")}};
    // x is taken as a key and the next quoted text, a, as its value; 1 and b form the second pair.
    // The 2 is left as a key without a value and is dropped.
    QTest::newRow("a quote in a comment pairs the texts anew")
        << utf8(R"(/* "x" */ "a" = "1"; "b" = "2";)")
        << Entries{{QStringLiteral("x"), QStringLiteral("a")}, {QStringLiteral("1"), QStringLiteral("b")}};
    QTest::newRow("keys as written, values unescaped")
        << utf8(R"("a\nb" = "1\n2"; "say \"hi\"" = "\"hi\"";)")
        << Entries{{QStringLiteral("a\\nb"), QStringLiteral("1\n2")},
                   {QStringLiteral("say \\\"hi\\\""), QStringLiteral("\\\"hi\\\"")}};
    // No mark is needed, since the first byte is 00. The umlaut stands in a key here, so keys are
    // checked for correct decoding too.
    QTest::newRow("UTF-16BE without a byte-order mark")
        << utf16(QStringLiteral("\"Tür\" = \"Door\";\n\"Sitz\" = \"Seat\";"), QSysInfo::BigEndian)
        << Entries{{QStringLiteral("Tür"), QStringLiteral("Door")}, {QStringLiteral("Sitz"), QStringLiteral("Seat")}};
    // "Gate" has the text of its later line, and neither the empty key nor "Late" behind it
    // appears. The escaped quotes keep their backslashes, while the doubled one in the path
    // becomes single.
    QTest::newRow("the worked example") << utf8(WorkedExample)
                                        << Entries{{QStringLiteral("Gate"), QStringLiteral("Ausgang")},
                                                   {QStringLiteral("Seat"), QStringLiteral("Sitz")},
                                                   {QStringLiteral("Note"), QStringLiteral("Zeile 1\nZeile 2")},
                                                   {QStringLiteral("Path"), QStringLiteral("C:\\Temp")},
                                                   {QStringLiteral("Quote"), QStringLiteral("Sag \\\"Hallo\\\"")}};
}

// On a mismatch QCOMPARE prints both hashes through the toString() specialization at the top.
void tst_Catalog::entries()
{
    QFETCH(QByteArray, catalog);
    QFETCH(Entries, expected);

    WarningCatcher catcher;
    QCOMPARE(readCatalog(catalog), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Each row is one key loaded in a pass of its own. Where key and expected text are equal, the
// German catalog has no entry for it.
void tst_Catalog::workedExample_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a later line replaces Gate") << QStringLiteral("Gate") << QStringLiteral("Ausgang");
    QTest::newRow("Seat without spaces") << QStringLiteral("Seat") << QStringLiteral("Sitz");
    QTest::newRow("Note with a line feed") << QStringLiteral("Note") << QStringLiteral("Zeile 1\nZeile 2");
    QTest::newRow("Path with one backslash") << QStringLiteral("Path") << QStringLiteral("C:\\Temp");
    QTest::newRow("Quote keeps both backslashes") << QStringLiteral("Quote") << QStringLiteral("Sag \\\"Hallo\\\"");
    QTest::newRow("Late, after the empty key, is never read") << QStringLiteral("Late") << QStringLiteral("Late");
    QTest::newRow("Boarding is not in the file") << QStringLiteral("Boarding") << QStringLiteral("Boarding");
    // The catalog does contain a line for the empty key, with the text "leer", but an empty logo
    // text and an empty label must stay empty.
    QTest::newRow("the empty text") << QString() << QString();
}

// Sets no languages of its own and depends on the German default from initTestCase() to have
// de.lproj chosen.
void tst_Catalog::workedExample()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const QByteArray catalog = WorkedExample;
    // English stands behind German, so a German catalog that counted as unusable would
    // show up as English translations.
    const QByteArray english = "\"Gate\" = \"Exit\";\n\"Late\" = \"Late (en)\";\n\"Boarding\" = \"Boarding (en)\";\n";

    WarningCatcher catcher;
    // The one key serves both as the logo text and as the only label, so both ways to a
    // translation are checked. For "Late" the German catalog gives nothing and the key itself is
    // shown; "Late (en)" would mean that the English catalog had been consulted.
    const Shown shown = show(
        {key},
        {{QStringLiteral("de.lproj/pass.strings"), catalog}, {QStringLiteral("en.lproj/pass.strings"), english}});
    QVERIFY(shown.loaded);
    QCOMPARE(shown.labels, QStringList{expected});
    QCOMPARE(shown.logoText, expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// Each row names a single language, which UiLanguages can also set without Qt's private headers.
// The region in the tag plays no part in the choice: "fr-CA" reads the French catalog and "de-AT"
// the German one.
void tst_Catalog::corpusCatalogs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("logoText");
    QTest::addColumn<QStringList>("headerLabels");

    // UTF-8 catalogs in de, en and fr; the logo text translates to an empty string.
    const QString multilang = QStringLiteral("pd95-example-pass-multilang.pkpass");
    QTest::newRow("multilang in German") << multilang << QStringLiteral("de-DE") << QString()
                                         << QStringList{QStringLiteral("Stufe")};
    QTest::newRow("multilang in French") << multilang << QStringLiteral("fr-CA") << QString()
                                         << QStringList{QStringLiteral("Niveau")};
    // The package has no Japanese catalog, so the label comes from the English one.
    QTest::newRow("multilang in Japanese, so English")
        << multilang << QStringLiteral("ja-JP") << QString() << QStringList{QStringLiteral("Tier")};
    // UTF-8 catalogs with CRLF line ends, the English one with comments.
    const QString eurowings = QStringLiteral("catima-Eurowings.pkpass");
    QTest::newRow("Eurowings in German") << eurowings << QStringLiteral("de-AT") << QString()
                                         << QStringList{QStringLiteral("Gate"), QStringLiteral("Sitz")};
    QTest::newRow("Eurowings in English") << eurowings << QStringLiteral("en-US") << QString()
                                          << QStringList{QStringLiteral("Gate"), QStringLiteral("Seat")};
    // Expects the same labels as the English row, but reached through the fallback.
    QTest::newRow("Eurowings in Italian, so English") << eurowings << QStringLiteral("it-IT") << QString()
                                                      << QStringList{QStringLiteral("Gate"), QStringLiteral("Seat")};
}

// Runs the same path as show() on packages read from disk. The rows that cannot run are skipped
// before the pass is loaded, and the languages stay set while its texts are read.
void tst_Catalog::corpusCatalogs()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QString, logoText);
    QFETCH(QStringList, headerLabels);

    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    SET_UI_LANGUAGES(QStringList{language});

    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    // Has to come before the first use of the pass, because QVERIFY leaves the function on a null
    // pointer.
    QVERIFY(pass);
    QCOMPARE(pass->logoText(), logoText);
    QStringList labels;
    const QVector<Field> header = pass->headerFields();
    for (const Field &field : header)
        labels.append(field.label());
    QCOMPARE(labels, headerLabels);
    QCOMPARE(catcher.messages(), QStringList());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT that is defined in a .cpp file needs its meta-object code in
// the same translation unit.
QTEST_GUILESS_MAIN(tst_Catalog)
#include "tst_catalog.moc"
