#include "files/DataFolder.h"

namespace zalindo {

// The launcher script (packaging/zalindo-launcher.sh.in) has made the folder and started the
// game in it, or, when it could not, said so and not started the game.
DataFolderState PrepareDataFolder() {
    return {};
}

std::optional<std::filesystem::path> SettingsFolder() {
    return std::nullopt;
}

std::optional<std::filesystem::path> ShippedFolder() {
    return std::nullopt;
}

} // namespace zalindo
