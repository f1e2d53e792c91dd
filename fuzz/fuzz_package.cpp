// Arbitrary bytes as a whole package: the ZIP reader, the loader and, when something
// loads, every accessor.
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
    Fuzz::loadAndExercise(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
