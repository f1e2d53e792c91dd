#include "extraction.h"

#include "report.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>

namespace Inspect {

namespace {

// Long enough for any name a person gives a pass, short enough for every file system
// with room for the suffix of a repeated name.
constexpr int MaxDirectoryNameLength = 64;

// What a bundle member is called without its name, which a package may leave empty.
const QLatin1String UnnamedMember("pass");
const QLatin1String MemberSuffix(".pkpass");

// The density of the file the library picked, from its name ("de.lproj/logo@2x.png" is
// 2); 0 when the name is not one the library makes for the kind. The written file's name
// is made here again from the kind and the number, never taken from the package.
int chosenDensity(const QString &source, const QString &kind)
{
    const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == imageFileName(kind, 1))
        return 1;
    const QString prefix = kind + QLatin1Char('@');
    const QLatin1String suffix("x.png");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    bool ok = digits.size() <= 9 && !digits.startsWith(QLatin1Char('0'));
    for (QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int density = ok ? digits.toInt(&ok) : 0;
    return ok && density > 1 ? density : 0;
}

bool isKept(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
        || c == QLatin1Char('.');
}

// A directory name from a member's name that cannot leave the parent directory, be
// hidden, or be changed by a file system that drops trailing dots.
QString directoryName(const QString &member)
{
    QString stem = member;
    if (stem.endsWith(MemberSuffix, Qt::CaseInsensitive))
        stem.chop(MemberSuffix.size());
    QString name = stem.left(MaxDirectoryNameLength);
    for (QChar &c : name) {
        if (!isKept(c))
            c = QLatin1Char('_');
    }
    for (int i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    for (int i = name.size() - 1; i >= 0 && name.at(i) == QLatin1Char('.'); --i)
        name[i] = QLatin1Char('_');
    return name.isEmpty() ? QString(UnnamedMember) : name;
}

} // namespace

QString imageFileName(const QString &kind, int ratio)
{
    return ratio > 1 ? QStringLiteral("%1@%2x.png").arg(kind).arg(ratio) : kind + QLatin1String(".png");
}

QMap<QString, QString> extractImages(const Tolvane::Pass &pass, int ratio, const QString &dir, QString *error)
{
    QMap<QString, QString> written;
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the directory %1").arg(dir);
        return written;
    }
    for (const QString &kind : Tolvane::Pass::imageKinds()) {
        const QByteArray bytes = pass.imageData(kind, unsigned(ratio));
        const int density = chosenDensity(pass.imageFileName(kind, unsigned(ratio)), kind);
        if (bytes.isEmpty() || density == 0)
            continue;
        const QString path = QDir(dir).filePath(imageFileName(kind, density));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return written;
        }
        written.insert(kind, path);
    }
    return written;
}

QString MemberDirectories::take(const QString &member)
{
    const QString name = directoryName(member);
    QString candidate = name;
    for (int n = 2; m_taken.contains(candidate.toLower()); ++n)
        candidate = name + QLatin1Char('-') + QString::number(n);
    m_taken.insert(candidate.toLower());
    return candidate;
}

} // namespace Inspect
