// Arbitrary bytes as a ".strings" catalog, straight into the reader. Any message aborts
// (the reader never warns), and so does an entry the tokenizer cannot have made.
#include "catalog_p.h"
#include "exercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Two quotes round a key of at least one character, one skipped after it, two round the
// value: no entry takes fewer characters, and no character is shared by two entries.
constexpr int MinEntryLength = 6;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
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
    const QByteArray catalog(reinterpret_cast<const char *>(data), int(size));
    const QHash<QString, QString> entries = Tolvane::readCatalog(catalog);
    // Decoding never makes more characters than there are bytes.
    if (entries.size() > catalog.size() / MinEntryLength)
        fail("more entries than the bytes can hold");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().isEmpty())
            fail("an empty key was kept; it ends the catalog");
    }
    return 0;
}
