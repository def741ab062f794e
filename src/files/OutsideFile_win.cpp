#include "files/OutsideFile.h"

#include "files/Win32Error_win.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <io.h>
#include <windows.h>

namespace zalindo {

namespace {

using win32::ErrnoFromWin32;

constexpr DWORD ReadChunk = 64 * 1024;
// Another program (an editor, a virus scanner, a backup) may hold a file open without letting
// others read it for a moment: the read is tried again for this long before it is refused.
constexpr std::chrono::milliseconds SharingWait{2000};
constexpr std::chrono::milliseconds SharingRetryInterval{50};

OutsideFile Failure(OutsideFileError error, int systemError) {
    OutsideFile result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

/// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) {
            ::CloseHandle(m_handle);
        }
    }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

private:
    HANDLE m_handle;
};

HANDLE OpenForReading(const std::wstring& path) {
    // Every share mode: the game's reading never stands in the way of another program, nor of
    // another copy of the game replacing the file.
    const auto deadline = std::chrono::steady_clock::now() + SharingWait;
    for (;;) {
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            std::chrono::steady_clock::now() >= deadline) {
            return handle;
        }
        std::this_thread::sleep_for(SharingRetryInterval);
    }
}

/// Reads the file open as `file` whole from where it stands, with the checks and cap of
/// ReadOutsideFile.
OutsideFile ReadOpenFile(HANDLE file, std::size_t maxBytes) {
    // Checked on the open handle: no gap between the check and the read. A pipe or a device
    // (CON, NUL, COM1 are names in every folder) is no file to read whole.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        return Failure(OutsideFileError::NotRegular, 0);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return Failure(OutsideFileError::System, ErrnoFromWin32(::GetLastError()));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Failure(OutsideFileError::NotRegular, EISDIR);
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        return Failure(OutsideFileError::TooLarge, EFBIG);
    }

    OutsideFile result;
    result.bytes.reserve(static_cast<std::size_t>(size));
    std::string chunk(ReadChunk, '\0');
    for (;;) {
        // One byte more than the cap is enough to tell a file that grew past it; the size read
        // above only reserves room.
        const std::size_t room = maxBytes - result.bytes.size() + 1;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(chunk.size(), room));
        DWORD got = 0;
        if (!::ReadFile(file, chunk.data(), want, &got, nullptr)) {
            return Failure(OutsideFileError::System, ErrnoFromWin32(::GetLastError()));
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk.data(), got);
        if (result.bytes.size() > maxBytes) {
            return Failure(OutsideFileError::TooLarge, EFBIG);
        }
    }
    return result;
}

} // namespace

// On Windows a FileDescriptor is a C runtime descriptor, which owns the Windows handle it was
// made from (_open_osfhandle) and closes it with itself.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::_close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::_close(m_fd);
    }
}

bool FileDescriptor::close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd >= 0 && ::_close(fd) == 0;
}

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::wstring& wide = path.native();
    const Handle file(OpenForReading(wide));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // The name may still be there as a link to nothing: that is not a missing file.
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                return Failure(OutsideFileError::DanglingLink, ENOENT);
            }
            return Failure(OutsideFileError::Missing, ENOENT);
        }
        // A folder cannot be opened as a file at all.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return Failure(OutsideFileError::NotRegular, EISDIR);
        }
        return Failure(OutsideFileError::System, ErrnoFromWin32(error));
    }
    return ReadOpenFile(file.get(), maxBytes);
}

OutsideFile ReadOutsideFile(const FileDescriptor& file, std::size_t maxBytes) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.get()));
    if (!file.valid() || handle == INVALID_HANDLE_VALUE) {
        return Failure(OutsideFileError::System, EBADF);
    }
    // Whole, from its start, wherever an earlier read left off.
    LARGE_INTEGER start{};
    if (::GetFileType(handle) == FILE_TYPE_DISK &&
        !::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
        return Failure(OutsideFileError::System, ErrnoFromWin32(::GetLastError()));
    }
    return ReadOpenFile(handle, maxBytes);
}

} // namespace zalindo
