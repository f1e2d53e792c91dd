// The Qt 5 and the Qt 6 build of the library must read every package alike. This suite
// runs the inspector of this build and the one of the other Qt version's build
// (TOLVANE_COMPANION_BUILD) over the same packages and compares what they print.

#include "hostilepackages.h"
#include "passfixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <utility>

namespace {

struct Output
{
    int exitCode = -1;
    QByteArray out;
    QStringList said; // the library's warnings and the inspector's own complaints
};

// Lines of stderr that the two builds must share: the library's warnings ("tolvane: ...")
// and the inspector's own lines, without its name (the Qt 6 one is tolvane-inspect-qt6).
// Whatever Qt itself writes (its image readers) is left out: Qt 5 and Qt 6 word it apart.
QStringList said(const QByteArray &err, const QString &programName)
{
    QStringList lines;
    const QString own = programName + QStringLiteral(": ");
    for (const QString &line : QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("tolvane: ")))
            lines.append(line);
        else if (line.startsWith(own))
            lines.append(QStringLiteral("inspector: ") + line.mid(own.size()));
    }
    return lines;
}

// Runs both inspectors at once on the same arguments.
std::pair<Output, Output> inspectBoth(const QString &first, const QString &second, const QStringList &arguments)
{
    QProcess processes[2];
    const QString programs[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        processes[i].setProgram(programs[i]);
        processes[i].setArguments(arguments);
        processes[i].setStandardInputFile(QProcess::nullDevice());
        processes[i].start();
    }
    Output outputs[2];
    for (int i = 0; i < 2; ++i) {
        QProcess &process = processes[i];
        if (!process.waitForStarted() || !process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            outputs[i].said.append(QStringLiteral("did not finish: ") + programs[i]);
            continue;
        }
        outputs[i].exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outputs[i].out = process.readAllStandardOutput();
        outputs[i].said = said(process.readAllStandardError(), QFileInfo(programs[i]).fileName());
    }
    return {outputs[0], outputs[1]};
}

} // namespace

class tst_InspectParity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void corpus_data();
    void corpus();
    void hostile_data();
    void hostile();

private:
    void compare(const QStringList &arguments);

    QTemporaryDir m_dir;
};

void tst_InspectParity::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(QStringLiteral(TOLVANE_INSPECT)).isExecutable(), TOLVANE_INSPECT);
    QVERIFY2(QFileInfo(QStringLiteral(TOLVANE_COMPANION_INSPECT)).isExecutable(), TOLVANE_COMPANION_INSPECT);
}

void tst_InspectParity::compare(const QStringList &arguments)
{
    const auto [mine, other]
        = inspectBoth(QStringLiteral(TOLVANE_INSPECT), QStringLiteral(TOLVANE_COMPANION_INSPECT), arguments);
    QCOMPARE(mine.said, other.said);
    QCOMPARE(mine.exitCode, other.exitCode);
    // Byte for byte; on a difference, the lines show where.
    if (mine.out != other.out)
        QCOMPARE(QString::fromUtf8(mine.out).split(QLatin1Char('\n')),
                 QString::fromUtf8(other.out).split(QLatin1Char('\n')));
    // Something was read: no usage error (status 2), and a pass or a refusal printed.
    QVERIFY2(mine.exitCode != 2, qPrintable(mine.said.join(QLatin1Char('\n'))));
    QVERIFY(!mine.out.isEmpty());
}

void tst_InspectParity::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");

    TOLVANE_SKIP_WITHOUT_CORPUS();
    const QDir corpus(corpusFolder());
    const QStringList files = corpus.entryList({QStringLiteral("*.pkpass")}, QDir::Files, QDir::Name);
    // As a wallet reads it, in the environment's locale (C) and in German (its catalogs,
    // dates and numbers formatted for a locale of its own), and read strictly.
    const QStringList german{QStringLiteral("--lang"), QStringLiteral("de")};
    for (const QString &file : files) {
        QTest::addRow("%s", qPrintable(file)) << corpus.filePath(file) << QStringList();
        QTest::addRow("%s, de", qPrintable(file)) << corpus.filePath(file) << german;
        QTest::addRow("%s, strict", qPrintable(file))
            << corpus.filePath(file) << QStringList{QStringLiteral("--strict")};
    }
}

void tst_InspectParity::corpus()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);

    compare(options + QStringList{QStringLiteral("--json"), file});
}

void tst_InspectParity::hostile_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("options");

    const QVector<HostilePackage> packages = hostilePackages();
    for (int i = 0; i < packages.size(); ++i) {
        QTest::newRow(packages.at(i).name) << i << QStringList();
        QTest::addRow("%s, strict", packages.at(i).name) << i << QStringList{QStringLiteral("--strict")};
    }
}

void tst_InspectParity::hostile()
{
    QFETCH(int, index);
    QFETCH(QStringList, options);

    const QString path = m_dir.filePath(QStringLiteral("hostile-%1.pkpass").arg(index));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = hostilePackages().at(index).bytes();
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    compare(options + QStringList{QStringLiteral("--json"), path});
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(tst_InspectParity)
#include "tst_inspectparity.moc"
