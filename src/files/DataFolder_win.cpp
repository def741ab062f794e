#include "files/DataFolder.h"

#include "files/Win32Error_win.h"

#include <cerrno>
#include <string>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace zalindo {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t FolderName[] = L"Zalindo";
constexpr wchar_t CursorName[] = L"Meta.ani";

bool Exists(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// Copies the shipped cursor into `folder` unless it has one.
void CopyShippedCursor(const fs::path& folder) {
    const std::optional<fs::path> shipped = ShippedFolder();
    const fs::path copy = folder / CursorName;
    if (!shipped || Exists(copy) || ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return;
    }
    const fs::path source = *shipped / CursorName;
    const fs::path partial = folder / (L"." + std::wstring(CursorName) + L"." +
                                       std::to_wstring(::GetCurrentProcessId()));
    // Without replacing: a cursor put there meanwhile (by the player, or by a second copy of the
    // game started at the same moment) stays.
    if (!::CopyFileW(source.c_str(), partial.c_str(), FALSE) ||
        !::MoveFileExW(partial.c_str(), copy.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(partial.c_str());
    }
}

} // namespace

DataFolderState PrepareDataFolder() {
    DataFolderState state;
    const std::optional<fs::path> folder = SettingsFolder();
    if (!folder) {
        state.folder = L"%APPDATA%\\" + std::wstring(FolderName);
        state.error = ENOENT;
        return state;
    }
    state.folder = *folder;
    if (!::CreateDirectoryW(folder->c_str(), nullptr)) {
        // "Already exists" is also the answer when a file is under the name.
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            state.error = win32::ErrorFromWin32(error).value();
            return state;
        }
        const DWORD attributes = ::GetFileAttributesW(folder->c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            state.error = win32::ErrorFromWin32(::GetLastError()).value();
            return state;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            state.error = ENOTDIR;
            return state;
        }
    }
    // A link or junction to a drive that is not there is a folder by its attributes: entering
    // it tells.
    if (!::SetCurrentDirectoryW(folder->c_str())) {
        state.error = win32::ErrorFromWin32(::GetLastError()).value();
        return state;
    }
    CopyShippedCursor(*folder);
    return state;
}

std::optional<fs::path> SettingsFolder() {
    PWSTR roaming = nullptr;
    // The roaming application data folder (%APPDATA%): the player's own, kept with the player's
    // profile, and where Windows players look for a game's files.
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming);
    std::optional<fs::path> folder;
    if (SUCCEEDED(result) && roaming != nullptr) {
        folder = fs::path(roaming) / FolderName;
    }
    ::CoTaskMemFree(roaming);
    return folder;
}

std::optional<fs::path> ShippedFolder() {
    // Any length of path: the buffer grows until the name fits.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < program.size()) {
            program.resize(length);
            return fs::path(program).parent_path();
        }
        program.resize(program.size() * 2);
    }
}

} // namespace zalindo
