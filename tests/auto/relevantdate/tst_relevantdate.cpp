/*
 * Checks the dates a Pass reports through relevantDates(), from the RelevantDate value itself up
 * to whole packages. The value test compares start and end directly, while the other two tests are
 * driven by rows of data. One of them builds a package in memory from a fragment of JSON members,
 * the other reads a package file from the corpus. Both turn the result into text with describe()
 * and compare it with entries of the form "start .. end", where "none" stands for an invalid side.
 * Both also require that loading caught no warning.
 */
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/relevantdate.h>

#include "passfixtures.h"
#include "warningcatcher.h"
#include "zipbuilder.h"

#include <QtCore/QDir>
#include <QtTest/QtTest>

#include <memory>

using namespace Tolvane;

// Qt Test pairs a slot with its rows by name: fromPass_data() runs first, then fromPass() once per
// row. Renaming one of a pair without the other leaves QFETCH without its data.
class tst_RelevantDate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void value();
    void fromPass_data();
    void fromPass();
    void corpus_data();
    void corpus();
};

void tst_RelevantDate::value()
{
    const QDateTime start = QDateTime::fromString(QStringLiteral("2024-10-03T17:00:00Z"), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(QStringLiteral("2024-10-03T23:00:00Z"), Qt::ISODate);
    const RelevantDate none;
    QVERIFY(!none.startDate().isValid());
    QVERIFY(!none.endDate().isValid());

    const RelevantDate interval(start, end);
    QCOMPARE(interval.startDate(), start);
    QCOMPARE(interval.endDate(), end);
    const RelevantDate copy = interval;
    // The text also carries the offset, which QDateTime's == ignores, so this notices a copy that
    // keeps the instant but changes its offset.
    QCOMPARE(describe(copy), describe(interval));
    QVERIFY(copy == interval);
    QVERIFY(!(copy != interval));
    // Equal instants in other offsets are one date, as QDateTime compares them.
    QVERIFY(RelevantDate(start.toOffsetFromUtc(7200), end) == interval);
    // Both sides count, each in its own place: a missing end or swapped ends make a different
    // value.
    QVERIFY(RelevantDate(start, QDateTime()) != interval);
    QVERIFY(RelevantDate(end, start) != interval);
    QVERIFY(none == RelevantDate(QDateTime(), QDateTime()));
}

void tst_RelevantDate::fromPass_data()
{
    // Bare JSON members without outer braces, so rows can join two of them with a comma. An empty
    // expected list means the pass reports no dates.
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QStringList>("expected");

    const QString octoberThird = QStringLiteral("2024-10-03T17:00:00Z .. 2024-10-03T23:00:00Z");
    // The input's offset +00:00 comes back as Z, so the expected text differs from the JSON in
    // form only.
    QTest::newRow("interval") << QByteArray(
        R"("relevantDates":[{"startDate":"2024-10-03T17:00:00+00:00","endDate":"2024-10-03T23:00:00+00:00"}])")
                              << QStringList{octoberThird};
    QTest::newRow("intervals in their order, not sorted")
        << QByteArray(
               R"("relevantDates":[{"startDate":"2025-11-10T17:00:00+01:00","endDate":"2025-11-10T19:00:00+01:00"},)"
               R"({"startDate":"2025-11-09T17:00:00+01:00","endDate":"2025-11-09T23:59:59+01:00"}])")
        << QStringList{QStringLiteral("2025-11-10T17:00:00+01:00 .. 2025-11-10T19:00:00+01:00"),
                       QStringLiteral("2025-11-09T17:00:00+01:00 .. 2025-11-09T23:59:59+01:00")};
    // A single date becomes the start, and the end stays invalid.
    QTest::newRow("single date under relevantDate")
        << QByteArray(R"("relevantDates":[{"relevantDate":"2024-10-04T17:00:00Z"}])")
        << QStringList{QStringLiteral("2024-10-04T17:00:00Z .. none")};
    QTest::newRow("single date under date") << QByteArray(R"("relevantDates":[{"date":"2024-10-04T17:00:00Z"}])")
                                            << QStringList{QStringLiteral("2024-10-04T17:00:00Z .. none")};
    // The first entry has all three keys and yields 2003 from startDate; the second lacks
    // startDate and yields 2002 from relevantDate, not 2001 from date.
    QTest::newRow("startDate before relevantDate before date")
        << QByteArray(R"("relevantDates":[{"date":"2001-01-01T00:00:00Z","relevantDate":"2002-01-01T00:00:00Z",)"
                      R"("startDate":"2003-01-01T00:00:00Z"},{"date":"2001-01-01T00:00:00Z",)"
                      R"("relevantDate":"2002-01-01T00:00:00Z"}])")
        << QStringList{QStringLiteral("2003-01-01T00:00:00Z .. none"), QStringLiteral("2002-01-01T00:00:00Z .. none")};
    // The fallback depends on whether startDate can be read, not on whether it is present: "soon"
    // does not parse, so date is used.
    QTest::newRow("unreadable startDate, single date taken")
        << QByteArray(R"("relevantDates":[{"startDate":"soon","date":"2024-10-04T17:00:00Z"}])")
        << QStringList{QStringLiteral("2024-10-04T17:00:00Z .. none")};
    QTest::newRow("open at its end") << QByteArray(R"("relevantDates":[{"startDate":"2024-10-03T17:00:00Z"}])")
                                     << QStringList{QStringLiteral("2024-10-03T17:00:00Z .. none")};
    QTest::newRow("end alone") << QByteArray(R"("relevantDates":[{"endDate":"2024-10-03T23:00:00Z"}])")
                               << QStringList{QStringLiteral("none .. 2024-10-03T23:00:00Z")};
    // Without an offset in the input none is added: 17:00 gains its seconds but no Z.
    QTest::newRow("date and time without an offset") << QByteArray(R"("relevantDates":[{"date":"2024-10-04T17:00"}])")
                                                     << QStringList{QStringLiteral("2024-10-04T17:00:00 .. none")};
    // Six entries are dropped and the seventh is kept. A bare string is dropped even though it
    // holds a readable date, since an entry has to be an object.
    QTest::newRow("unreadable entries are skipped")
        << QByteArray(R"("relevantDates":[{"startDate":"tomorrow"},7,"2024-10-03T17:00:00Z",null,{},)"
                      R"({"startDate":12345},{"startDate":"2024-10-03T17:00:00Z","endDate":"2024-10-03T23:00:00Z"}])")
        << QStringList{octoberThird};

    const QByteArray classic = R"("relevantDate":"2019-09-08T05:00+02:00")";
    const QStringList fromClassic{QStringLiteral("2019-09-08T05:00:00+02:00 .. none")};
    QTest::newRow("classic relevantDate alone") << classic << fromClassic;
    QTest::newRow("both: the list wins") << classic
            + R"(,"relevantDates":[{"startDate":"2024-10-03T17:00:00Z","endDate":"2024-10-03T23:00:00Z"}])"
                                         << QStringList{octoberThird};
    // In this row and the next two the list yields no entry, being empty, unreadable or an object
    // instead of an array, so the classic date counts again.
    QTest::newRow("empty list: classic") << classic + R"(,"relevantDates":[])" << fromClassic;
    QTest::newRow("list of nothing readable: classic") << classic + R"(,"relevantDates":[{"date":"x"}])" << fromClassic;
    QTest::newRow("not a list: classic") << classic + R"(,"relevantDates":{"startDate":"2024-10-03T17:00:00Z"})"
                                         << fromClassic;
    // Month 13 does not parse, which gives an empty list rather than an entry with two invalid
    // sides.
    QTest::newRow("classic unreadable") << QByteArray(R"("relevantDate":"2013-13-31T00:00Z")") << QStringList();
    QTest::newRow("neither") << QByteArray() << QStringList();
    QTest::newRow("inside the style object: not read")
        << QByteArray(R"("generic":{"relevantDates":[{"date":"2024-10-04T17:00:00Z"}]})") << QStringList();
}

void tst_RelevantDate::fromPass()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, expected);

    // Has to exist before the packages are loaded, or messages from loading would be missed.
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromData(passPackage(passJson(members, "eventTicket"))));
    QVERIFY(pass);
    QCOMPARE(describe(pass->relevantDates()), expected);
    // The same members loaded with WalletOptions must give the same dates. The loader is a
    // temporary that is gone after this statement, so the pass is read without it.
    std::unique_ptr<Pass> wallet(
        PassLoader(PassLoader::WalletOptions).loadFromData(passPackage(passJson(members, "eventTicket"))));
    QVERIFY(wallet);
    QCOMPARE(describe(wallet->relevantDates()), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

void tst_RelevantDate::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("iOS 18 event, two evenings")
        << QStringLiteral("pkgen-glowTime.pkpass")
        << QStringList{QStringLiteral("2024-10-03T17:00:00Z .. 2024-10-03T23:00:00Z"),
                       QStringLiteral("2024-10-04T17:00:00Z .. 2024-10-04T19:00:00Z")};
    // Each entry keeps its own offset: the first evening stays at +01:00 while the other two are
    // in UTC.
    QTest::newRow("poster event, three evenings in two offsets")
        << QStringLiteral("pkgen-posterEventTicketWithUpcomingEvents.pkpass")
        << QStringList{QStringLiteral("2025-11-09T17:00:00+01:00 .. 2025-11-09T23:59:59+01:00"),
                       QStringLiteral("2025-11-10T17:00:00Z .. 2025-11-10T19:00:00Z"),
                       QStringLiteral("2025-11-11T17:00:00Z .. 2025-11-11T19:00:00Z")};
    QTest::newRow("classic date with minutes only") << QStringLiteral("catima-Eurowings.pkpass")
                                                    << QStringList{QStringLiteral("2019-09-08T05:00:00+02:00 .. none")};
    QTest::newRow("no date at all") << QStringLiteral("pd95-example-pass-multilang.pkpass") << QStringList();
}

void tst_RelevantDate::corpus()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);

    // Stands before the load, because without the file there would be no pass and QVERIFY would
    // report a failure instead of a skip.
    TOLVANE_SKIP_WITHOUT_CORPUS(file);
    WarningCatcher catcher;
    std::unique_ptr<Pass> pass(Pass::fromFile(corpusFile(file)));
    QVERIFY(pass);
    QCOMPARE(describe(pass->relevantDates()), expected);
    QCOMPARE(catcher.messages(), QStringList());
}

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it; without
// that the meta-object is undefined at link time.
QTEST_MAIN(tst_RelevantDate)
#include "tst_relevantdate.moc"
