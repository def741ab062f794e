#pragma once

// What the Windows platform tests share: a scratch folder of the test's own, the bytes and names
// in it, and this test program, which the tests start again as another copy of the game.

#include "support/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

#include <shellapi.h>

namespace wintests {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

/// The folder's entries, sorted, none left out.
inline std::vector<std::wstring> AllNames(const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().native());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Removes `folder` and all it holds, files a test marked read-only too; quietly, as a test's
/// clean-up does.
inline void RemoveFolder(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder, error);
}

/// `folder` made anew and empty, whatever an earlier run left in it.
inline void MakeEmptyFolder(const fs::path& folder) {
    RemoveFolder(folder);
    fs::remove_all(folder); // throws if something is still in the way
    fs::create_directories(folder);
}

/// This test program, which a test starts again as another copy of the game.
inline fs::path ThisProgram() {
    wchar_t self[MAX_PATH * 4];
    ::GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    return self;
}

/// The program's arguments as Windows holds them, in UTF-16 (a file may be named in any script),
/// the program's own name first.
inline std::vector<std::wstring> WideArguments() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {};
    }
    std::vector<std::wstring> arguments(wide, wide + count);
    ::LocalFree(wide);
    return arguments;
}

} // namespace wintests
