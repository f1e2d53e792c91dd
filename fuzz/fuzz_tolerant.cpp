// Arbitrary bytes as pass.json, read tolerantly: the reading on its own, whose offsets
// must lead back into the bytes, and the loader with TolerantSyntax, which must accept
// whatever the classic loading does.
#include "exercise.h"

#include "jsonrepair_p.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_tolerant: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    const Tolvane::TolerantJson tolerant = Tolvane::readJsonTolerantly(json);
    if (!Tolvane::isUtf8(tolerant.text))
        fail("the tolerant reading gave text that is not UTF-8");
    if (!tolerant.repairs && tolerant.text != json)
        fail("the text changed without a repair");
    // Offsets lead back into the file, in order.
    qint64 previous = 0;
    for (const qint64 offset : {qint64(0), qint64(tolerant.text.size() / 3), qint64(tolerant.text.size() / 2),
                                qint64(tolerant.text.size())}) {
        const qint64 source = Tolvane::tolerantSourceOffset(json, offset);
        if (source < previous || source > json.size())
            fail("an offset of the text leads outside the file or backwards");
        previous = source;
    }
    Fuzz::loadTolerantlyAndExercise(Fuzz::storedPackage(json, {}));
    return 0;
}
