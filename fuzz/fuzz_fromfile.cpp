// Arbitrary bytes as a whole package, loaded from memory and from a file: the device
// path (seeks and reads through QFile) must come to what the memory path does.
#include "exercise.h"

#include <QtCore/QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> directory;
QString path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    directory = std::make_unique<QTemporaryDir>();
    path = directory->filePath(QStringLiteral("input.pkpass"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::loadBothWays(QByteArray(reinterpret_cast<const char *>(data), int(size)), path);
    return 0;
}
