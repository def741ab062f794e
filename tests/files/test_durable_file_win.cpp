// DurableFile and the outside-file reader with the Windows means: what Windows players meet that
// Linux has no word for (a list marked read-only, a list another program holds open, a user
// folder with letters outside ASCII), and the lock between copies of the game, one of them
// killed in the middle of its save. The other copies are this test program started again with
// "--copy" (Windows has no fork), talking to the test through their standard input and output.
#include "support/WindowsTests_win.h"

#include "files/DurableFile.h"
#include "files/OutsideFile.h"
#include "files/RetryUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <windows.h>

namespace {

using namespace wintests;
using zalindo::DurableFile;
using zalindo::DurableFileErrc;
using zalindo::DurableFileError;
using About = DurableFileError::About;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::error_code System(std::errc error) {
    return std::make_error_code(error);
}

// ---------------------------------------------------------------------------------------------
// Another copy: this program again, given what to do on its command line.

/// A running copy. Lines it writes to its standard output are heard with Hear(); Tell() writes
/// a line to its standard input.
class Copy {
public:
    explicit Copy(const std::vector<std::wstring>& arguments) {
        std::wstring commandLine = L"\"" + ThisProgram().native() + L"\" --copy";
        for (const std::wstring& argument : arguments) {
            commandLine += L" \"" + argument + L"\"";
        }
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childOut = nullptr;
        HANDLE childIn = nullptr;
        ::CreatePipe(&m_out, &childOut, &inherit, 0);
        ::CreatePipe(&childIn, &m_in, &inherit, 0);
        ::SetHandleInformation(m_out, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_in, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        m_started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &startup, &process);
        ::CloseHandle(childOut);
        ::CloseHandle(childIn);
        if (m_started) {
            m_process = process.hProcess;
            ::CloseHandle(process.hThread);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    ~Copy() {
        Kill();
        ::CloseHandle(m_out);
        ::CloseHandle(m_in);
    }

    bool started() const { return m_started; }

    /// The next line the copy writes; empty once it has ended.
    std::string Hear() {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (::ReadFile(m_out, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r') { // the copy's standard output is in text mode
                line += c;
            }
        }
        return line;
    }

    void Tell(const std::string& line) {
        const std::string text = line + "\n";
        DWORD written = 0;
        ::WriteFile(m_in, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    /// Ends the copy at once, wherever it is, as the task manager does.
    void Kill() {
        if (m_process != nullptr) {
            ::TerminateProcess(m_process, 9);
            ::WaitForSingleObject(m_process, INFINITE);
            ::CloseHandle(m_process);
            m_process = nullptr;
        }
    }

    /// Waits for the copy to end; returns its exit code.
    DWORD Finish() {
        DWORD code = 259;
        if (m_process != nullptr) {
            ::WaitForSingleObject(m_process, 30000);
            ::GetExitCodeProcess(m_process, &code);
            ::CloseHandle(m_process);
            m_process = nullptr;
        }
        return code;
    }

private:
    bool m_started = false;
    HANDLE m_process = nullptr;
    HANDLE m_out = nullptr;
    HANDLE m_in = nullptr;
};

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string Listen() {
    std::string line;
    std::getline(std::cin, line);
    return line;
}

/// What a copy does, by its first argument:
///  - "hold-lock FILE": takes the lock, says "locked", and keeps it until told anything;
///  - "hold-open FILE SHARE": opens the file as an editor, a scanner or a backup does, letting
///    others do nothing with it ("none"), read it ("read"), read and write it ("read-write") or
///    also remove it ("read-write-delete"), says "open", and keeps it open until told anything;
///  - "save FILE TAG COUNT": COUNT times takes the lock, adds the line "TAG n" to what the file
///    holds and replaces it; says "saved TAG n" after each save that went through;
///  - "stuck FILE": takes the lock, writes the new contents and stops just before the move,
///    saying "stuck" and waiting to be killed.
int RunCopy(const std::vector<std::wstring>& arguments) {
    if (arguments.size() < 2) {
        return 2;
    }
    const std::wstring& what = arguments[0];
    const fs::path file = arguments[1];
    DurableFile durable(file);
    if (what == L"hold-lock") {
        if (durable.lock()) {
            return 3;
        }
        Say("locked");
        Listen();
        return 0;
    }
    if (what == L"hold-open" && arguments.size() == 3) {
        const std::wstring& shared = arguments[2];
        const DWORD share = (shared.starts_with(L"read") ? FILE_SHARE_READ : 0) |
                            (shared.starts_with(L"read-write") ? FILE_SHARE_WRITE : 0) |
                            (shared == L"read-write-delete" ? FILE_SHARE_DELETE : 0);
        const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return 3;
        }
        Say("open");
        Listen();
        ::CloseHandle(handle);
        return 0;
    }
    if (what == L"save" && arguments.size() == 4) {
        const std::string tag(arguments[2].begin(), arguments[2].end());
        const int count = std::stoi(arguments[3]);
        // As a list's save does: what may pass is tried again, from the lock.
        const auto deadline = Clock::now() + 10s;
        for (int n = 0; n < count;) {
            DurableFileError error = durable.lock();
            if (!error) {
                const zalindo::OutsideFile now = durable.read(1 << 20);
                const std::string line = tag + " " + std::to_string(n) + "\r\n";
                error = durable.replace(now.bytes + line);
                durable.unlock();
            }
            if (error.transient && Clock::now() < deadline) {
                ::Sleep(zalindo::RetryInterval.count());
                continue;
            }
            if (error) {
                return 5;
            }
            Say("saved " + tag + " " + std::to_string(n));
            ++n;
        }
        return 0;
    }
    if (what == L"stuck") {
        if (durable.lock()) {
            return 3;
        }
        static_cast<void>(durable.replace("never seen\r\n", [](const fs::path&) {
            Say("stuck");
            Listen();
            ::Sleep(INFINITE);
        }));
        return 0;
    }
    return 2;
}

// ---------------------------------------------------------------------------------------------

class DurableFileWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (L"zalindo-" + std::to_wstring(::GetCurrentProcessId()) +
                                            L"-" + fs::path(info->name()).native());
        MakeEmptyFolder(dir_);
    }
    void TearDown() override { RemoveFolder(dir_); }
    fs::path Path(const std::wstring& name) const { return dir_ / name; }

    fs::path dir_;
};

TEST_F(DurableFileWindows, AListMarkedReadOnlyIsNeverOverwritten) {
    WriteBytes(Path(L"list"), "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Path(L"list").c_str(), FILE_ATTRIBUTE_READONLY));
    DurableFile file(Path(L"list"));
    ASSERT_FALSE(file.lock());
    const auto before = AllNames(dir_);

    const DurableFileError error = file.replace("new\r\n");
    EXPECT_EQ(error.code, System(std::errc::permission_denied)) << error.code.message();
    EXPECT_FALSE(error.transient) << "no wait can mend it";
    EXPECT_EQ(error.about, About::Target);
    EXPECT_EQ(error.path, Path(L"list"));
    EXPECT_TRUE(file.locked());
    EXPECT_EQ(ReadBytes(Path(L"list")), "old\r\n");
    EXPECT_EQ(AllNames(dir_), before) << "no temporary file is left";

    // Writable again, the same save goes through.
    ::SetFileAttributesW(Path(L"list").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(file.replace("new\r\n"));
    EXPECT_EQ(ReadBytes(Path(L"list")), "new\r\n");
}

TEST_F(DurableFileWindows, AListHeldOpenElsewhereIsReportedBusyAsSomethingThatMayPass) {
    // An editor that lets others only read, a scanner that lets them write or even remove the
    // file, and a program that shares nothing: the first keeps the list from being opened for
    // writing, the next two only from being moved over, the last from being read under the
    // lock too. Each is reported busy at once, as something that may pass: the list's save
    // waits for it (tests/highscore/test_files_win.cpp).
    for (const std::wstring share : {L"read", L"read-write", L"read-write-delete", L"none"}) {
        SCOPED_TRACE(fs::path(share).string());
        WriteBytes(Path(L"list"), "old\r\n");
        DurableFile file(Path(L"list"));
        ASSERT_FALSE(file.lock()); // the lock file is made once and stays
        file.unlock();
        const auto before = AllNames(dir_);
        {
            Copy editor({L"hold-open", Path(L"list").native(), share});
            ASSERT_TRUE(editor.started());
            ASSERT_EQ(editor.Hear(), "open");
            const auto start = Clock::now();
            DurableFileError error = file.lock();
            if (share != L"none") {
                ASSERT_FALSE(error) << error.code.message();
                error = file.replace("new\r\n");
            }
            EXPECT_LT(Clock::now() - start, 1s) << "not waited for";
            EXPECT_EQ(error.code, System(std::errc::device_or_resource_busy))
                << error.code.message();
            EXPECT_TRUE(error.transient);
            EXPECT_EQ(error.about, About::Target);
            EXPECT_EQ(error.path, Path(L"list"));
            EXPECT_EQ(AllNames(dir_), before) << "no temporary file is left";
            editor.Tell("close");
            EXPECT_EQ(editor.Finish(), 0u);
            EXPECT_EQ(ReadBytes(Path(L"list")), "old\r\n");
        }
        // Let go, the list is read under the lock as it is and the write goes through.
        ASSERT_FALSE(file.lock());
        const zalindo::OutsideFile read = file.read(1024);
        EXPECT_TRUE(read.ok()) << read.systemError;
        EXPECT_EQ(read.bytes, "old\r\n");
        const DurableFileError error = file.replace("new\r\n");
        EXPECT_FALSE(error) << error.code.message();
        EXPECT_EQ(ReadBytes(Path(L"list")), "new\r\n");
        file.unlock();
    }
}

// A backup or a scanner holding the lock file open is no copy of the game saving the list: it is
// the lock file that is named as busy.
TEST_F(DurableFileWindows, ALockFileHeldOpenByAnotherProgramIsReportedAsSuch) {
    WriteBytes(Path(L"list"), "old\r\n");
    WriteBytes(Path(L".list.lock"), "");
    Copy backup({L"hold-open", Path(L".list.lock").native(), L"read"});
    ASSERT_EQ(backup.Hear(), "open");
    DurableFile file(Path(L"list"));
    const DurableFileError error = file.lock();
    EXPECT_EQ(error.code, System(std::errc::device_or_resource_busy)) << error.code.message();
    EXPECT_TRUE(error.transient) << "it may pass, as a lock does";
    EXPECT_EQ(error.about, About::LockFile);
    EXPECT_EQ(error.path, Path(L".list.lock"));
    EXPECT_FALSE(file.locked());
    backup.Tell("close");
    EXPECT_EQ(backup.Finish(), 0u);
    EXPECT_FALSE(file.lock());
}

TEST_F(DurableFileWindows, AFolderNamedOutsideAsciiWorksEndToEnd) {
    // A user folder such as C:\Users\Đorđe, and a list name in the same letters.
    const fs::path folder = Path(L"\u0110or\u0111e \u010ce\u0161\u0107i\u0107");
    fs::create_directory(folder);
    const fs::path list = folder / L"HighScoreLako.ini";
    WriteBytes(list, "old\r\n");

    DurableFile file(list);
    EXPECT_EQ(file.lockFile(), folder / L".HighScoreLako.ini.lock");
    ASSERT_FALSE(file.lock());
    fs::path temporary;
    EXPECT_FALSE(file.replace("Nepoznati=34\r\n", [&](const fs::path& t) { temporary = t; }));
    EXPECT_EQ(temporary.parent_path(), folder);
    EXPECT_EQ(ReadBytes(list), "Nepoznati=34\r\n");

    // The reader of outside files takes the path as std::filesystem::path::string() gives it.
    const zalindo::OutsideFile read = zalindo::ReadOutsideFile(list, 1024);
    EXPECT_TRUE(read.ok()) << read.systemError;
    EXPECT_EQ(read.bytes, "Nepoznati=34\r\n");
    EXPECT_EQ(AllNames(folder),
              (std::vector<std::wstring>{L".HighScoreLako.ini.lock", L"HighScoreLako.ini"}));
}

TEST_F(DurableFileWindows, AFailedLockNamesTheFileAtFault) {
    {
        DurableFile file(Path(L"gone") / L"list");
        const DurableFileError error = file.lock();
        EXPECT_FALSE(error.transient);
        EXPECT_EQ(error.code, System(std::errc::no_such_file_or_directory));
        EXPECT_EQ(error.about, About::Folder);
        EXPECT_EQ(error.path, Path(L"gone"));
    }
    {
        fs::create_directory(Path(L".list.lock"));
        DurableFile file(Path(L"list"));
        const DurableFileError error = file.lock();
        EXPECT_FALSE(error.transient) << "no wait can mend it";
        EXPECT_EQ(error.code, System(std::errc::is_a_directory));
        EXPECT_EQ(error.about, About::LockFile);
        EXPECT_EQ(error.path, Path(L".list.lock"));
        EXPECT_FALSE(file.locked());
    }
    {
        fs::remove(Path(L".list.lock"));
        fs::create_directory(Path(L"list"));
        DurableFile file(Path(L"list"));
        ASSERT_FALSE(file.lock());
        const DurableFileError error = file.replace("new");
        EXPECT_EQ(error.code, System(std::errc::is_a_directory));
        EXPECT_EQ(error.about, About::Target);
    }
}

TEST_F(DurableFileWindows, TheLockKeepsOtherCopiesOutAndGoesWithAKilledHolder) {
    WriteBytes(Path(L"list"), "old\r\n");
    // Two writers in one process exclude each other as well.
    {
        DurableFile first(Path(L"list"));
        DurableFile second(Path(L"list"));
        ASSERT_FALSE(first.lock());
        EXPECT_EQ(second.lock().code, DurableFileErrc::LockedElsewhere);
        first.unlock();
        EXPECT_FALSE(second.lock());
    }
    Copy holder({L"hold-lock", Path(L"list").native()});
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.Hear(), "locked");
    DurableFile file(Path(L"list"));
    const DurableFileError error = file.lock();
    EXPECT_EQ(error.code, DurableFileErrc::LockedElsewhere);
    EXPECT_EQ(error.about, About::Target);
    EXPECT_TRUE(error.transient);
    EXPECT_EQ(file.replace("new").code, DurableFileErrc::LockLost);
    // While a copy holds it, nobody removes the lock file under it.
    EXPECT_FALSE(::DeleteFileW(file.lockFile().c_str()));

    holder.Kill();
    ASSERT_FALSE(file.lock()) << "a killed holder's lock goes with it";
    EXPECT_FALSE(file.replace("new"));
    EXPECT_EQ(ReadBytes(Path(L"list")), "new");
}

TEST_F(DurableFileWindows, ASaveKilledBeforeItsMoveLosesNothingAndLeavesNothing) {
    WriteBytes(Path(L"list"), "kept\r\n");
    Copy stuck({L"stuck", Path(L"list").native()});
    ASSERT_TRUE(stuck.started());
    ASSERT_EQ(stuck.Hear(), "stuck");
    // Its temporary file is written, under the lock: the start-up clean-up leaves it alone.
    DurableFile file(Path(L"list"));
    file.removeLeftoverTemporaries();
    EXPECT_EQ(AllNames(dir_).size(), 3u) << "list, lock file and the writer's temporary file";
    EXPECT_EQ(file.lock().code, DurableFileErrc::LockedElsewhere);

    stuck.Kill();
    EXPECT_EQ(ReadBytes(Path(L"list")), "kept\r\n");
    // The killed writer's temporary file is removed once nobody writes.
    file.removeLeftoverTemporaries();
    EXPECT_EQ(AllNames(dir_), (std::vector<std::wstring>{L".list.lock", L"list"}));

    // A leftover of a killed write is found by taking the lock as well, and only files named
    // exactly as the game names them are taken for leftovers.
    WriteBytes(Path(L".list.4242.0.tmp"), "half");
    WriteBytes(Path(L".list.4242.0.tmp.bak"), "someone else's");
    ASSERT_FALSE(file.lock());
    EXPECT_FALSE(file.replace("kept\r\nnew\r\n"));
    EXPECT_EQ(AllNames(dir_),
              (std::vector<std::wstring>{L".list.4242.0.tmp.bak", L".list.lock", L"list"}));
    EXPECT_EQ(ReadBytes(Path(L"list")), "kept\r\nnew\r\n");
}

TEST_F(DurableFileWindows, TwoCopiesSavingAtOnceOneKilledLoseNoConfirmedSave) {
    WriteBytes(Path(L"list"), "");
    // Both start at once; the first is killed after a few of its saves went through, maybe in
    // the middle of another. Every save a copy confirmed is in the file, each once.
    Copy first({L"save", Path(L"list").native(), L"a", L"1000"});
    Copy second({L"save", Path(L"list").native(), L"b", L"40"});
    ASSERT_TRUE(first.started() && second.started());
    std::set<std::string> confirmed;
    for (int n = 0; n < 15; ++n) {
        const std::string heard = first.Hear();
        ASSERT_EQ(heard.rfind("saved a ", 0), 0u) << heard;
        confirmed.insert(heard.substr(6));
    }
    first.Kill();
    for (std::string heard; !(heard = second.Hear()).empty();) {
        ASSERT_EQ(heard.rfind("saved b ", 0), 0u) << heard;
        confirmed.insert(heard.substr(6));
    }
    EXPECT_EQ(second.Finish(), 0u);

    const std::string bytes = ReadBytes(Path(L"list"));
    std::multiset<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line whole";
        lines.insert(bytes.substr(at, end - at));
        at = end + 2;
    }
    for (const std::string& line : confirmed) {
        EXPECT_EQ(lines.count(line), 1u) << line;
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("b "); }),
              40);
    // The killed copy's temporary file, if it left one, goes at the next start.
    DurableFile(Path(L"list")).removeLeftoverTemporaries();
    EXPECT_EQ(AllNames(dir_), (std::vector<std::wstring>{L".list.lock", L"list"}));
}

TEST_F(DurableFileWindows, ReadGivesTheFileOpenedUnderTheLock) {
    DurableFile file(Path(L"list"));
    EXPECT_EQ(file.read(1024).error, zalindo::OutsideFileError::System);
    EXPECT_EQ(file.read(1024).systemError, std::errc::no_lock_available) << "not without the lock";

    ASSERT_FALSE(file.lock());
    EXPECT_EQ(file.read(1024).error, zalindo::OutsideFileError::Missing);
    ASSERT_FALSE(file.replace("first\r\n"));
    EXPECT_EQ(file.read(1024).bytes, "first\r\n") << "the new contents after a replace";

    ASSERT_FALSE(file.lock());
    // The name moved away after the lock: read() still reads the file that was locked, and
    // reads it whole each time, from its start.
    ASSERT_TRUE(::MoveFileW(Path(L"list").c_str(), Path(L"elsewhere").c_str()));
    WriteBytes(Path(L"list"), "someone else's\r\n");
    EXPECT_EQ(file.read(1024).bytes, "first\r\n");
    EXPECT_EQ(file.read(1024).bytes, "first\r\n");
    EXPECT_EQ(file.read(3).error, zalindo::OutsideFileError::TooLarge) << "the cap holds";
    file.unlock();

    fs::create_directory(Path(L"folder"));
    DurableFile folder(Path(L"folder"));
    ASSERT_FALSE(folder.lock());
    const zalindo::OutsideFile read = folder.read(1024);
    EXPECT_EQ(read.error, zalindo::OutsideFileError::NotRegular);
    EXPECT_EQ(read.systemError, std::errc::is_a_directory);
}

TEST_F(DurableFileWindows, AListSwappedUnderTheSaveIsNeverReplacedAndTheSaveStartsOver) {
    // What someone may do to the list's name while a save holds the lock: the save is written
    // for the file it read, and replaces no other.
    struct Case {
        const char* what;
        bool existed;
        std::function<void(const fs::path& list)> swap;
        const char* left; // the list's bytes as the swap left them; null: no list
    };
    const std::vector<Case> cases = {
        // The list open under the lock cannot be replaced in one move meanwhile; moved away,
        // another file can take its name.
        {"replaced by another file", true,
         [](const fs::path& list) {
             WriteBytes(list.parent_path() / L"other", "other\r\n");
             ::MoveFileW(list.c_str(), (list.parent_path() / L"moved").c_str());
             ::MoveFileW((list.parent_path() / L"other").c_str(), list.c_str());
         },
         "other\r\n"},
        {"moved away", true,
         [](const fs::path& list) {
             ::MoveFileW(list.c_str(), (list.parent_path() / L"moved").c_str());
         },
         nullptr},
        {"made where there was none", false,
         [](const fs::path& list) { WriteBytes(list, "made\r\n"); }, "made\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool atTheMove : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (atTheMove ? " before the move" : " after lock()"));
            TearDown();
            SetUp();
            const fs::path list = Path(L"list");
            if (c.existed) {
                WriteBytes(list, "read\r\n");
            }
            DurableFile file(list);
            ASSERT_FALSE(file.lock());
            if (!atTheMove) {
                c.swap(list);
            }
            const DurableFileError error = file.replace("read\r\nnew\r\n", [&](const fs::path&) {
                if (atTheMove) {
                    c.swap(list);
                }
            });
            EXPECT_EQ(error.code, DurableFileErrc::LockLost) << error.code.message();
            EXPECT_TRUE(error.transient) << "started over, it goes through";
            EXPECT_EQ(error.about, About::Target);
            EXPECT_EQ(error.path, list);
            EXPECT_FALSE(file.locked()) << "the lock is let go";
            if (c.left != nullptr) {
                EXPECT_EQ(ReadBytes(list), c.left);
            } else {
                EXPECT_FALSE(fs::exists(list));
            }
            for (const std::wstring& name : AllNames(dir_)) {
                EXPECT_FALSE(name.ends_with(L".tmp")) << fs::path(name).string();
            }
            // Started over, the save reads and replaces the file now under the name.
            ASSERT_FALSE(file.lock());
            const zalindo::OutsideFile now = file.read(1024);
            EXPECT_FALSE(file.replace(now.bytes + "new\r\n"));
            EXPECT_EQ(ReadBytes(list), std::string(c.left != nullptr ? c.left : "") + "new\r\n");
        }
    }
}

TEST_F(DurableFileWindows, AReplacedListKeepsThePlayersAttributesAndGainsNoOthers) {
    WriteBytes(Path(L"list"), "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(Path(L"list").c_str(), FILE_ATTRIBUTE_HIDDEN |
                                                                FILE_ATTRIBUTE_SYSTEM |
                                                                FILE_ATTRIBUTE_ARCHIVE));
    const DWORD set = ::GetFileAttributesW(Path(L"list").c_str());
    ASSERT_NE(set & FILE_ATTRIBUTE_HIDDEN, 0u);
    DurableFile file(Path(L"list"));
    ASSERT_FALSE(file.lock());
    ASSERT_FALSE(file.replace("new\r\n"));
    const DWORD now = ::GetFileAttributesW(Path(L"list").c_str());
    EXPECT_NE(now & FILE_ATTRIBUTE_HIDDEN, 0u) << "kept";
    EXPECT_EQ(now & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_TEMPORARY),
              0u)
        << std::hex << now;
    // A new list is a plain file.
    DurableFile fresh(Path(L"fresh"));
    ASSERT_FALSE(fresh.lock());
    ASSERT_FALSE(fresh.replace("new\r\n"));
    EXPECT_EQ(::GetFileAttributesW(Path(L"fresh").c_str()) &
                  (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY |
                   FILE_ATTRIBUTE_TEMPORARY),
              0u);
}

TEST_F(DurableFileWindows, TheReaderRefusesWhatIsNoFileAndNeverTrustsTheSize) {
    struct Case {
        const char* what;
        fs::path path;
        zalindo::OutsideFileError error;
        int systemError;
    };
    fs::create_directory(Path(L"folder"));
    WriteBytes(Path(L"big"), std::string(2000, 'x'));
    const std::vector<Case> cases = {
        {"missing", Path(L"none"), zalindo::OutsideFileError::Missing, ENOENT},
        {"a folder", Path(L"folder"), zalindo::OutsideFileError::NotRegular, EISDIR},
        {"larger than the cap", Path(L"big"), zalindo::OutsideFileError::TooLarge, EFBIG},
        {"a device every folder has", L"NUL", zalindo::OutsideFileError::NotRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zalindo::OutsideFile read = zalindo::ReadOutsideFile(c.path, 1000);
        EXPECT_EQ(read.error, c.error);
        const std::error_code expected =
            c.systemError == 0 ? std::error_code()
                               : std::error_code(c.systemError, std::generic_category());
        EXPECT_EQ(read.systemError, expected);
        EXPECT_TRUE(read.bytes.empty());
    }
    const zalindo::OutsideFile whole = zalindo::ReadOutsideFile(Path(L"big"), 2000);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes.size(), 2000u);
}

} // namespace

int main(int argc, char** argv) {
    // A copy's file may be named in any script: its arguments are taken in UTF-16.
    const std::vector<std::wstring> arguments = WideArguments();
    if (arguments.size() >= 2 && arguments[1] == L"--copy") {
        return RunCopy(std::vector<std::wstring>(arguments.begin() + 2, arguments.end()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
