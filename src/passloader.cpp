#include <tolvane/passloader.h>

#include "pass_p.h"

#include <QtCore/QCoreApplication>

namespace Tolvane {

class PassLoaderPrivate
{
public:
    Pass *finish(Pass *pass, const PassPrivate::Outcome &outcome);

    PassLoader::Options options;
    PassLoader::Error error = PassLoader::NoError;
    QString errorString;
    qint64 errorOffset = -1;
};

namespace {

QString describe(PassLoader::Error error, qint64 offset)
{
    switch (error) {
    case PassLoader::NoError:
        return QString();
    case PassLoader::FileOpenError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file cannot be opened.");
    case PassLoader::NotRegularFileError:
        return QCoreApplication::translate("Tolvane::PassLoader", "This is not a regular file.");
    case PassLoader::ReadError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file could not be read to its end.");
    case PassLoader::EmptyInputError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The file is empty.");
    case PassLoader::NotZipArchiveError:
        return QCoreApplication::translate("Tolvane::PassLoader", "This is not a pass package: it is no ZIP archive.");
    case PassLoader::MissingPassJsonError:
        return QCoreApplication::translate("Tolvane::PassLoader", "This is not a pass package: it holds no pass.json.");
    case PassLoader::PassJsonSyntaxError:
        return QCoreApplication::translate("Tolvane::PassLoader",
                                           "The pass description (pass.json) cannot be read "
                                           "at byte %1.")
            .arg(offset);
    case PassLoader::UnsupportedVersionError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The pass is made for a newer format version.");
    case PassLoader::MissingPassStyleError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The pass does not say what kind of pass it is.");
    case PassLoader::SizeLimitError:
        return QCoreApplication::translate("Tolvane::PassLoader", "The package is larger than a pass can be.");
    }
    return QString();
}

} // namespace

Pass *PassLoaderPrivate::finish(Pass *pass, const PassPrivate::Outcome &outcome)
{
    error = pass ? PassLoader::NoError : outcome.error;
    errorOffset = pass ? -1 : outcome.offset;
    errorString = describe(error, errorOffset);
    return pass;
}

PassLoader::PassLoader() : d(std::make_unique<PassLoaderPrivate>()) { }

PassLoader::PassLoader(Options options) : PassLoader()
{
    d->options = options;
}

PassLoader::~PassLoader() = default;

void PassLoader::setOptions(Options options)
{
    d->options = options;
}

PassLoader::Options PassLoader::options() const
{
    return d->options;
}

Pass *PassLoader::load(const QString &fileName, QObject *parent)
{
    PassPrivate::Outcome outcome;
    return d->finish(PassPrivate::fromFile(fileName, parent, d->options, &outcome), outcome);
}

Pass *PassLoader::loadData(const QByteArray &data, QObject *parent)
{
    PassPrivate::Outcome outcome;
    return d->finish(PassPrivate::fromData(data, parent, d->options, &outcome), outcome);
}

PassLoader::Error PassLoader::error() const
{
    return d->error;
}

QString PassLoader::errorString() const
{
    return d->errorString;
}

qint64 PassLoader::errorOffset() const
{
    return d->errorOffset;
}

} // namespace Tolvane
