// Arbitrary bytes as the German catalog of a valid package, whose texts name keys that
// catalogs commonly hold, so that lookups hit as well as miss.
#include "exercise.h"

#include <cstddef>
#include <cstdint>

namespace {

const char passJson[] = R"({
  "formatVersion": 1, "description": "Gate", "logoText": "Seat",
  "barcode": {"format": "PKBarcodeFormatQR", "message": "x", "altText": "Note"},
  "eventTicket": {
    "headerFields": [{"key": "a", "label": "Gate", "value": "Seat"}],
    "primaryFields": [{"key": "b", "label": "Note", "value": "Path", "changeMessage": "Quote %@"}],
    "backFields": [{"key": "c", "label": "", "value": "2019-05-01T18:30:00+02:00", "dateStyle": "Date"}]
  }
})";

// Only read when the German catalog yields no entry.
const char englishCatalog[] = "\"Gate\" = \"Gate (en)\";\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray catalog(reinterpret_cast<const char *>(data), int(size));
    Fuzz::loadAndExercise(Fuzz::storedPackage(passJson,
                                              {{QStringLiteral("de.lproj/pass.strings"), catalog},
                                               {QStringLiteral("en.lproj/pass.strings"), englishCatalog}}));
    return 0;
}
