// Feeds arbitrary settings values to the reader of the stored deletion-password hash. Besides
// not crashing, an accepted string must be short enough for libsodium's buffer and, when usable,
// within the cost limits.

#include "highscore/PasswordHash.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cost = zalindo::ReadArgon2idCost(text);
    if (cost && text.size() > zalindo::MaxHashStringLength)
        std::abort();
    if (zalindo::IsUsableDeleteHash(text) &&
        (!cost || cost->lanes != 1 || cost->memoryKiB > zalindo::MaxHashMemoryKiB ||
         cost->passes > zalindo::MaxHashPasses || text.find('\0') != std::string_view::npos))
        std::abort();
    return 0;
}
