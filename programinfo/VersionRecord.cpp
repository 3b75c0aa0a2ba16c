#include "FileVersion.h"

// The program's own version record (see FileVersion.h), from the project's version. "used"
// keeps it in the executable although nothing in the program refers to it.
extern const std::array<char, VersionRecordLength> PollarisVersionRecord;
[[gnu::used]] constexpr std::array<char, VersionRecordLength> PollarisVersionRecord =
    MakeVersionRecord({POLLARIS_VERSION_MAJOR, POLLARIS_VERSION_MINOR, POLLARIS_VERSION_PATCH,
                       POLLARIS_VERSION_TWEAK});
