// The list files under faults only POSIX can stage: a folder that refuses writes, modes and
// owners, FIFOs, a full disk through a file-size limit, a save killed before its rename,
// immutable files, folder names that are not UTF-8, symbolic links.
#include "support/ChildProcesses_unix.h"
#include "support/ListFolder.h"

#include "files/AppError.h"
#include "files/OutsideFile.h"
#include "highscore/ScoreTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace listtests;
using namespace testsupport;
using zalindo::FileHandle;
using zalindo::HighScoreTable;
using zalindo::HighScoreTables;
using zalindo::ScoreList;

// Loading marks a list it cannot read as not writable, and the calls below show how that mark is
// honoured: RecordScore quietly returns false, while DeleteTable and SaveTable throw an AppError
// with one shared message.
TEST_F(ListFiles, AFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    // The loader is given the folder relative to the working directory, yet the messages expected
    // below hold the path from File(). They match only if the path is completed before it is
    // reported.
    const fs::path relativeDir = fs::relative(dir_, fs::current_path());
    fs::create_directory(File(0));
    // The file inside gives the folder something to lose. It is read back at the end to show that
    // nothing cleared the folder to make room for a list.
    WriteBytes(File(0) / "keep", "x");
    // This FIFO has no writer, so an ordinary blocking open for reading would wait for ever. The
    // loader has to get past it without waiting.
    ASSERT_EQ(::mkfifo(File(1).c_str(), 0644), 0);
    // One byte more than the limit is the smallest size refused for its own length. The bytes are
    // letters, not zeros, so the file cannot be turned down as wide text instead.
    WriteBytes(File(2), std::string(zalindo::MaxTableFileBytes + 1, 'a'));

    zalindo::HighScoreTables tables;
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, relativeDir, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    // Each failure is reported with the full path, and loading goes on with the next list.
    const std::vector<std::string> expected = {
        "Cannot open file \"" + File(0).string() + "\". Is a directory",
        "Cannot open file \"" + File(1).string() + "\". Not a regular file",
        "Cannot open file \"" + File(2).string() + "\". File too large",
    };
    EXPECT_EQ(errors, expected);

    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_TRUE(tables[i].entries.empty());
        EXPECT_FALSE(tables[i].writable);
        EXPECT_FALSE(zalindo::RecordScore(tables, static_cast<int>(i), 100, "Ana"));
        // Deleting the list in the window is refused before anything is cleared: the list stays
        // empty and out of play, and the file is not reached.
        const std::string refused =
            CannotCreate(File(static_cast<int>(i)), "The list could not be read at start-up");
        try {
            zalindo::DeleteTable(tables[i]);
            ADD_FAILURE() << "deleted over " << tables[i].file;
        } catch (const zalindo::AppError& error) {
            EXPECT_EQ(error.what(), refused);
        }
        EXPECT_TRUE(tables[i].entries.empty());
        // Had the refused deletion first filled the list with its ten "...=0" lines, a score of
        // 100 would now find a place. The result must still be turned away.
        EXPECT_FALSE(zalindo::RecordScore(tables, static_cast<int>(i), 100, "Ana"));
        EXPECT_TRUE(tables[i].entries.empty()) << "a result after the deletion attempt";
        try {
            zalindo::SaveTable(tables[i]);
            ADD_FAILURE() << "saved over " << tables[i].file;
        } catch (const zalindo::AppError& error) {
            EXPECT_EQ(error.what(), refused);
        }
    }
    // The folder, the FIFO and the oversized file are each checked for what they were at the
    // start. The three names in the listing also show that no temporary file was added.
    EXPECT_TRUE(fs::is_directory(File(0)));
    EXPECT_EQ(ReadBytes(File(0) / "keep"), "x");
    EXPECT_TRUE(fs::is_fifo(File(1)));
    EXPECT_EQ(fs::file_size(File(2)), zalindo::MaxTableFileBytes + 1);
    EXPECT_EQ(FolderNames(dir_),
              (std::vector<std::string>{"HighScoreLako.ini", "HighScoreSrednje.ini",
                                        "HighScoreTesko.ini"}));
}

TEST_F(ListFiles, AFileWithoutReadPermissionIsReportedAndNeverOverwritten) {
    const std::string former = "Ana=20\r\nPera=10\r\n";
    WriteBytes(File(0), former);
    ::chmod(File(0).c_str(), 0200);
    // The folder lets anyone write: only the list's own guard keeps the file from being
    // replaced.
    ::chmod(dir_.c_str(), 0777);

    // Root may read a file whatever its mode, so the load and the deletion run in a child that
    // gives up its privileges first. The parent keeps its own rights and can read the file back
    // afterwards.
    const ChildResult child = RunInChild([this] {
        BecomeUnprivileged();
        zalindo::HighScoreTables tables;
        std::string report;
        zalindo::LoadTables(tables, dir_, GameListFiles,
                            [&report](const std::string& m) { report += m; });
        // This call is expected to throw, so the return below is not reached and the load message
        // gathered in the report is lost with it. The child's report is then the exception's text
        // after "AppError: ". The load message has its own test, which follows.
        zalindo::DeleteTable(tables[0]);
        return report + " | saved";
    });
    // This has to be looked at before the report: a child that could not drop its privileges has
    // tested nothing, and the expectations below would fail for the wrong reason.
    if (child.exitCode == ChildCannotDropPrivileges) {
        GTEST_SKIP() << "cannot become an unprivileged user here";
    }
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.report,
              "AppError: " + CannotCreate(File(0), "The list could not be read at start-up"));
    EXPECT_EQ(ReadBytes(File(0)), former);
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

TEST_F(ListFiles, UnreadableFileMessageNamesTheSystemsReason) {
    WriteBytes(File(0), "Ana=20\r\n");
    ::chmod(File(0).c_str(), 0200);
    ::chmod(dir_.c_str(), 0755);
    // With mode 0755 the unprivileged child can still enter the folder and find the file. The
    // refusal therefore comes from the file's own mode, 0200, which gives others no right to read.
    const ChildResult child = RunInChild([this] {
        BecomeUnprivileged();
        zalindo::HighScoreTables tables;
        std::string report;
        zalindo::LoadTables(tables, dir_, GameListFiles,
                            [&report](const std::string& m) { report += m; });
        return report;
    });
    if (child.exitCode == ChildCannotDropPrivileges) {
        GTEST_SKIP() << "cannot become an unprivileged user here";
    }
    EXPECT_EQ(child.report, "Cannot open file \"" + File(0).string() + "\". Permission denied");
}

struct SaveFault {
    const char* what;
    // Runs after the folder has been made anew for its case, so it takes the folder as an argument
    // and captures nothing.
    std::function<void(const fs::path& dir)> arrange;
    fs::path file; // relative to the test folder
    std::string reason;
};

TEST_F(ListFiles, SaveThatCannotCreateTheFileLeavesEverythingAsItWas) {
    const std::vector<SaveFault> faults = {
        {"the list's name is taken by a folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "HighScoreLako.ini");
             WriteBytes(dir / "HighScoreLako.ini" / "keep", "x");
         },
         "HighScoreLako.ini", "Is a directory"},
        {"the folder does not exist", [](const fs::path&) {}, "gone/HighScoreLako.ini",
         "No such file or directory"},
        {"a path through a file", [](const fs::path& dir) { WriteBytes(dir / "plain", "p"); },
         "plain/HighScoreLako.ini", "Not a directory"},
    };
    for (const SaveFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Each case starts in a fresh folder, so what one fault arranged cannot disturb the next.
        // The calls stay paired with the framework's own: this TearDown ends the SetUp before it,
        // and the framework's last TearDown ends the last SetUp made here.
        TearDown();
        SetUp();
        fault.arrange(dir_);
        // Taken after the fault is arranged, so a difference later can only come from the save.
        // For the path under "gone" it also shows that the save does not create the absent folder.
        const auto before = FolderNames(dir_);
        zalindo::HighScoreTable table;
        // The table is filled in by hand and not loaded, so no start-up failure marks it as
        // unwritable. The save gets as far as the file system, whose reason is the one expected.
        table.file = dir_ / fault.file;
        zalindo::ClearTable(table.entries);
        try {
            zalindo::SaveTable(table);
            ADD_FAILURE() << "the save went through";
        } catch (const zalindo::AppError& error) {
            EXPECT_EQ(error.what(), CannotCreate(table.file, fault.reason));
        }
        EXPECT_EQ(FolderNames(dir_), before) << "no temporary file is left behind";
    }
    // This reads what the last case left, as no TearDown has followed it. The case that writes
    // "plain" must therefore stay last in the list of faults.
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "p");
}

TEST_F(ListFiles, SaveIntoAFolderWithoutWriteAccessKeepsTheFormerFile) {
    const std::string former = "Ana=20\r\nPera=10\r\n";
    // The file will be open to writing by anyone and the folder to no ordinary user. An overwrite
    // in place would succeed here, so the expected refusal shows that a save needs to create a
    // file beside the list and does not fall back to writing over it.
    WriteBytes(File(0), former);
    ::chmod(File(0).c_str(), 0666);
    ::chmod(dir_.c_str(), 0555);
    const ChildResult child = RunInChild([this] {
        BecomeUnprivileged();
        Save(0, {"Nova=99", "Ana=20"});
        return std::string("saved");
    });
    if (child.exitCode == ChildCannotDropPrivileges) {
        GTEST_SKIP() << "cannot become an unprivileged user here";
    }
    EXPECT_EQ(child.report, "AppError: " + CannotCreate(File(0), "Permission denied"));
    EXPECT_EQ(ReadBytes(File(0)), former);
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

TEST_F(ListFiles, SaveOnAFullDiskKeepsTheFormerFileAndTheGameGoesOn) {
    const std::string former = "Ana=20\r\nPera=10\r\n";
    constexpr rlim_t FileSizeLimit = 16; // room for two short lines, not for ten
    // The file size limit makes the kernel refuse writes as a full disk would. It also sends
    // SIGXFSZ, whose default action ends the process: the game does not ignore it, so the save
    // must not die of it either way.
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "SIGXFSZ as the game has it");
        // Written again for each round, because the round before ends with "A=1" in the file. It
        // is written by the parent, which has no limit: its 17 bytes would not fit within the
        // child's 16.
        WriteBytes(File(0), former);
        // The size limit and the handling of the signal belong to a whole process, so they are set
        // in a child and end with it. Otherwise the tests that follow would run under the limit
        // too.
        const ChildResult child = RunInChild([this, ignoreSignal, &former] {
            if (ignoreSignal) {
                ::signal(SIGXFSZ, SIG_IGN);
            }
            const rlimit limit{FileSizeLimit, FileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            zalindo::HighScoreTable table;
            table.file = File(0);
            zalindo::ClearTable(table.entries);
            std::string report;
            // The error is caught inside the child, not left to end it, because the same process
            // must go on to show that a later save works.
            try {
                zalindo::SaveTable(table);
                report = "saved";
            } catch (const zalindo::AppError& error) {
                report = error.what();
            }
            if (ReadBytes(File(0)) != former) {
                report += " | the former file changed";
            }
            // The game goes on: the signal is not left blocked, and a save that fits works.
            sigset_t blocked;
            ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
            // With a null set, sigprocmask changes nothing and only reads the mask. A signal found
            // blocked here was left so by the failed save.
            if (sigismember(&blocked, SIGXFSZ) == 1) {
                report += " | SIGXFSZ left blocked";
            }
            // This list takes 5 bytes with its line end and fits within the 16. The cleared list
            // before it needed 70, ten lines of 7 bytes each.
            table.entries = {"A=1"};
            zalindo::SaveTable(table);
            return report + " | then saved";
        });
        EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
        // A write that fails once the temporary file is open has its own text, without the path
        // and reason that a CannotCreate message carries. Either " | the former file changed" or "
        // | SIGXFSZ left blocked" in between would break the match.
        EXPECT_EQ(child.report, "Stream write error | then saved");
        EXPECT_EQ(ReadBytes(File(0)), "A=1\r\n");
        EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"})
            << "the partial temporary file is removed";
    }
}

TEST_F(ListFiles, SaveKilledBeforeTheRenameLeavesTheFormerListReadable) {
    const std::string former = "Ana=20\r\nPera=10\r\n";
    WriteBytes(File(0), former);
    const ScoreList newList = {"Nova=99", "Ana=20"};
    const ChildResult child = RunInChild([this, &newList] {
        zalindo::SaveOptions killedBeforeRename;
        // SIGKILL cannot be caught or blocked, so no destructor or handler in the child gets to
        // tidy up. What remains in the folder is what a sudden end at this point leaves.
        killedBeforeRename.beforeRename = [](const fs::path&) {
            ::raise(SIGKILL);
        };
        Save(0, newList, killedBeforeRename);
        return std::string("saved");
    });
    EXPECT_EQ(child.signal, SIGKILL);
    EXPECT_EQ(ReadBytes(File(0)), former);

    // The new list was complete on disk, beside the old one, when the process died.
    const auto names = FolderNames(dir_);
    ASSERT_EQ(names.size(), 2u);
    // The temporary file's name is not assumed, only that it differs from the list's. The size of
    // two asserted above matters: two different names cannot both be the list's, so the iterator
    // is valid when it is dereferenced.
    const auto leftover = std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return name != "HighScoreLako.ini";
    });
    EXPECT_EQ(ReadBytes(dir_ / *leftover), zalindo::SerializeTable(newList));

    // The next start of the game reads the former list and removes what the killed save left.
    zalindo::HighScoreTables tables;
    // The leftover holds a complete newer list, yet it is removed and not adopted: a save counts
    // only once its rename is done. So "Nova=99" is gone, and the former two entries are what the
    // game shows.
    LoadInto(tables, dir_);
    EXPECT_EQ(tables[0].entries, (ScoreList{"Ana=20", "Pera=10"}));
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

TEST_F(ListFiles, SaveKeepsTheFilesPermissionsAndSymbolicLink) {
    WriteBytes(File(0), "old=1\r\n");
    ::chmod(File(0).c_str(), 0640);
    // From here File(1) is a symbolic link, and the returned path is the file it leads to, kept in
    // "elsewhere".
    const fs::path linked = LinkElsewhere(1);
    for (const int list : {0, 1}) {
        Save(list, {"new=2"});
    }
    EXPECT_EQ(ReadBytes(File(0)), "new=2\r\n");
    EXPECT_EQ(fs::status(File(0)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Renaming a new file onto the link's own name would put a plain file in its place and leave
    // the target with the old text. Both are checked: the link is still a link, and the target
    // holds the new list.
    EXPECT_TRUE(fs::is_symlink(File(1)));
    EXPECT_EQ(ReadBytes(linked), "new=2\r\n");
    EXPECT_EQ(FolderNames(dir_),
              (std::vector<std::string>{"HighScoreLako.ini", "HighScoreSrednje.ini", "elsewhere"}));
}

TEST_F(ListFiles, AListFileThePlayerMadeReadOnlyIsKept) {
    const std::string former = "Ana=20\r\nPera=10\r\n";
    for (const bool otherUser : {false, true}) {
        SCOPED_TRACE(otherUser ? "another user" : "the file's owner (root when tests run as root)");
        TearDown();
        SetUp();
        WriteBytes(File(0), former);
        ::chmod(File(0).c_str(), 0444);
        // The folder lets anyone make and rename files: only the file's own mode protects it.
        ::chmod(dir_.c_str(), 0777);
        // Root can open a file for writing even with mode 0444, so a failed open is not enough to
        // protect it there. When the tests run as root, the first round passes only if the save
        // itself respects the missing write permission.
        const ChildResult child = RunInChild([this, otherUser] {
            if (otherUser) {
                BecomeUnprivileged();
            }
            HighScoreTables tables;
            std::string report;
            zalindo::LoadTables(tables, dir_, GameListFiles,
                                [&report](const std::string& m) { report += m; });
            // The list was readable at start-up, so both attempts reach the save and are refused
            // with the system's reason, not with the start-up message. The deletion is tried even
            // though the result before it was refused.
            for (const bool deletion : {false, true}) {
                try {
                    if (deletion) {
                        zalindo::DeleteTable(tables[0]);
                    } else {
                        zalindo::RecordScore(tables, 0, 50, "Nova");
                    }
                    report += "saved";
                } catch (const zalindo::AppError& error) {
                    report += error.what();
                }
                report += " | ";
            }
            return report;
        });
        if (child.exitCode == ChildCannotDropPrivileges) {
            GTEST_SKIP() << "cannot become an unprivileged user here";
        }
        const std::string refused = CannotCreate(File(0), "Permission denied") + " | ";
        // The same refusal twice and nothing before it: loading a read-only list reports no error.
        EXPECT_EQ(child.report, refused + refused);
        EXPECT_EQ(ReadBytes(File(0)), former);
        EXPECT_EQ(fs::status(File(0)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
    }
}

// Where the file system has the immutable attribute, a list marked so is kept as well.
TEST_F(ListFiles, AnImmutableListFileIsKept) {
    const std::string former = "Ana=20\r\n";
    WriteBytes(File(0), former);
    {
        // A descriptor open for reading is enough to change the attributes. The block closes it
        // before the list is loaded and saved.
        FileHandle fd(::open(File(0).c_str(), O_RDONLY | O_CLOEXEC));
        int flags = 0;
        if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) {
            GTEST_SKIP() << "the file system has no file attributes";
        }
        // The flags just read are kept and one is added, since setting them replaces the whole
        // set. Up to here nothing has been changed, so the skips leave an ordinary file behind.
        flags |= FS_IMMUTABLE_FL;
        if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0) {
            GTEST_SKIP() << "cannot set the immutable attribute here (needs root)";
        }
    }
    HighScoreTables tables;
    LoadInto(tables, dir_);
    std::string report;
    // The outcome is only stored for now. It is compared after the attribute has been cleared, so
    // that a wrong result cannot leave the test with a file that nobody can delete.
    try {
        zalindo::RecordScore(tables, 0, 50, "Nova");
        report = "saved";
    } catch (const zalindo::AppError& error) {
        report = error.what();
    }
    FileHandle fd(::open(File(0).c_str(), O_RDONLY | O_CLOEXEC));
    int flags = 0;
    ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags);
    flags &= ~FS_IMMUTABLE_FL;
    ASSERT_EQ(::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags), 0); // or the folder stays behind
    EXPECT_EQ(report, CannotCreate(File(0), "Operation not permitted"));
    EXPECT_EQ(ReadBytes(File(0)), former);
}

// File names are bytes: a data folder whose name is not UTF-8 (here Latin-1 "latén") holds its
// lists like any other, and messages show its path as readable text.
TEST_F(ListFiles, AFolderWhoseNameIsNotUtf8KeepsItsListsAndIsShownReadably) {
    const fs::path folder = dir_ / "lat\xE9n";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteBytes(folder / "HighScoreLako.ini", "Ana=20\r\nx=1\r\n");
    // A folder in the place of the second list forces an error message, which is how the shown
    // form of the path can be checked.
    fs::create_directory(folder / "HighScoreSrednje.ini");

    HighScoreTables tables;
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, folder, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    // The byte E9 would start a three-byte UTF-8 sequence, but the "n" after it cannot continue
    // one. That single byte becomes the replacement character, and the "n" stays.
    const std::string shownFolder = dir_.string() + "/lat\xEF\xBF\xBDn"; // U+FFFD
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot open file \"" + shownFolder +
                                               "/HighScoreSrednje.ini\". Is a directory"});
    EXPECT_EQ(tables[0].entries, (ScoreList{"Ana=20", "x=1"}));
    EXPECT_TRUE(zalindo::RecordScore(tables, 0, 30, "Nova"));
    // The file is found under the folder's real bytes, not under the readable form used in
    // messages. The list held two entries and still does: 30 goes in above 20, and "x=1" drops off
    // the end.
    EXPECT_EQ(ReadBytes(folder / "HighScoreLako.ini"), "Nova=30\r\nAna=20\r\n");
}

TEST_F(ListFiles, ASymbolicLinkToNothingIsReportedAndNeverReplaced) {
    fs::create_directory(dir_ / "elsewhere");
    // A relative target is resolved from the folder that holds the link. The messages below quote
    // it as it is stored in the link, not as a full path.
    fs::create_symlink("elsewhere/lako.ini", File(0)); // its folder is there, the file is not
    fs::create_symlink("gone/srednje.ini", File(1));   // neither is there
    WriteBytes(dir_ / "elsewhere" / "tesko.ini", Cleared());
    fs::create_symlink("elsewhere/tesko.ini", File(2));

    HighScoreTables tables;
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, dir_, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    const auto dangling = [this](int list, const std::string& target) {
        return "\"" + File(list).string() + "\". The symbolic link points to \"" + target +
               "\", which does not exist";
    };
    // Only two errors are expected: the third link leads to a real file, and its list loads like
    // any other.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Cannot open file " + dangling(0, "elsewhere/lako.ini"),
                          "Cannot open file " + dangling(1, "gone/srednje.ini"),
                      }));
    for (const int list : {0, 1}) {
        HighScoreTable& table = tables[static_cast<std::size_t>(list)];
        EXPECT_TRUE(table.entries.empty());
        EXPECT_FALSE(zalindo::RecordScore(tables, list, 5, "Ana"));
        EXPECT_THROW(zalindo::DeleteTable(table), zalindo::AppError);
        EXPECT_TRUE(fs::is_symlink(File(list)));
    }
    EXPECT_EQ(tables[2].entries, ScoreList(10, "...=0"));

    // The file behind a link goes away while the game runs: the save refuses to make it anew.
    fs::remove(dir_ / "elsewhere" / "tesko.ini");
    try {
        // This list loaded well and still counts as writable, so RecordScore does not return false
        // as it did for the other two. The dangling link is found by the save itself, which
        // throws.
        zalindo::RecordScore(tables, 2, 5, "Ana");
        ADD_FAILURE() << "saved through a link to nothing";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(), "Cannot create file " + dangling(2, "elsewhere/tesko.ini"));
    }
    EXPECT_EQ(tables[2].entries.front(), "Ana=5") << "kept in memory for a later save";
    EXPECT_TRUE(fs::is_symlink(File(2)));
    // The target's folder still exists, so creating the file through the link would have been
    // possible. Its being empty shows that neither a new list nor a temporary file was put there.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(ListFiles, OutsideFilesAreReadOnlyWhenRegularAndWithinTheCap) {
    using zalindo::OutsideFileError;
    WriteBytes(dir_ / "six", "abcdef");
    fs::create_symlink("nowhere", dir_ / "dangling");
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0); // no writer: must not block
    struct Case {
        fs::path path;
        // The cap is inclusive: the six bytes of "six" are read with a cap of 6 and refused as too
        // large with a cap of 5.
        std::size_t cap;
        OutsideFileError error;
        // Zero stands for no system error. A FIFO or a device is refused for its type alone, while
        // a folder also brings EISDIR. A missing file and a dangling link share ENOENT, so only
        // the error kind tells them apart.
        int systemError;
    };
    const std::vector<Case> cases = {
        {dir_ / "six", 6, OutsideFileError::None, 0},
        {dir_ / "six", 5, OutsideFileError::TooLarge, EFBIG},
        {dir_ / "missing", 6, OutsideFileError::Missing, ENOENT},
        {dir_ / "dangling", 6, OutsideFileError::DanglingLink, ENOENT},
        {dir_ / "folder", 6, OutsideFileError::NotRegular, EISDIR},
        {dir_ / "fifo", 6, OutsideFileError::NotRegular, 0},
        {"/dev/zero", 6, OutsideFileError::NotRegular, 0},
        {dir_ / "six" / "x", 6, OutsideFileError::System, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string() + " within " + std::to_string(c.cap));
        const zalindo::OutsideFile file = zalindo::ReadOutsideFile(c.path.string(), c.cap);
        EXPECT_EQ(file.error, c.error);
        // Zero needs its own branch because error codes compare by category as well as by value. A
        // default std::error_code has the system category and would not equal a zero in the
        // generic one.
        const std::error_code expected =
            c.systemError == 0 ? std::error_code()
                               : std::error_code(c.systemError, std::generic_category());
        EXPECT_EQ(file.systemError, expected);
        // A failure comes with no bytes at all. Even the file that is one byte over its cap gives
        // an empty string and not its first five bytes.
        EXPECT_EQ(file.bytes, c.error == OutsideFileError::None ? "abcdef" : "");
    }
}

} // namespace
