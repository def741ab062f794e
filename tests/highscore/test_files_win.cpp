// The list files with what only Windows players meet: a list another program holds open (an
// editor, a virus scanner, a backup), whatever it lets others do with it meanwhile. The save
// waits for it until its deadline and then says so in the words the game uses on every system;
// the start-up read waits for it too. The other program is played by a handle of this test's:
// Windows keeps a program's own handles out of each other's way as it does another program's.
#include "support/ListFolder.h"

#include "files/AppError.h"
#include "highscore/ScoreTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

using namespace listtests;
using zalindo::HighScoreTables;
using zalindo::ScoreList;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// `file` held open as another program holds it, letting others do no more than `share`
/// (FILE_SHARE_READ, ...), until it goes out of scope or is closed.
class HeldOpen {
public:
    HeldOpen(const fs::path& file, DWORD share)
        : m_handle(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                 OPEN_EXISTING, 0, nullptr)) {}
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { close(); }
    bool open() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close() {
        if (open()) {
            ::CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_handle;
};

struct Sharing {
    const char* what;
    DWORD share;
};
// An editor that lets others only read, a scanner that lets them write or even remove the file,
// and a program that shares nothing: the first keeps the list from being opened for writing,
// the next two only from being moved over, the last from being read under the lock too.
const Sharing Holders[] = {
    {"an editor, sharing reading", FILE_SHARE_READ},
    {"a scanner, sharing reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
    {"a scanner, sharing everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    {"a backup, sharing nothing", 0},
};

TEST_F(ListFiles, AListHeldOpenElsewhereIsWaitedForThenReportedBusy) {
    const std::string former = "x=10\r\ny=5\r\n";
    for (const Sharing& holder : Holders) {
        SCOPED_TRACE(holder.what);
        TearDown();
        SetUp();
        WriteBytes(File(0), former);
        HighScoreTables tables;
        LoadInto(tables, dir_);
        const auto before = FolderNames(dir_);
        {
            HeldOpen other(File(0), holder.share);
            ASSERT_TRUE(other.open());
            zalindo::SaveOptions wait;
            wait.lockWait = 1s;
            const auto start = Clock::now();
            try {
                zalindo::RecordScore(tables, 0, 30, "Prvi", wait);
                ADD_FAILURE() << "saved over a list held open";
            } catch (const zalindo::AppError& error) {
                EXPECT_EQ(error.what(), CannotCreate(File(0), "Device or resource busy"));
            }
            EXPECT_GE(Clock::now() - start, wait.lockWait) << "tried again until the deadline";
            EXPECT_LT(Clock::now() - start, wait.lockWait + 2s) << "and no longer";
            EXPECT_EQ(FolderNames(dir_), before) << "no temporary file is left";
            EXPECT_EQ(tables[0].entries, (ScoreList{"Prvi=30", "x=10"})) << "kept";

            // A deadline already passed makes one attempt, reported at once.
            zalindo::SaveOptions once;
            once.lockWait = 0ms;
            const auto now = Clock::now();
            EXPECT_THROW(zalindo::DeleteTable(tables[0], once), zalindo::AppError);
            EXPECT_LT(Clock::now() - now, 500ms) << "not waited for";
        }
        EXPECT_EQ(ReadBytes(File(0)), former);

        // Let go within the wait: the list is read under the lock as it is, and the result
        // kept from the failed save goes in with the next one.
        HeldOpen other(File(0), holder.share);
        ASSERT_TRUE(other.open());
        std::thread closer([&other] {
            std::this_thread::sleep_for(300ms);
            other.close();
        });
        zalindo::SaveOptions wait;
        wait.lockWait = 5s;
        EXPECT_TRUE(zalindo::RecordScore(tables, 0, 20, "Drugi", wait));
        closer.join();
        EXPECT_EQ(ReadBytes(File(0)), "Prvi=30\r\nDrugi=20\r\n");
    }
}

// A backup or a scanner holding the lock file open is no copy of the game saving the list: the
// message names the lock file as busy.
TEST_F(ListFiles, ALockFileHeldOpenElsewhereIsNamedAsBusy) {
    WriteBytes(File(0), "x=10\r\ny=5\r\n");
    WriteBytes(LockFile(0), "");
    HighScoreTables tables;
    LoadInto(tables, dir_);
    HeldOpen backup(LockFile(0), FILE_SHARE_READ);
    ASSERT_TRUE(backup.open());
    zalindo::SaveOptions wait;
    wait.lockWait = 200ms;
    const auto start = Clock::now();
    try {
        zalindo::RecordScore(tables, 0, 30, "Prvi", wait);
        ADD_FAILURE() << "saved without the lock";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(), CannotCreate(LockFile(0), "Device or resource busy"));
    }
    EXPECT_GE(Clock::now() - start, wait.lockWait) << "waited for, as a lock is";
    backup.close();
    EXPECT_FALSE(zalindo::RecordScore(tables, 0, 1, "Drugi"));
    EXPECT_EQ(ReadBytes(File(0)), "Prvi=30\r\nx=10\r\n");
}

// At start-up a list another program holds open sharing nothing is waited for, not taken for
// an unreadable list that would stay out of play for the whole game.
TEST_F(ListFiles, AListHeldOpenAtStartUpIsWaitedFor) {
    WriteBytes(File(0), "x=10\r\n");
    HeldOpen backup(File(0), 0);
    ASSERT_TRUE(backup.open());
    std::thread closer([&backup] {
        std::this_thread::sleep_for(300ms);
        backup.close();
    });
    HighScoreTables tables;
    LoadInto(tables, dir_);
    closer.join();
    EXPECT_EQ(tables[0].entries, ScoreList{"x=10"});
    EXPECT_TRUE(tables[0].writable);
}

} // namespace
