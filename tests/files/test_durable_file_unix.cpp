// DurableFile on its own: the error each failure returns and the file it names, nothing left
// behind by a failure, and the lock between writers. The lists' tests show the same machinery
// through the messages the player sees; these pin down the layer's own contract.
#include "files/DurableFile.h"
#include "support/ChildProcesses_unix.h" // forked copies that talk to the test
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using zalindo::DurableFile;
using zalindo::DurableFileErrc;
using zalindo::DurableFileError;
using About = DurableFileError::About;

std::error_code System(std::errc error) {
    return std::make_error_code(error);
}

/// Every entry of the folder, lock and temporary files included.
std::vector<std::string> AllNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class DurableFileTest : public ScratchFolder {
protected:
    fs::path Path(const std::string& name) const { return dir_ / name; }
    fs::path Lock() const { return dir_ / ".list.lock"; }
};

struct LockCase {
    const char* what;
    std::function<void(const fs::path& dir)> arrange;
    std::string file; // relative to the test folder
    std::error_code code;
    About about;
    std::string path; // the file the error names, relative to the test folder
};

TEST_F(DurableFileTest, AFailedLockNamesTheFileAtFaultAndHoldsNothing) {
    std::vector<LockCase> cases = {
        {"the folder is missing", [](const fs::path&) {}, "gone/list",
         System(std::errc::no_such_file_or_directory), About::Folder, "gone"},
        {"a path through a file", [](const fs::path& dir) { WriteBytes(dir / "plain", ""); },
         "plain/list", System(std::errc::not_a_directory), About::Folder, "plain"},
        {"a folder under the lock file's name",
         [](const fs::path& dir) { fs::create_directory(dir / ".list.lock"); }, "list",
         System(std::errc::is_a_directory), About::LockFile, ".list.lock"},
        {"a symbolic link under the lock file's name",
         [](const fs::path& dir) {
             WriteBytes(dir / "elsewhere", "");
             fs::create_symlink("elsewhere", dir / ".list.lock");
         },
         "list", System(std::errc::too_many_symbolic_link_levels), About::LockFile, ".list.lock"},
        {"a FIFO under the lock file's name",
         [](const fs::path& dir) { ::mkfifo((dir / ".list.lock").c_str(), 0644); }, "list",
         DurableFileErrc::NotRegularFile, About::LockFile, ".list.lock"},
        {"a symbolic link to nothing",
         [](const fs::path& dir) { fs::create_symlink("nowhere/list", dir / "list"); }, "list",
         DurableFileErrc::DanglingLink, About::Target, "list"},
        {"links that never end",
         [](const fs::path& dir) {
             fs::create_symlink("other", dir / "list");
             fs::create_symlink("list", dir / "other");
         },
         "list", System(std::errc::too_many_symbolic_link_levels), About::Target, "list"},
    };
    if (::geteuid() == 0) {
        // Root follows no link of another user's, not even to a file root may write.
        cases.push_back({"another user's link",
                         [](const fs::path& dir) {
                             WriteBytes(dir / "elsewhere", "");
                             ::chmod(dir.c_str(), 0777);
                             RunInChild([&dir] {
                                 BecomeUnprivileged();
                                 fs::create_symlink("elsewhere", dir / "list");
                                 return std::string();
                             });
                         },
                         "list", DurableFileErrc::ForeignLink, About::Target, "list"});
    }
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange(dir_);
        const auto before = AllNames(dir_);

        DurableFile file(dir_ / c.file);
        const DurableFileError error = file.lock();
        EXPECT_TRUE(error);
        EXPECT_FALSE(error.transient) << "no wait can mend it";
        EXPECT_EQ(error.code, c.code) << error.code.message();
        EXPECT_EQ(error.about, c.about);
        EXPECT_EQ(error.path, dir_ / c.path);
        EXPECT_FALSE(file.locked());
        // Nothing is made: no lock file, and no target behind a link to nothing.
        EXPECT_EQ(AllNames(dir_), before);
    }
}

struct ReplaceCase {
    const char* what;
    std::function<void(const fs::path& dir)> arrange;
    std::string file;
    std::error_code code;
    About about;
    std::string path;
};

TEST_F(DurableFileTest, AFailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
    const auto readOnly = [](const fs::path& file) {
        WriteBytes(file, "old");
        ::chmod(file.c_str(), 0444);
    };
    const std::vector<ReplaceCase> cases = {
        // No write permission for anyone binds root too, who could open the file anyway.
        {"a read-only target", [&](const fs::path& dir) { readOnly(dir / "list"); }, "list",
         System(std::errc::permission_denied), About::Target, "list"},
        {"a link to a read-only target",
         [&](const fs::path& dir) {
             fs::create_directory(dir / "elsewhere");
             readOnly(dir / "elsewhere" / "list");
             fs::create_symlink("elsewhere/list", dir / "link");
         },
         "link", System(std::errc::permission_denied), About::Target, "link"},
        {"a folder under the target's name",
         [](const fs::path& dir) { fs::create_directory(dir / "list"); }, "list",
         System(std::errc::is_a_directory), About::Target, "list"},
        // Folders under the temporary file's names are no leftovers to remove.
        {"every temporary file name taken",
         [](const fs::path& dir) {
             WriteBytes(dir / "list", "old");
             for (int n = 0; n < 100; ++n) {
                 fs::create_directory(dir / (".list." + std::to_string(::getpid()) + "." +
                                             std::to_string(n) + ".tmp"));
             }
         },
         "list", System(std::errc::file_exists), About::Folder, ""},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange(dir_);
        DurableFile file(dir_ / c.file);
        ASSERT_FALSE(file.lock());
        const auto before = AllNames(dir_);
        const fs::path target = file.target();
        const std::string former = fs::is_regular_file(target) ? ReadBytes(target) : "";

        const DurableFileError error = file.replace("new");
        EXPECT_EQ(error.code, c.code) << error.code.message();
        EXPECT_EQ(error.about, c.about);
        EXPECT_FALSE(error.transient) << "no wait can mend it";
        EXPECT_EQ(error.path, c.path.empty() ? dir_ : dir_ / c.path);
        EXPECT_TRUE(file.locked()) << "the lock stays held after a failure";
        EXPECT_EQ(AllNames(dir_), before);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadBytes(target), former);
        }
    }
}

TEST_F(DurableFileTest, WithoutTheLockNothingIsWritten) {
    // Never taken: not even the lock file is made, and nothing is read.
    {
        DurableFile file(Path("list"));
        const DurableFileError error = file.replace("new");
        EXPECT_EQ(error.code, DurableFileErrc::LockLost);
        EXPECT_EQ(error.about, About::LockFile);
        EXPECT_EQ(error.path, Lock());
        EXPECT_EQ(file.read(100).systemError, std::errc::no_lock_available);
        EXPECT_TRUE(AllNames(dir_).empty());
    }
    // Lost while the temporary file was written: its lock file was removed, or replaced.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> losses = {
        {"removed",
         [](const fs::path& lock) {
             fs::remove(lock);
         }},
        {"replaced",
         [](const fs::path& lock) {
             WriteBytes(lock.parent_path() / "other", "");
             fs::rename(lock.parent_path() / "other", lock);
         }},
    };
    for (const auto& [what, lose] : losses) {
        SCOPED_TRACE(what);
        const std::function<void(const fs::path&)>& loseLock = lose;
        WriteBytes(Path("list"), "old");
        DurableFile file(Path("list"));
        ASSERT_FALSE(file.lock());
        const DurableFileError error =
            file.replace("new", [this, &loseLock](const fs::path&) { loseLock(Lock()); });
        EXPECT_EQ(error.code, DurableFileErrc::LockLost);
        EXPECT_EQ(error.about, About::LockFile);
        EXPECT_TRUE(error.transient);
        EXPECT_FALSE(file.locked()) << "a lock that guards nothing is let go";
        EXPECT_EQ(ReadBytes(Path("list")), "old");
        fs::remove(Lock());
        EXPECT_EQ(AllNames(dir_), std::vector<std::string>{"list"});

        // Started over, the write goes through under the new lock file.
        ASSERT_FALSE(file.lock());
        EXPECT_FALSE(file.replace("new"));
        EXPECT_EQ(ReadBytes(Path("list")), "new");
        fs::remove(Lock());
    }
}

TEST_F(DurableFileTest, AFileSizeLimitFailsTheWriteAndTheProgramGoesOn) {
    WriteBytes(Path("list"), "old");
    // SIGXFSZ as a program has it by default: it would end the process.
    const ChildResult child = RunInChild([this] {
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        DurableFile file(Path("list"));
        if (file.lock()) {
            return std::string("not locked");
        }
        const DurableFileError error = file.replace("more than four bytes");
        std::string report = error.code.message();
        if (error.about != About::TemporaryFile) {
            report += " | not about the temporary file";
        }
        const std::string expectedName = ".list." + std::to_string(::getpid()) + ".0.tmp";
        if (error.path != Path(expectedName) || fs::exists(error.path)) {
            report += " | unexpected temporary file " + error.path.string();
        }
        sigset_t signals;
        ::sigprocmask(SIG_BLOCK, nullptr, &signals);
        if (sigismember(&signals, SIGXFSZ) == 1) {
            report += " | SIGXFSZ left blocked";
        }
        ::sigpending(&signals);
        if (sigismember(&signals, SIGXFSZ) == 1) {
            report += " | SIGXFSZ left pending";
        }
        return report;
    });
    EXPECT_TRUE(child.exited) << "ended by signal " << child.signal;
    EXPECT_EQ(child.report, System(std::errc::file_too_large).message());
    EXPECT_EQ(ReadBytes(Path("list")), "old");
    EXPECT_EQ(AllNames(dir_), (std::vector<std::string>{".list.lock", "list"}));
}

TEST_F(DurableFileTest, AWriteGoesBesideTheFileALinkPointsToAndKeepsItsPermissions) {
    fs::create_directory(Path("elsewhere"));
    WriteBytes(Path("elsewhere") / "real", "old");
    // Setuid and setgid bits are not kept: a list is no program.
    ::chmod(Path("elsewhere/real").c_str(), 06640);
    fs::create_symlink("elsewhere/real", Path("link"));

    DurableFile file(Path("link"));
    EXPECT_EQ(file.target(), Path("elsewhere/real"));
    EXPECT_EQ(file.lockFile(), Path("elsewhere/.real.lock"));
    ASSERT_FALSE(file.lock());
    EXPECT_EQ(file.read(100).bytes, "old");
    fs::path temporary;
    EXPECT_FALSE(file.replace("new", [&temporary](const fs::path& t) { temporary = t; }));
    // The name form that the clean-up of killed writes relies on.
    EXPECT_EQ(temporary, Path("elsewhere/.real." + std::to_string(::getpid()) + ".0.tmp"));
    EXPECT_TRUE(file.locked());

    EXPECT_EQ(file.read(100).bytes, "new");
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(ReadBytes(Path("elsewhere/real")), "new");
    EXPECT_EQ(ModeOf(Path("elsewhere/real")), 0640u);
    EXPECT_EQ(AllNames(Path("elsewhere")), (std::vector<std::string>{".real.lock", "real"}));
}

// What is read under the lock is what a write replaces. Someone who changes what the file's name
// leads to after the lock was taken (the player moving the list, another user swapping files
// in a shared folder) makes the write start over rather than put the new contents, made from
// one file, over another.
TEST_F(DurableFileTest, AWriteReplacesOnlyTheFileReadUnderTheLock) {
    struct Change {
        const char* what;
        std::function<void(const fs::path& dir)> arrange; // before the lock
        std::function<void(const fs::path& dir)> change;  // under it
        std::string readFirst;                            // "" for no file
        std::string where;                                // the target afterwards
    };
    const auto putFile = [](const fs::path& file, const std::string& bytes) {
        const fs::path other = file.parent_path() / "incoming";
        WriteBytes(other, bytes);
        fs::rename(other, file);
    };
    const std::vector<Change> changes = {
        {"the file replaced by another", [](const fs::path& dir) { WriteBytes(dir / "list", "a"); },
         [&putFile](const fs::path& dir) { putFile(dir / "list", "b"); }, "a", "list"},
        {"a file put where there was none", [](const fs::path&) {},
         [&putFile](const fs::path& dir) { putFile(dir / "list", "b"); }, "", "list"},
        {"the link pointed elsewhere",
         [](const fs::path& dir) {
             WriteBytes(dir / "a", "a");
             WriteBytes(dir / "b", "b");
             fs::create_symlink("a", dir / "list");
         },
         [](const fs::path& dir) {
             fs::create_symlink("b", dir / "link");
             fs::rename(dir / "link", dir / "list");
         },
         "a", "b"},
        {"the file moved behind a link",
         [](const fs::path& dir) {
             WriteBytes(dir / "list", "a");
             fs::create_directory(dir / "synced");
         },
         [](const fs::path& dir) {
             fs::rename(dir / "list", dir / "synced" / "list");
             WriteBytes(dir / "synced" / "list", "b");
             fs::create_symlink("synced/list", dir / "list");
         },
         "a", "synced/list"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange(dir_);
        DurableFile file(Path("list"));
        ASSERT_FALSE(file.lock());
        const zalindo::OutsideFile first = file.read(100);
        EXPECT_EQ(first.bytes, c.readFirst);
        EXPECT_EQ(first.error, c.readFirst.empty() ? zalindo::OutsideFileError::Missing
                                                   : zalindo::OutsideFileError::None);
        c.change(dir_);

        const DurableFileError error = file.replace("new");
        EXPECT_EQ(error.code, DurableFileErrc::LockLost);
        EXPECT_EQ(error.about, About::Target);
        EXPECT_EQ(error.path, Path("list"));
        EXPECT_TRUE(error.transient) << "started over, it goes through";
        EXPECT_FALSE(file.locked());
        EXPECT_EQ(ReadBytes(Path(c.where)), "b");
        const auto names = AllNames(dir_);
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.ends_with(".tmp"); }),
                  0);

        // Started over, the file now under the name is read and replaced.
        ASSERT_FALSE(file.lock());
        EXPECT_EQ(file.target(), Path(c.where));
        EXPECT_EQ(file.read(100).bytes, "b");
        EXPECT_FALSE(file.replace("new"));
        EXPECT_EQ(ReadBytes(Path(c.where)), "new");
    }
}

// Other users' copies sharing the folder must be able to open the lock file.
TEST_F(DurableFileTest, TheLockFileIsReadableByAllWhateverTheUmask) {
    const mode_t formerUmask = ::umask(077);
    {
        DurableFile file(Path("list"));
        EXPECT_FALSE(file.lock());
    }
    EXPECT_EQ(ModeOf(Lock()), 0644u);

    // One of this user's made before lock files were readable to all is opened up.
    fs::remove(Lock());
    WriteBytes(Lock(), "");
    ::chmod(Lock().c_str(), 0600);
    {
        DurableFile file(Path("list"));
        EXPECT_FALSE(file.lock());
    }
    ::umask(formerUmask);
    EXPECT_EQ(ModeOf(Lock()), 0644u);
}

TEST_F(DurableFileTest, TheLockKeepsASecondWriterOutUntilReleased) {
    WriteBytes(Path("list"), "old");
    // Two writers in one process (two threads' saves) exclude each other as well.
    {
        DurableFile first(Path("list"));
        DurableFile second(Path("list"));
        ASSERT_FALSE(first.lock());
        const DurableFileError error = second.lock();
        EXPECT_EQ(error.code, DurableFileErrc::LockedElsewhere);
        EXPECT_EQ(error.about, About::Target);
        EXPECT_EQ(error.path, Path("list"));
        EXPECT_TRUE(error.transient) << "worth trying again";
        EXPECT_FALSE(second.locked());
        first.unlock();
        EXPECT_FALSE(second.lock());
    }

    // Another process holds it, then ends without letting go: its end releases it.
    GameCopy holder([this](GameCopy& self) {
        DurableFile file(Path("list"));
        self.Say(file.lock() ? "not locked" : "locked");
        self.Wait();
        ::_exit(0);
    });
    ASSERT_EQ(holder.Hear(), "locked");
    DurableFile file(Path("list"));
    const DurableFileError error = file.lock();
    EXPECT_EQ(error.code, DurableFileErrc::LockedElsewhere);
    EXPECT_TRUE(error.transient);
    EXPECT_EQ(file.replace("new").code, DurableFileErrc::LockLost);
    EXPECT_EQ(ReadBytes(Path("list")), "old");

    holder.Tell("end");
    EXPECT_TRUE(holder.Finish());
    ASSERT_FALSE(file.lock());
    EXPECT_FALSE(file.replace("new"));
    EXPECT_EQ(ReadBytes(Path("list")), "new");
}

} // namespace
