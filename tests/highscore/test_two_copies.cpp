// Two or more copies of the game saving the same list, each a real process: no result is lost,
// the lock keeps saves apart, and temporary files are removed only when their writer is gone.
#include "support/ChildProcesses_unix.h"
#include "support/ListFolder.h"

#include "files/AppError.h"
#include "highscore/ScoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace listtests;
using namespace testsupport;
using zalindo::HighScoreTables;
using zalindo::ScoreList;

struct TwoCopiesCase {
    const char* what;
    std::function<void(HighScoreTables&)> firstCopy; // after both have loaded the lists
    int secondScore;
    bool secondEnters;
    std::string list; // the list the second copy then holds, and its file
};

TEST_F(ListFiles, TheSecondCopyEntersItsResultIntoTheListTheFirstSaved) {
    const std::vector<TwoCopiesCase> cases = {
        {"both results enter",
         [](HighScoreTables& tables) { zalindo::RecordScore(tables, 0, 30, "Prvi"); }, 7, true,
         "Prvi=30|x=10|Drugi=7"},
        {"the second no longer qualifies",
         [](HighScoreTables& tables) { zalindo::RecordScore(tables, 0, 30, "Prvi"); }, 3, false,
         "Prvi=30|x=10|y=5"},
        {"the first deleted the list",
         [](HighScoreTables& tables) { zalindo::DeleteTable(tables[0]); }, 3, true,
         "Drugi=3|...=0|...=0|...=0|...=0|...=0|...=0|...=0|...=0|...=0"},
    };
    for (const TwoCopiesCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(File(0), "x=10\r\ny=5\r\nz=1\r\n");
        // Both copies start and load the lists before either game ends.
        GameCopy first([&c, this](GameCopy& self) {
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles, [](const std::string&) {});
            self.Say("loaded");
            self.Wait();
            c.firstCopy(tables);
            self.Say("saved");
        });
        GameCopy second([&c, this](GameCopy& self) {
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles, [](const std::string&) {});
            self.Say("loaded");
            self.Wait();
            const bool entered = zalindo::RecordScore(tables, 0, c.secondScore, "Drugi");
            self.Say(entered ? "entered" : "not entered");
            self.Say(Joined(tables[0].entries));
        });
        ASSERT_EQ(first.Hear(), "loaded");
        ASSERT_EQ(second.Hear(), "loaded");
        first.Tell("go");
        ASSERT_EQ(first.Hear(), "saved");
        second.Tell("go");
        // The announcement follows only when the result entered the list as stored.
        EXPECT_EQ(second.Hear(), c.secondEnters ? "entered" : "not entered");
        // What the second copy holds (and its window shows) is what the file holds.
        EXPECT_EQ(second.Hear(), c.list);
        EXPECT_TRUE(first.Finish());
        EXPECT_TRUE(second.Finish());
        EXPECT_EQ(Joined(zalindo::ParseTable(ReadBytes(File(0)))), c.list);
        EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
    }
}

TEST_F(ListFiles, CopiesSavingAtOnceLoseNoResult) {
    constexpr int Copies = 4;
    constexpr int ResultsEach = 6;
    constexpr std::size_t ListLength = 40; // room for every result
    std::string cleared;
    for (std::size_t i = 0; i < ListLength; ++i) {
        cleared += "...=0\r\n";
    }
    WriteBytes(File(1), cleared);

    std::vector<std::unique_ptr<GameCopy>> copies;
    for (int copy = 0; copy < Copies; ++copy) {
        copies.push_back(std::make_unique<GameCopy>([copy, this](GameCopy& self) {
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles, [](const std::string&) {});
            self.Say("loaded");
            self.Wait();
            std::string report = "done";
            for (int game = 0; game < ResultsEach; ++game) {
                if (!zalindo::RecordScore(tables, 1, copy * 100 + game + 1,
                                          "Kopija" + std::to_string(copy))) {
                    report = "a result did not enter";
                }
            }
            self.Say(report);
        }));
    }
    for (const auto& copy : copies) {
        ASSERT_EQ(copy->Hear(), "loaded");
    }
    // All at once: the games end together.
    for (const auto& copy : copies) {
        copy->Tell("go");
    }
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->Hear(), "done");
        EXPECT_TRUE(copy->Finish());
    }

    const ScoreList saved = zalindo::ParseTable(ReadBytes(File(1)));
    EXPECT_EQ(saved.size(), ListLength);
    for (int copy = 0; copy < Copies; ++copy) {
        for (int game = 0; game < ResultsEach; ++game) {
            const std::string line =
                "Kopija" + std::to_string(copy) + "=" + std::to_string(copy * 100 + game + 1);
            EXPECT_NE(std::find(saved.begin(), saved.end(), line), saved.end()) << line;
        }
    }
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreSrednje.ini"});
}

TEST_F(ListFiles, TheLockFileStaysBesideTheList) {
    // Beside the file a symbolic link points to, so copies that reach one list through
    // different links still take the same lock.
    LinkElsewhere(1);
    for (const int list : {0, 1}) {
        Save(list, {"new=2"});
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / ".HighScoreLako.ini.lock"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "elsewhere" / ".list.ini.lock"));
    EXPECT_EQ(ReadBytes(dir_ / ".HighScoreLako.ini.lock"), "");
    EXPECT_EQ(ReadBytes(dir_ / "elsewhere" / ".list.ini.lock"), "");
    EXPECT_FALSE(fs::exists(dir_ / ".HighScoreSrednje.ini.lock"));
}

// Players sharing a data folder share its lock files. A lock only needs to be readable, so one
// that a copy made under a strict umask must not keep the other players' copies from saving.
TEST_F(ListFiles, ALockFileMadeUnderAStrictUmaskLetsOtherUsersSave) {
    if (!RunsAsRoot()) {
        GTEST_SKIP() << "needs root to play two users";
    }
    WriteBytes(File(0), "Ana=20\r\n...=0\r\n...=0\r\n");
    ::chmod(File(0).c_str(), 0666);
    ::chmod(dir_.c_str(), 0777);
    const auto saveAs = [this](bool otherUser, int score, const std::string& name) {
        return RunInChild([=, this] {
            if (otherUser) {
                BecomeUnprivileged();
            }
            ::umask(077);
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles,
                                [](const std::string& m) { throw zalindo::AppError(m); });
            return std::string(zalindo::RecordScore(tables, 0, score, name) ? "entered" : "not");
        });
    };
    EXPECT_EQ(saveAs(false, 30, "Prvi").report, "entered");
    struct stat lock {};
    ASSERT_EQ(::stat(LockFile(0).c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, 0644u);
    EXPECT_EQ(saveAs(true, 25, "Drugi").report, "entered");
    EXPECT_EQ(Joined(zalindo::ParseTable(ReadBytes(File(0)))), "Prvi=30|Drugi=25|Ana=20");
}

// Something else under the lock file's name is refused, and the message names that file, since
// it is the one the player has to remove.
TEST_F(ListFiles, ALockPathThatIsNoFileIsRefusedNamingTheLockFile) {
    using Arrange = std::function<void(const fs::path& dir, const fs::path& lock)>;
    const std::vector<std::tuple<const char*, Arrange, std::string>> cases = {
        {"a folder", [](const fs::path&, const fs::path& lock) { fs::create_directory(lock); },
         "Is a directory"},
        {"a symbolic link to a file",
         [](const fs::path& dir, const fs::path& lock) {
             WriteBytes(dir / "elsewhere", "");
             fs::create_symlink("elsewhere", lock);
         },
         "Is a symbolic link"},
        {"a symbolic link to nothing",
         [](const fs::path&, const fs::path& lock) { fs::create_symlink("nowhere", lock); },
         "Is a symbolic link"},
        {"a FIFO", [](const fs::path&, const fs::path& lock) { ::mkfifo(lock.c_str(), 0644); },
         "Not a regular file"},
    };
    for (const auto& [what, arrange, reason] : cases) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        const fs::path lock = dir_ / ".HighScoreLako.ini.lock";
        WriteBytes(File(0), "Ana=20\r\n");
        arrange(dir_, lock);
        const auto before = FolderNames(dir_);
        HighScoreTables tables;
        LoadInto(tables, dir_);
        const auto start = std::chrono::steady_clock::now();
        try {
            zalindo::RecordScore(tables, 0, 30, "Prvi");
            ADD_FAILURE() << "saved without the lock";
        } catch (const zalindo::AppError& error) {
            EXPECT_EQ(error.what(), CannotCreate(lock, reason));
        }
        // No wait mends it: refused at once, not after the save's wait for the lock.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(ReadBytes(File(0)), "Ana=20\r\n");
        EXPECT_EQ(FolderNames(dir_), before);
        EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    }
}

TEST_F(ListFiles, TemporaryFilesOfKilledSavesAreRemovedAtStartUpAndBeforeASave) {
    const std::vector<std::pair<const char*, std::function<void()>>> cleaners = {
        {"at start-up",
         [this] {
             HighScoreTables tables;
             LoadInto(tables, dir_);
         }},
        {"before a save",
         [this] {
             zalindo::HighScoreTable table;
             table.file = File(0);
             table.entries = {"Ana=20"};
             zalindo::SaveTable(table);
             table.file = File(2);
             zalindo::SaveTable(table);
         }},
    };
    for (const auto& [when, clean] : cleaners) {
        SCOPED_TRACE(when);
        TearDown();
        SetUp();
        WriteBytes(File(0), "Ana=20\r\n");
        WriteBytes(File(2), "Ana=20\r\n");
        // Only names of exactly the form a save gives its temporary file are the game's, also
        // for a list that has no file.
        const std::vector<std::string> notOurs = {
            ".HighScoreLako.ini.notes",     ".HighScoreLako.ini.notes.tmp",
            ".HighScoreTesko.ini.bak.tmp",  ".HighScoreSrednje.ini.old.tmp",
            ".HighScoreLako.ini.12.tmp",    ".HighScoreLako.ini.12.0.1.tmp",
            ".HighScoreLako.ini.012.0.tmp", ".HighScoreLako.ini.12.100.tmp",
            ".HighScoreLako.ini.-12.0.tmp", ".HighScoreLako.ini..0.tmp",
        };
        for (const std::string& name : notOurs) {
            WriteBytes(dir_ / name, "not ours");
        }
        // Real leftovers: saves of two lists killed just before their rename.
        for (const int list : {0, 2}) {
            const ChildResult killed = RunInChild([this, list] {
                zalindo::SaveOptions options;
                options.beforeRename = [](const fs::path&) {
                    ::raise(SIGKILL);
                };
                Save(list, {"Nova=99"}, options);
                return std::string("saved");
            });
            ASSERT_EQ(killed.signal, SIGKILL);
        }
        ASSERT_EQ(FolderNames(dir_).size(), notOurs.size() + 4);

        clean();

        std::vector<std::string> kept = notOurs;
        kept.insert(kept.end(), {"HighScoreLako.ini", "HighScoreTesko.ini"});
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(FolderNames(dir_), kept);
        EXPECT_EQ(ReadBytes(File(0)), "Ana=20\r\n");
    }
}

TEST_F(ListFiles, ASaveInProgressKeepsItsTemporaryFileAndTheLock) {
    WriteBytes(File(0), "Ana=20\r\n");
    // One copy's save stops just before its rename, holding the lock and its temporary file.
    // (It stops once: with its lock file removed below, the save starts over.)
    GameCopy writer([this](GameCopy& self) {
        zalindo::SaveOptions options;
        bool stopped = false;
        options.beforeRename = [&self, &stopped](const fs::path& temporary) {
            if (!stopped) {
                stopped = true;
                self.Say(temporary.filename().string());
                self.Wait();
            }
        };
        Save(0, {"Nova=99"}, options);
        self.Say("saved");
    });
    const fs::path temporary = dir_ / writer.Hear();
    ASSERT_TRUE(fs::exists(temporary));

    // Another copy starts meanwhile: its start-up leaves the file being written alone.
    HighScoreTables tables;
    LoadInto(tables, dir_);
    EXPECT_TRUE(fs::exists(temporary));
    EXPECT_EQ(tables[0].entries, ScoreList{"Ana=20"});

    // Its save waits for the lock, and tells when it stays taken.
    zalindo::SaveOptions briefWait;
    briefWait.lockWait = std::chrono::milliseconds{50};
    const auto start = std::chrono::steady_clock::now();
    try {
        zalindo::RecordScore(tables, 0, 50, "Drugi", briefWait);
        ADD_FAILURE() << "saved while another copy held the lock";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(),
                  CannotCreate(File(0), "The list is being saved by another copy of the game"));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, briefWait.lockWait)
        << "waited until the deadline";
    EXPECT_EQ(tables[0].entries, (ScoreList{"Drugi=50"})) << "kept for a later save";
    EXPECT_TRUE(fs::exists(temporary));

    // Even with the lock file removed under the writer, its temporary file is not taken.
    fs::remove(LockFile(0));
    LoadInto(tables, dir_);
    EXPECT_TRUE(fs::exists(temporary));

    writer.Tell("go");
    EXPECT_EQ(writer.Hear(), "saved");
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(ReadBytes(File(0)), "Nova=99\r\n");
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

// A clean-up tool or a player tidying hidden files may remove the lock file while a copy holds
// it. Another copy then makes a new lock file and takes that: the lock must still keep the two
// saves apart, or the last rename drops a result both copies announced.
TEST_F(ListFiles, ALockFileRemovedWhileACopySavesStillKeepsTheCopiesApart) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> tidyings = {
        {"removed",
         [](const fs::path& lock) {
             fs::remove(lock);
         }},
        {"replaced by another file",
         [](const fs::path& lock) {
             const fs::path other = lock.parent_path() / "replacement";
             WriteBytes(other, "");
             fs::rename(other, lock);
         }},
    };
    for (const auto& [what, tidy] : tidyings) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        WriteBytes(File(0), "x=10\r\ny=5\r\n...=0\r\n...=0\r\n...=0\r\n");
        // The first copy's save stops once, between taking the lock and its rename.
        GameCopy first([this](GameCopy& self) {
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles, [](const std::string&) {});
            bool stopped = false;
            zalindo::SaveOptions options;
            options.beforeRename = [&self, &stopped](const fs::path&) {
                if (!stopped) {
                    stopped = true;
                    self.Say("holding");
                    self.Wait();
                }
            };
            self.Say(zalindo::RecordScore(tables, 0, 30, "Prvi", options) ? "entered"
                                                                          : "not entered");
        });
        ASSERT_EQ(first.Hear(), "holding");
        tidy(LockFile(0));

        // A second copy starts and ends a game meanwhile, then plays another one.
        GameCopy second([this](GameCopy& self) {
            HighScoreTables tables;
            zalindo::LoadTables(tables, dir_, GameListFiles, [](const std::string&) {});
            zalindo::SaveOptions briefWait;
            briefWait.lockWait = std::chrono::milliseconds{100};
            try {
                self.Say(zalindo::RecordScore(tables, 0, 20, "Drugi", briefWait) ? "entered"
                                                                                 : "not entered");
            } catch (const zalindo::AppError& error) {
                self.Say(error.what());
            }
            self.Wait();
            self.Say(zalindo::RecordScore(tables, 0, 7, "Drugi") ? "entered" : "not entered");
        });
        // The first copy's save is still in progress: the second one must not write now.
        EXPECT_EQ(second.Hear(),
                  CannotCreate(File(0), "The list is being saved by another copy of the game"));
        first.Tell("go");
        EXPECT_EQ(first.Hear(), "entered");
        second.Tell("go");
        EXPECT_EQ(second.Hear(), "entered");
        EXPECT_TRUE(first.Finish());
        EXPECT_TRUE(second.Finish());

        // The result whose save had to wait goes in with the second copy's next one.
        EXPECT_EQ(Joined(zalindo::ParseTable(ReadBytes(File(0)))),
                  "Prvi=30|Drugi=20|x=10|Drugi=7|y=5");
        EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
    }
}

TEST_F(ListFiles, AResultWhoseSaveFailedIsEnteredAgainIntoAnotherCopysList) {
    WriteBytes(File(0), "x=10\r\ny=5\r\nz=1\r\n");
    HighScoreTables tables;
    LoadInto(tables, dir_);
    // This copy's save fails: another copy holds the lock for the moment.
    {
        GameCopy holder([this](GameCopy& self) {
            zalindo::SaveOptions options;
            options.beforeRename = [&self](const fs::path&) {
                self.Say("holding");
                self.Wait();
            };
            Save(0, {"x=10", "y=5", "z=1"}, options);
        });
        ASSERT_EQ(holder.Hear(), "holding");
        zalindo::SaveOptions briefWait;
        briefWait.lockWait = std::chrono::milliseconds{20};
        EXPECT_THROW(zalindo::RecordScore(tables, 0, 7, "Prvi", briefWait), zalindo::AppError);
        holder.Tell("go");
        EXPECT_TRUE(holder.Finish());
    }
    // Then another copy saves its own result.
    const ChildResult other = RunInChild([this] {
        HighScoreTables theirs;
        zalindo::LoadTables(theirs, dir_, GameListFiles, [](const std::string&) {});
        return std::string(zalindo::RecordScore(theirs, 0, 8, "Drugi") ? "entered" : "not");
    });
    ASSERT_EQ(other.report, "entered");
    // At this copy's next game the earlier result goes into that list and is saved, even
    // though the new one no longer qualifies.
    EXPECT_FALSE(zalindo::RecordScore(tables, 0, 6, "Prvi"));
    EXPECT_EQ(zalindo::ParseTable(ReadBytes(File(0))), (ScoreList{"x=10", "Drugi=8", "Prvi=7"}));
    EXPECT_EQ(tables[0].entries, (ScoreList{"x=10", "Drugi=8", "Prvi=7"}));
    EXPECT_TRUE(tables[0].pending.empty());
}

} // namespace
