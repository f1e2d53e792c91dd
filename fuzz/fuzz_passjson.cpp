// Arbitrary bytes as pass.json of a package that is valid otherwise, so that the JSON
// parser, the syntax repair and every accessor are reached without learning ZIP.
#include "exercise.h"

#include "zipbuilder.h"

#include <cstddef>
#include <cstdint>

namespace {

QVector<QPair<QString, QByteArray>> otherFiles;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    const QByteArray catalog("\"Gate\" = \"Flugsteig\";\n\"Seat\" = \"2019-05-01T18:30:00Z\";\n\"%@\" = \"%@ %@\";\n");
    otherFiles = {{QStringLiteral("de.lproj/pass.strings"), catalog},
                  {QStringLiteral("icon.png"), pngBytes(2, 2)},
                  {QStringLiteral("logo@2x.png"), pngBytes(4, 4)},
                  {QStringLiteral("strip@3x.png"), pngBytes(6, 6)}};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    Fuzz::loadAndExercise(Fuzz::storedPackage(json, otherFiles));
    return 0;
}
