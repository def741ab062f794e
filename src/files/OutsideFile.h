#pragma once

// Reading files that come from outside the game (the high-score lists, the cursor file): they
// may be anything a player or another program put under the name, so they are opened without
// blocking, must be regular files, and are read whole up to a cap.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zalindo {

/// Owns a file the system holds open for the game (a descriptor on POSIX, a HANDLE on Windows,
/// kept as the integer each converts to) and closes it when it goes out of scope.
class FileHandle {
public:
    using Native = std::intptr_t;
    /// -1 on both systems: what open() and CreateFileW (INVALID_HANDLE_VALUE) give for nothing.
    static constexpr Native Invalid = -1;

    FileHandle() = default;
    explicit FileHandle(Native handle) : m_handle(handle) {}
    FileHandle(FileHandle&& other) noexcept : m_handle(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            close();
            m_handle = other.release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    Native get() const { return m_handle; }
    bool valid() const { return m_handle != Invalid; }
    Native release() {
        const Native handle = m_handle;
        m_handle = Invalid;
        return handle;
    }
    /// Closes now and reports the result: a failing close can be the first sign of a lost
    /// write on some file systems.
    bool close();

private:
    Native m_handle = Invalid;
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
    /// The system's error (std::generic_category(), as errno names it on every system); none
    /// when read, and for something under the name that is no file nor folder.
    std::error_code systemError;
    std::string bytes; ///< the whole file when read; empty otherwise
    bool ok() const { return error == OutsideFileError::None; }

    /// A failed read: `error` for the reason `systemError` (an errno value, 0 for none).
    static OutsideFile Failed(OutsideFileError error, int systemError) {
        OutsideFile result;
        result.error = error;
        if (systemError != 0) {
            result.systemError = std::error_code(systemError, std::generic_category());
        }
        return result;
    }
};

/// Opens `path` without blocking (a FIFO under the name cannot hold the game up), checks on the
/// open descriptor that it is a regular file of at most `maxBytes` bytes, and reads it whole,
/// retrying reads that a signal interrupts. The size in the file's metadata is not trusted: a
/// file that grows past the cap while it is read is refused as well. A file another program
/// holds open so that it cannot be read (an editor, a virus scanner, a backup on Windows) is
/// looked at again for up to BusyFileWait before it is refused (System, EBUSY).
OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes);

/// How long ReadOutsideFile waits for a file another program holds open.
inline constexpr std::chrono::milliseconds BusyFileWait{2000};

/// ReadOutsideFile once, without waiting: EBUSY at once while another program holds the file
/// open so that it cannot be read (Windows). Each system's file keeps its own.
OutsideFile TryReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes);

/// ReadOutsideFile for a file already open for reading: read whole from its start, with the
/// same checks and cap.
OutsideFile ReadOutsideFile(const FileHandle& file, std::size_t maxBytes);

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
