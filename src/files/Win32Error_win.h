#pragma once

// What the game's Windows files share: the system's error codes in the errno terms the rest of
// the game speaks (so a list that cannot be saved is worded the same on every system), and the
// UTF-8 paths of the portable interfaces turned into the wide paths Windows takes.

#include <string>
#include <string_view>

namespace zalindo::win32 {

/// The errno value (std::generic_category()) that says what the Windows error `error` says:
/// ERROR_ACCESS_DENIED is EACCES, a sharing or lock violation EBUSY, a full disk ENOSPC, a
/// missing file or folder ENOENT. Anything not known is EIO.
int ErrnoFromWin32(unsigned long error);

/// `utf8` as UTF-16. False for bytes that are not UTF-8, or a NUL inside, which no Windows path
/// holds.
bool WideFromUtf8(std::string_view utf8, std::wstring& wide);

} // namespace zalindo::win32
