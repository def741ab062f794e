#pragma once

// What the game's Windows files share: the system's error codes in the errno terms the rest of
// the game speaks (so a list that cannot be saved is worded the same on every system), and the
// Windows handle as the game's FileHandle holds it.

#include "files/OutsideFile.h"

#include <system_error>

#include <windows.h>

namespace zalindo::win32 {

/// The errno value (std::generic_category()) that says what the Windows error `error` says:
/// ERROR_ACCESS_DENIED is EACCES, a sharing or lock violation EBUSY, a full disk ENOSPC, a
/// missing file or folder ENOENT. Anything not known is EIO.
std::error_code ErrorFromWin32(DWORD error);

/// The handle `file` holds, as Windows takes it.
inline HANDLE HandleOf(const FileHandle& file) {
    return reinterpret_cast<HANDLE>(file.get());
}

/// `handle` (from CreateFileW) owned by a FileHandle.
inline FileHandle Owned(HANDLE handle) {
    return FileHandle(reinterpret_cast<FileHandle::Native>(handle));
}

} // namespace zalindo::win32
