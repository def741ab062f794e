/*
 * Turns the single attempt of TryReadOutsideFile into a bounded wait: a busy file is tried again,
 * while success or another failure goes back at once.
 */
#include "files/OutsideFile.h"

#include "files/RetryUntil.h"

#include <optional>

namespace zalindo {

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const auto deadline = std::chrono::steady_clock::now() + BusyFileWait;
    return RetryUntil(deadline, RetryInterval, [&](bool last) -> std::optional<OutsideFile> {
        OutsideFile read = TryReadOutsideFile(path, maxBytes);
        // The last attempt hands back even EBUSY, because RetryUntil then needs a value.
        if (read.systemError == std::errc::device_or_resource_busy && !last) {
            return std::nullopt;
        }
        return read;
    });
}

} // namespace zalindo
