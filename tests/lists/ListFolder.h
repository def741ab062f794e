#pragma once

// What the list file tests share: a fresh folder per test, and children that run a piece of
// the game as a separate process (another copy of the game, an unprivileged user, a process
// with a file-size limit or one killed in the middle of a save).

#include "highscore/ScoreFiles.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace listtests {

namespace fs = std::filesystem;
using namespace std::string_literals;

inline constexpr uid_t NobodyId = 65534;

/// The game's three lists ("Lako", "Srednje", "Tesko"), as the game loads them.
inline const std::vector<fs::path> GameListFiles = {"HighScoreLako.ini", "HighScoreSrednje.ini",
                                                    "HighScoreTesko.ini"};

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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

/// A fresh folder for each test, removed afterwards even if a test changed its permissions.
class ListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zalindo-lists-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, error)) {
            if (entry.is_directory(error)) {
                fs::permissions(entry.path(), fs::perms::owner_all, error);
            }
        }
        fs::permissions(dir_, fs::perms::owner_all, error);
        fs::remove_all(dir_, error);
    }
    /// The file of the game's list `list` (0 "Lako", 1 "Srednje", 2 "Tesko").
    fs::path File(int list) const {
        return dir_ / GameListFiles.at(static_cast<std::size_t>(list));
    }

    fs::path dir_;
};

/// What a forked child reported: how it ended and the text it sent back.
struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string report;
};

inline constexpr int ChildCannotDropPrivileges = 3;

/// Runs `body` in a forked child so that process-wide faults (a file size limit, lost
/// privileges, a kill in the middle of a save) stay out of the test process. The child sends
/// back what `body` returns, or "AppError: <message>" when it throws one.
inline ChildResult RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        int code = 0;
        try {
            report = body();
        } catch (const zalindo::AppError& error) {
            report = "AppError: "s + error.what();
        } catch (...) {
            code = 2;
        }
        [[maybe_unused]] const auto written = ::write(channel[1], report.data(), report.size());
        ::_exit(code);
    }
    ::close(channel[1]);
    ChildResult result;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

/// Permission bits bind everyone but root, and the tests may well run as root. In a child,
/// become "nobody" so that a folder or file the bits protect really refuses access.
inline void BecomeUnprivileged() {
    if (::geteuid() != 0) {
        return;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0) {
        ::_exit(ChildCannotDropPrivileges);
    }
}

/// Another copy of the game: a forked process that runs `body` and talks to the test line by
/// line, so a test can put two copies' steps in the order it wants. In the child, Say() reports
/// to the test and Wait() waits for the test's next word; in the test, Tell() and Hear() are
/// their counterparts.
class GameCopy {
public:
    explicit GameCopy(const std::function<void(GameCopy&)>& body) {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            write_ = up[1];
            read_ = down[0];
            int code = 0;
            try {
                body(*this);
            } catch (const zalindo::AppError& error) {
                Say("AppError: "s + error.what());
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        ::close(up[1]);
        ::close(down[0]);
        read_ = up[0];
        write_ = down[1];
    }
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;
    ~GameCopy() { Finish(); }

    void Say(const std::string& line) const { Send(line); }
    std::string Wait() const { return Receive(); }
    void Tell(const std::string& line) const { Send(line); }
    std::string Hear() const { return Receive(); }

    /// Waits for the copy to end; true when it ended normally with status 0.
    bool Finish() {
        if (pid_ <= 0) {
            return finishedCleanly_;
        }
        ::close(write_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(read_);
        pid_ = 0;
        finishedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return finishedCleanly_;
    }

private:
    void Send(const std::string& line) const {
        const std::string framed = line + "\n";
        [[maybe_unused]] const auto written = ::write(write_, framed.data(), framed.size());
    }
    std::string Receive() const {
        std::string line;
        char c = 0;
        while (::read(read_, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }

    pid_t pid_ = -1;
    int read_ = -1;
    int write_ = -1;
    bool finishedCleanly_ = false;
};

} // namespace listtests
