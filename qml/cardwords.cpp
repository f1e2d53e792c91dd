#include "cardwords.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QTranslator>

#include <memory>

namespace TolvaneQml {
namespace CardWords {

namespace {

const QLatin1String FilePrefix("tolvane_");
const char Context[] = "PassCard";

struct Words
{
    QMutex mutex;
    QString directory;
    // By the language as asked for; null where no file serves it. The files are few and
    // small (5 KiB each), so each is kept once read.
    QHash<QString, std::shared_ptr<QTranslator>> translators;
};

Words &words()
{
    static Words instance;
    return instance;
}

std::shared_ptr<QTranslator> translatorFor(const QString &language)
{
    Words &w = words();
    QMutexLocker locker(&w.mutex);
    const auto found = w.translators.constFind(language);
    if (found != w.translators.constEnd())
        return found.value();
    auto translator = std::make_shared<QTranslator>();
    // QTranslator tries each of the locale's user-interface languages, and each without
    // its country: "de-AT" finds tolvane_de.qm.
    if (w.directory.isEmpty()
        || !translator->load(QLocale(language), QStringLiteral("tolvane"), QStringLiteral("_"), w.directory))
        translator.reset();
    w.translators.insert(language, translator);
    return translator;
}

} // namespace

void setDirectory(const QString &directory)
{
    Words &w = words();
    QMutexLocker locker(&w.mutex);
    if (directory == w.directory)
        return;
    w.directory = directory;
    w.translators.clear();
}

QString directory()
{
    Words &w = words();
    QMutexLocker locker(&w.mutex);
    return w.directory;
}

QString translate(const QString &language, const QString &source)
{
    // The user's languages as they are now: the default locale may change.
    const std::shared_ptr<QTranslator> translator = translatorFor(language.isEmpty() ? QLocale().name() : language);
    if (!translator)
        return source;
    const QString translated = translator->translate(Context, source.toUtf8().constData());
    return translated.isEmpty() ? source : translated;
}

QStringList languages()
{
    QStringList found;
    const QStringList files
        = QDir(directory()).entryList({FilePrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        found.append(file.mid(FilePrefix.size()).chopped(3));
    return found;
}

} // namespace CardWords
} // namespace TolvaneQml
