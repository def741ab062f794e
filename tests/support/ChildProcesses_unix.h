#pragma once

// Children that run a piece of the game as a separate process, for the tests of the game's
// files: another copy of the game, an unprivileged user, a process with a file-size limit or one
// killed in the middle of a save. POSIX: fork, setuid and waitpid.

#include "files/AppError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline constexpr uid_t NobodyId = 65534;

/// What a forked child reported: how it ended and the text it sent back.
struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string report;
};

inline constexpr int ChildCannotDropPrivileges = 3;

inline bool RunsAsRoot() {
    return ::geteuid() == 0;
}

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
            report = std::string("AppError: ") + error.what();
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
    if (!RunsAsRoot()) {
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
                Say(std::string("AppError: ") + error.what());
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

} // namespace testsupport
