#ifndef TOLVANE_TESTS_INSPECTRUN_H
#define TOLVANE_TESTS_INSPECTRUN_H

// How the inspector's suites run it and read what it printed.

#include "childprocess.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

namespace InspectRun {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QStringList err; // one entry per line
    QStringList outLines() const { return QString::fromUtf8(out).split(QLatin1Char('\n')); }
};

// What the suites run with, whatever the developer's shell holds.
inline QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_MESSAGE_PATTERN", "LANG", "LANGUAGE", "LC_MESSAGES", "LC_TIME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    return env;
}

// Through the emulator of a cross build, as the suite itself runs.
inline Run inspect(const QStringList &arguments, const QProcessEnvironment &env = cleanEnvironment(),
                   const QString &program = QStringLiteral(TOLVANE_INSPECT), ChildStreams streams = ChildStreams::Apart)
{
    const ChildRun child = runChild(emulatorCommand(TOLVANE_INSPECT_EMULATOR) << program << arguments, env, streams);
    Run run;
    run.exitCode = child.exitCode;
    run.out = child.out;
    run.err = QString::fromUtf8(child.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!child.finished)
        run.err.append(child.failure);
    return run;
}

// The value at a path such as "passes/0/fields/2/value" of the inspector's JSON.
inline QJsonValue valueAt(QJsonValue value, const QString &path)
{
    for (const QString &step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex && value.isArray() ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

// Compact JSON text of a value, so that expectations read as JSON and failures show it.
inline QString jsonText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("<missing>");
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray array = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

} // namespace InspectRun

#endif
