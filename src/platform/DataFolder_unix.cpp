#include "platform/DataFolder.h"

namespace zalindo {

// The launcher script (packaging/zalindo-launcher.sh.in) has made the folder and started the
// game in it.
bool PrepareDataFolder() {
    return true;
}

std::optional<std::filesystem::path> SettingsFolder() {
    return std::nullopt;
}

std::optional<std::filesystem::path> ShippedFolder() {
    return std::nullopt;
}

} // namespace zalindo
