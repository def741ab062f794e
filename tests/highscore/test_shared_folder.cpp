// Lists in a folder that others may write, lists saved by a game run as root, and saves that
// lose their footing: a link switched or a list moved while a save holds the lock, a lock file
// that keeps vanishing, a deletion whose save fails, a read-only file system, a temporary file
// removed under a save, and an empty list file.
#include "support/ChildProcesses_unix.h"
#include "support/ListFolder.h"

#include "files/AppError.h"
#include "highscore/ScoreFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace listtests;
using namespace testsupport;
using zalindo::HighScoreTables;
using zalindo::ScoreList;

struct stat StatOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info;
}

// A copy of the game run as root resolved the list's link once, then read the lines it merged
// through the list's name again: another user who swapped a file of their own under the name in
// between had their lines written into the file the link led to. The save writes only the file
// it read under the lock; here it starts over with the file now under the name.
TEST_F(ListFiles, ASaveWritesOnlyTheFileItReadUnderTheLock) {
    fs::create_directory(dir_ / "own");
    const std::string own = "Ana=20\r\n...=0\r\n";
    WriteBytes(dir_ / "own" / "list.ini", own);
    fs::create_symlink("own/list.ini", File(0));
    ::chmod(dir_.c_str(), 0777); // the list's folder lets another user in

    GameCopy saver([this](GameCopy& self) {
        HighScoreTables tables;
        LoadInto(tables, dir_);
        zalindo::SaveOptions options;
        bool held = false;
        options.afterLock = [&self, &held] {
            if (!held) {
                held = true;
                self.Say("holding");
                self.Wait();
            }
        };
        self.Say(zalindo::RecordScore(tables, 0, 30, "Prvi", options) ? "entered" : "not entered");
    });
    ASSERT_EQ(saver.Hear(), "holding");
    // Meanwhile another user (this user when the tests do not run as root) puts a file of their
    // own under the list's name.
    const ChildResult swap = RunInChild([this] {
        BecomeUnprivileged();
        WriteBytes(dir_ / "theirs", "Mallory=99\r\nx=1\r\n");
        fs::rename(dir_ / "theirs", File(0));
        return std::string("swapped");
    });
    ASSERT_EQ(swap.report, "swapped");
    saver.Tell("go");
    EXPECT_EQ(saver.Hear(), "entered");
    EXPECT_TRUE(saver.Finish());

    // Nothing of theirs reaches the file the link led to.
    EXPECT_EQ(ReadBytes(dir_ / "own" / "list.ini"), own);
    EXPECT_EQ(FolderNames(dir_ / "own"), std::vector<std::string>{"list.ini"});
    // The save started over and entered the result into the list now under the name, which
    // stays theirs.
    EXPECT_EQ(ReadBytes(File(0)), "Mallory=99\r\nPrvi=30\r\n");
    EXPECT_EQ(StatOf(File(0)).st_uid, RunsAsRoot() ? NobodyId : ::geteuid());
    EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"HighScoreLako.ini", "own"}));
}

// A link is followed only when it belongs to the saving user or to root: another user's link
// in a shared folder could lead a game run as root to any file.
TEST_F(ListFiles, ALinkOfAnotherUserIsNotFollowed) {
    if (!RunsAsRoot()) {
        GTEST_SKIP() << "needs root to play two users";
    }
    struct Case {
        const char* what;
        bool linkOfThePlayer; // else root's
        bool saveAsThePlayer; // else as root
        bool followed;
    };
    const std::vector<Case> cases = {
        {"root's save, the player's link", true, false, false},
        {"the player's save, root's link", false, true, true},
        {"the player's save, the player's own link", true, true, true},
    };
    const std::string former = "Ana=20\r\nx=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ::chmod(dir_.c_str(), 0777);
        const fs::path elsewhere = dir_ / "elsewhere";
        fs::create_directory(elsewhere);
        ::chmod(elsewhere.c_str(), 0777);
        WriteBytes(elsewhere / "list.ini", former);
        ::chmod((elsewhere / "list.ini").c_str(), 0666);
        const auto makeLink = [this] {
            fs::create_symlink("elsewhere/list.ini", File(0));
            return std::string("linked");
        };
        if (c.linkOfThePlayer) {
            ASSERT_EQ(RunInChild([&makeLink] {
                          BecomeUnprivileged();
                          return makeLink();
                      }).report,
                      "linked");
        } else {
            makeLink();
        }

        const ChildResult save = RunInChild([this, &c] {
            if (c.saveAsThePlayer) {
                BecomeUnprivileged();
            }
            HighScoreTables tables;
            LoadInto(tables, dir_);
            std::string report;
            try {
                report = zalindo::RecordScore(tables, 0, 30, "Prvi") ? "entered" : "not entered";
            } catch (const zalindo::AppError& error) {
                report = error.what();
            }
            return report;
        });
        EXPECT_TRUE(fs::is_symlink(File(0)));
        if (c.followed) {
            EXPECT_EQ(save.report, "entered");
            EXPECT_EQ(ReadBytes(elsewhere / "list.ini"), "Prvi=30\r\nAna=20\r\n");
        } else {
            EXPECT_EQ(save.report,
                      CannotCreate(File(0), "The symbolic link belongs to another user"));
            EXPECT_EQ(ReadBytes(elsewhere / "list.ini"), former);
            // Not even a lock file is made where the link leads.
            EXPECT_EQ(FolderNames(elsewhere), std::vector<std::string>{"list.ini"});
            EXPECT_FALSE(fs::exists(LockFile(0)));
        }
    }
}

// The player moves a list into a synced folder and leaves a link in its place while a copy of
// the game is saving it. A second copy then saves through the link; the first must not replace
// the link with its own list, which would leave the second copy's result where the game no
// longer reads.
TEST_F(ListFiles, AListMovedBehindALinkDuringASaveKeepsBothResults) {
    WriteBytes(File(0), "x=10\r\ny=5\r\nz=1\r\n");
    const fs::path synced = dir_ / "synced";
    fs::create_directory(synced);
    GameCopy first([this](GameCopy& self) {
        HighScoreTables tables;
        LoadInto(tables, dir_);
        zalindo::SaveOptions options;
        bool held = false;
        options.beforeRename = [&self, &held](const fs::path&) {
            if (!held) {
                held = true;
                self.Say("holding");
                self.Wait();
            }
        };
        self.Say(zalindo::RecordScore(tables, 0, 30, "Prvi", options) ? "entered" : "not entered");
    });
    ASSERT_EQ(first.Hear(), "holding");

    fs::rename(File(0), synced / "HighScoreLako.ini");
    fs::create_symlink("synced/HighScoreLako.ini", File(0));
    const ChildResult second = RunInChild([this] {
        HighScoreTables tables;
        LoadInto(tables, dir_);
        return std::string(zalindo::RecordScore(tables, 0, 7, "Drugi") ? "entered" : "not");
    });
    EXPECT_EQ(second.report, "entered");

    first.Tell("go");
    EXPECT_EQ(first.Hear(), "entered");
    EXPECT_TRUE(first.Finish());
    EXPECT_TRUE(fs::is_symlink(File(0)));
    EXPECT_EQ(Joined(zalindo::ParseTable(ReadBytes(synced / "HighScoreLako.ini"))),
              "Prvi=30|x=10|Drugi=7");
    EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"HighScoreLako.ini", "synced"}));
    EXPECT_EQ(FolderNames(synced), std::vector<std::string>{"HighScoreLako.ini"});
}

// A clean-up job (or another user) removes the lock file during every save. Each start-over
// after the lost lock is bounded by the lock wait like any other wait: the save is reported as
// not done, and the result is kept for the next save.
TEST_F(ListFiles, ASaveWhoseLockFileKeepsVanishingEndsAtTheLockWait) {
    WriteBytes(File(0), "x=10\r\ny=5\r\n");
    HighScoreTables tables;
    LoadInto(tables, dir_);
    zalindo::SaveOptions options;
    options.lockWait = std::chrono::milliseconds{100};
    const auto start = std::chrono::steady_clock::now();
    options.beforeRename = [this, start](const fs::path&) {
        // Only keeps a save that never ends from holding the test up.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            throw std::runtime_error("still starting over");
        }
        fs::remove(LockFile(0));
    };
    try {
        zalindo::RecordScore(tables, 0, 30, "Prvi", options);
        ADD_FAILURE() << "saved without a lock";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(),
                  CannotCreate(File(0), "The lock file was removed or replaced during the save"));
    } catch (const std::runtime_error&) {
        ADD_FAILURE() << "the save never ended";
    }
    EXPECT_EQ(ReadBytes(File(0)), "x=10\r\ny=5\r\n");
    EXPECT_EQ(tables[0].entries, (ScoreList{"Prvi=30", "x=10"})) << "kept for the next save";

    // Once the lock file stays, the next game's save writes the result, although its own does
    // not qualify.
    EXPECT_FALSE(zalindo::RecordScore(tables, 0, 1, "Drugi"));
    EXPECT_EQ(ReadBytes(File(0)), "Prvi=30\r\nx=10\r\n");
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

// The game said the deletion failed: the list stays as it was, in memory too, and no later
// save carries the deletion out.
TEST_F(ListFiles, AFailedDeletionLeavesTheListAsItWas) {
    std::unique_ptr<GameCopy> holder;
    struct Fault {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        std::string reason;
    };
    const std::vector<Fault> faults = {
        {"a list the player protected", [this] { ::chmod(File(0).c_str(), 0444); },
         [this] { ::chmod(File(0).c_str(), 0644); }, "Permission denied"},
        // It saves the list as it is: the file's bytes do not change.
        {"another copy holds the lock",
         [this, &holder] {
             holder = std::make_unique<GameCopy>([this](GameCopy& self) {
                 zalindo::SaveOptions options;
                 options.beforeRename = [&self](const fs::path&) {
                     self.Say("holding");
                     self.Wait();
                 };
                 Save(0, zalindo::ParseTable(ReadBytes(File(0))), options);
             });
             ASSERT_EQ(holder->Hear(), "holding");
         },
         [&holder] {
             holder->Tell("go");
             EXPECT_TRUE(holder->Finish());
         },
         "The list is being saved by another copy of the game"},
    };
    const std::string former = "Ana=20\r\nPera=10\r\n...=0\r\n";
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        TearDown();
        SetUp();
        WriteBytes(File(0), former);
        HighScoreTables tables;
        LoadInto(tables, dir_);
        const ScoreList loaded = tables[0].entries;
        fault.arrange();

        zalindo::SaveOptions briefWait;
        briefWait.lockWait = std::chrono::milliseconds{50};
        try {
            zalindo::DeleteTable(tables[0], briefWait);
            ADD_FAILURE() << "deleted";
        } catch (const zalindo::AppError& error) {
            EXPECT_EQ(error.what(), CannotCreate(File(0), fault.reason));
        }
        EXPECT_EQ(tables[0].entries, loaded);
        EXPECT_EQ(ReadBytes(File(0)), former);

        fault.undo();
        EXPECT_TRUE(zalindo::RecordScore(tables, 0, 15, "Nova"));
        EXPECT_EQ(ReadBytes(File(0)), "Ana=20\r\nNova=15\r\nPera=10\r\n");
    }
}

// A player runs the game once as root (sudo keeping the home folder): the lists root replaces
// stay the player's, or the player's next saves fail and a list kept at 0600 no longer loads.
TEST_F(ListFiles, ASaveAsRootInAPlayersFolderLeavesTheListsThePlayers) {
    if (!RunsAsRoot()) {
        GTEST_SKIP() << "needs root to play two users";
    }
    ASSERT_EQ(::chown(dir_.c_str(), NobodyId, NobodyId), 0);
    ::chmod(dir_.c_str(), 0755);
    WriteBytes(File(0), "Ana=20\r\n...=0\r\n");
    ASSERT_EQ(::chown(File(0).c_str(), NobodyId, NobodyId), 0);
    // The player keeps it private; setuid and setgid bits do not belong on a list either way.
    ::chmod(File(0).c_str(), 06600);
    // "Srednje" has no file yet: root makes it.

    HighScoreTables tables;
    LoadInto(tables, dir_);
    EXPECT_TRUE(zalindo::RecordScore(tables, 0, 30, "Root"));
    EXPECT_TRUE(zalindo::RecordScore(tables, 1, 30, "Root"));
    for (const int list : {0, 1}) {
        SCOPED_TRACE(list);
        const struct stat info = StatOf(File(list));
        EXPECT_EQ(info.st_uid, NobodyId);
        EXPECT_EQ(info.st_gid, NobodyId);
        EXPECT_EQ(info.st_mode & 07000, 0u);
    }
    EXPECT_EQ(StatOf(File(0)).st_mode & 0777, 0600u);

    const ChildResult player = RunInChild([this] {
        BecomeUnprivileged();
        HighScoreTables theirs;
        std::string report;
        zalindo::LoadTables(theirs, dir_, GameListFiles,
                            [&report](const std::string& m) { report += m + " | "; });
        for (const int list : {0, 1}) {
            report += zalindo::RecordScore(theirs, list, 25, "Igrac") ? "entered " : "not ";
        }
        return report;
    });
    EXPECT_EQ(player.report, "entered entered ");
    EXPECT_EQ(ReadBytes(File(0)), "Root=30\r\nIgrac=25\r\n");
}

// On a read-only file system the save blames the file system, also when a lock file is already
// there (which could be opened for reading only).
TEST_F(ListFiles, ASaveOnAReadOnlyFileSystemBlamesTheFileSystem) {
    if (!RunsAsRoot()) {
        GTEST_SKIP() << "needs root to mount";
    }
    for (const bool lockFileThere : {false, true}) {
        SCOPED_TRACE(lockFileThere ? "with a lock file" : "without a lock file");
        TearDown();
        SetUp();
        WriteBytes(File(0), "Ana=20\r\n");
        if (lockFileThere) {
            Save(0, {"Ana=20"});
            ASSERT_TRUE(fs::exists(LockFile(0)));
        }
        const ChildResult child = RunInChild([this] {
            // The test folder alone turns read-only, in a mount namespace of this child's.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0) {
                return std::string("cannot mount");
            }
            HighScoreTables tables;
            LoadInto(tables, dir_);
            return std::string(zalindo::RecordScore(tables, 0, 30, "Prvi") ? "entered" : "not");
        });
        if (child.report == "cannot mount") {
            GTEST_SKIP() << "no mount namespace here";
        }
        EXPECT_EQ(child.report, "AppError: " + CannotCreate(File(0), "Read-only file system"));
        EXPECT_EQ(ReadBytes(File(0)), "Ana=20\r\n");
    }
}

// Someone removes the save's temporary file before its rename: the message names that file,
// not the list, which is still there.
TEST_F(ListFiles, ATemporaryFileRemovedUnderASaveIsTheOneNamed) {
    WriteBytes(File(0), "Ana=20\r\n");
    zalindo::HighScoreTable table;
    table.file = File(0);
    table.entries = {"Nova=30"};
    zalindo::SaveOptions options;
    fs::path temporary;
    options.beforeRename = [&temporary](const fs::path& file) {
        temporary = file;
        fs::remove(file);
    };
    try {
        zalindo::SaveTable(table, options);
        ADD_FAILURE() << "saved";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(), CannotCreate(temporary, "No such file or directory"));
    }
    EXPECT_EQ(ReadBytes(File(0)), "Ana=20\r\n");
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

// An empty (0-byte) list file is a list of no entries, which takes no result: nothing is
// announced and nothing written. A deletion gives it the placeholder entries again.
TEST_F(ListFiles, AnEmptyListFileTakesNoResult) {
    WriteBytes(File(0), "");
    HighScoreTables tables;
    LoadInto(tables, dir_);
    EXPECT_TRUE(tables[0].entries.empty());
    EXPECT_FALSE(zalindo::RecordScore(tables, 0, 100, "Ana"));
    EXPECT_TRUE(tables[0].entries.empty());
    EXPECT_EQ(ReadBytes(File(0)), "");

    zalindo::DeleteTable(tables[0]);
    EXPECT_EQ(ReadBytes(File(0)), Cleared());
    EXPECT_TRUE(zalindo::RecordScore(tables, 0, 100, "Ana"));
}

} // namespace
