#pragma once

// What the list file tests share: a fresh folder per test and the lists' bytes in it (the
// children that run a piece of the game as a separate process are in ChildProcesses_unix.h).

#include "files/AppError.h"
#include "highscore/ScoreTable.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace listtests {

namespace fs = std::filesystem;
using namespace std::string_literals;

/// The game's three lists ("Lako", "Srednje", "Tesko"), as the game loads them.
inline const std::vector<fs::path> GameListFiles = {"HighScoreLako.ini", "HighScoreSrednje.ini",
                                                    "HighScoreTesko.ini"};

using testsupport::ReadBytes;
using testsupport::WriteBytes;

/// The folder's entries, without the lock files saves leave beside the lists (see
/// TheLockFileStaysBesideTheList).
inline std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".lock")) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Cleared() {
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += "...=0\r\n";
    }
    return bytes;
}

/// A list's lines joined with "|", to compare a whole list on one line.
inline std::string Joined(const zalindo::ScoreList& list) {
    std::string text;
    for (const std::string& line : list) {
        text += (text.empty() ? "" : "|") + line;
    }
    return text;
}

/// The message of a save that could not write `file`, for `reason`.
inline std::string CannotCreate(const fs::path& file, const std::string& reason) {
    return "Cannot create file \"" + file.string() + "\". " + reason;
}

/// Loads the game's lists from `dir` as the game starts; any message the player would see
/// fails the test.
inline void LoadInto(zalindo::HighScoreTables& tables, const fs::path& dir) {
    zalindo::LoadTables(tables, dir, GameListFiles,
                        [](const std::string& m) { ADD_FAILURE() << m; });
}

/// A fresh folder for each test (see ScratchFolder) and the game's lists in it.
class ListFiles : public testsupport::ScratchFolder {
protected:
    /// The file of the game's list `list` (0 "Lako", 1 "Srednje", 2 "Tesko").
    fs::path File(int list) const {
        return dir_ / GameListFiles.at(static_cast<std::size_t>(list));
    }
    /// The lock file beside the game's list `list` (".HighScoreLako.ini.lock"), which copies of
    /// the game take turns under.
    fs::path LockFile(int list) const {
        return dir_ / ("." + GameListFiles.at(static_cast<std::size_t>(list)).string() + ".lock");
    }
    /// Saves `entries` as the game's list `list`.
    void Save(int list, const zalindo::ScoreList& entries,
              const zalindo::SaveOptions& options = {}) const {
        zalindo::HighScoreTable table;
        table.file = File(list);
        table.entries = entries;
        zalindo::SaveTable(table, options);
    }
    /// Puts the game's list `list` behind a symbolic link to "elsewhere/list.ini", which holds
    /// "old=1"; returns the file the link leads to.
    fs::path LinkElsewhere(int list) const {
        fs::create_directory(dir_ / "elsewhere");
        const fs::path target = dir_ / "elsewhere" / "list.ini";
        WriteBytes(target, "old=1\r\n");
        fs::create_symlink("elsewhere/list.ini", File(list));
        return target;
    }
};

} // namespace listtests
