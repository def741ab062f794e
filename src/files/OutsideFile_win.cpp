#include "files/OutsideFile.h"

#include "files/Win32Error_win.h"

#include <algorithm>
#include <cerrno>

#include <windows.h>

namespace zalindo {

namespace {

using win32::ErrorFromWin32;
using win32::HandleOf;
using win32::Owned;

constexpr DWORD ReadChunk = 64 * 1024;

/// Reads the file open as `file` whole from where it stands, with the checks and cap of
/// ReadOutsideFile.
OutsideFile ReadOpenFile(HANDLE file, std::size_t maxBytes) {
    // Checked on the open handle: no gap between the check and the read. A pipe or a device
    // (CON, NUL, COM1 are names in every folder) is no file to read whole.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        return OutsideFile::Failed(OutsideFileError::NotRegular, 0);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return OutsideFile::Failed(OutsideFileError::System,
                                   ErrorFromWin32(::GetLastError()).value());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return OutsideFile::Failed(OutsideFileError::NotRegular, EISDIR);
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        return OutsideFile::Failed(OutsideFileError::TooLarge, EFBIG);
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
            return OutsideFile::Failed(OutsideFileError::System,
                                       ErrorFromWin32(::GetLastError()).value());
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk.data(), got);
        if (result.bytes.size() > maxBytes) {
            return OutsideFile::Failed(OutsideFileError::TooLarge, EFBIG);
        }
    }
    return result;
}

} // namespace

bool FileHandle::close() {
    const Native handle = release();
    return handle != Invalid && ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

OutsideFile TryReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::wstring& wide = path.native();
    // Every share mode: the game's reading never stands in the way of another program, nor of
    // another copy of the game replacing the file. One that shares nothing with the game keeps
    // it out: a sharing violation, EBUSY.
    const FileHandle file = Owned(::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // The name may still be there as a link to nothing: that is not a missing file.
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                return OutsideFile::Failed(OutsideFileError::DanglingLink, ENOENT);
            }
            return OutsideFile::Failed(OutsideFileError::Missing, ENOENT);
        }
        // A folder cannot be opened as a file at all.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return OutsideFile::Failed(OutsideFileError::NotRegular, EISDIR);
        }
        return OutsideFile::Failed(OutsideFileError::System, ErrorFromWin32(error).value());
    }
    return ReadOpenFile(HandleOf(file), maxBytes);
}

OutsideFile ReadOutsideFile(const FileHandle& file, std::size_t maxBytes) {
    if (!file.valid()) {
        return OutsideFile::Failed(OutsideFileError::System, EBADF);
    }
    const HANDLE handle = HandleOf(file);
    // Whole, from its start, wherever an earlier read left off.
    LARGE_INTEGER start{};
    if (::GetFileType(handle) == FILE_TYPE_DISK &&
        !::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
        return OutsideFile::Failed(OutsideFileError::System,
                                   ErrorFromWin32(::GetLastError()).value());
    }
    return ReadOpenFile(handle, maxBytes);
}

} // namespace zalindo
