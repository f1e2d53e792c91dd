// Arbitrary bytes as pass.json and, after the first NUL byte, as the German catalog of an
// otherwise valid package, read through the meta-object as a declarative user interface
// reads it: every property, and every property of every field, barcode and location.
#include "exercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf('\0');
    const QByteArray json = split < 0 ? input : input.left(split);
    QVector<QPair<QString, QByteArray>> files;
    if (split >= 0)
        files.append({QStringLiteral("de.lproj/pass.strings"), input.mid(split + 1)});
    Fuzz::readAllProperties(Fuzz::storedPackage(json, files));
    return 0;
}
