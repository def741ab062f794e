#pragma once

// Reading files that come from outside the game (the high-score lists, the cursor file): they
// may be anything a player or another program put under the name, so they are opened without
// blocking, must be regular files, and are read whole up to a cap.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zalindo {

/// Owns an open file descriptor (on Windows the C runtime's) and closes it when it goes out of
/// scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    /// Closes now and reports the result: a failing close can be the first sign of a lost
    /// write on some file systems.
    bool close();

private:
    int m_fd = -1;
};

/// Why an outside file could not be read.
enum class OutsideFileError {
    None,
    Missing,      ///< no such file (ENOENT)
    DanglingLink, ///< a symbolic link whose target does not exist
    NotRegular,   ///< a directory, FIFO, device or socket (`systemError` is EISDIR for a folder)
    TooLarge,     ///< more than the cap (`systemError` is EFBIG)
    System,       ///< any other failure to open or read; `systemError` says which
};

struct OutsideFile {
    OutsideFileError error = OutsideFileError::None;
    int systemError = 0; ///< errno of the failure, 0 when read
    std::string bytes;   ///< the whole file when read; empty otherwise
    bool ok() const { return error == OutsideFileError::None; }
};

/// Opens `path` without blocking (a FIFO under the name cannot hold the game up), checks on the
/// open descriptor that it is a regular file of at most `maxBytes` bytes, and reads it whole,
/// retrying reads that a signal interrupts. The size in the file's metadata is not trusted: a
/// file that grows past the cap while it is read is refused as well.
OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes);

/// ReadOutsideFile for a file already open for reading: read whole from its start, with the
/// same checks and cap.
OutsideFile ReadOutsideFile(const FileDescriptor& file, std::size_t maxBytes);

/// ReadOutsideFile for a reader that needs only the bytes (the cursor file): the whole file, or
/// nothing for any failure (not a regular file, larger than `maxBytes`, unreadable), so a FIFO
/// or a device under the name cannot block or flood the game.
inline std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::filesystem::path& path,
                                                              std::size_t maxBytes) {
    const OutsideFile file = ReadOutsideFile(path, maxBytes);
    if (!file.ok()) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end());
}

} // namespace zalindo
