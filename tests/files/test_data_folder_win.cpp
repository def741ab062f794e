// The player's folder on Windows, made by the game itself at its start: %APPDATA%\Zalindo, with a
// copy of the cursor shipped beside the program, whatever folder the program lies in. The game
// is played by this test program copied beside a cursor and started again with "--prepare" (the
// folder is where a program runs from, and PrepareDataFolder changes the working directory).
//
// It makes and changes the user's real %APPDATA%\Zalindo, so it runs only under Wine, in the
// throwaway prefix of the tests; on Windows itself it is skipped.
#include "support/WindowsTests_win.h"

#include "files/DataFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace {

using namespace wintests;

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

/// Runs `program --prepare` from another working directory; returns its exit code.
DWORD Prepare(const fs::path& program, const fs::path& startIn) {
    std::wstring commandLine = L"\"" + program.native() + L"\" --prepare";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          startIn.c_str(), &startup, &process)) {
        return 1000;
    }
    ::WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 1001;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return code;
}

class DataFolderWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UnderWine()) {
            GTEST_SKIP() << "changes the user's own %APPDATA%\\Zalindo: only in Wine's prefix";
        }
        const std::optional<fs::path> folder = zalindo::SettingsFolder();
        ASSERT_TRUE(folder);
        data_ = *folder;
        RemoveFolder(data_);
        ASSERT_FALSE(fs::exists(data_))
            << "cannot be removed: does a game in Wine's prefix hold it?";
        // The program as a player unpacks it, into a folder named outside ASCII.
        shipped_ = fs::temp_directory_path() / L"Igre \u0110or\u0111a";
        MakeEmptyFolder(shipped_);
        program_ = shipped_ / L"zalindo.exe";
        fs::copy_file(ThisProgram(), program_);
        // With the DLLs it found beside itself, if that is where they are.
        for (const auto& entry : fs::directory_iterator(ThisProgram().parent_path())) {
            if (entry.path().extension() == L".dll") {
                fs::copy_file(entry.path(), shipped_ / entry.path().filename());
            }
        }
        WriteBytes(shipped_ / L"Meta.ani", "the shipped cursor");
    }
    void TearDown() override {
        RemoveFolder(shipped_);
        RemoveFolder(data_);
    }

    fs::path data_;
    fs::path shipped_;
    fs::path program_;
};

TEST_F(DataFolderWindows, TheFirstStartMakesTheFolderWithACopyOfTheCursor) {
    EXPECT_EQ(data_.filename(), L"Zalindo");
    EXPECT_EQ(data_.parent_path().filename(), L"Roaming");
    ASSERT_EQ(Prepare(program_, fs::temp_directory_path()), 0u) << "ran in the player's folder";
    EXPECT_EQ(ReadBytes(data_ / L"Meta.ani"), "the shipped cursor");
    EXPECT_EQ(AllNames(data_), std::vector<std::wstring>{L"Meta.ani"}) << "no partial copy left";

    // Later starts leave the folder as the player keeps it: their own cursor, their lists.
    WriteBytes(data_ / L"Meta.ani", "the player's cursor");
    WriteBytes(data_ / L"HighScoreLako.ini", "Nepoznati=34\r\n");
    ASSERT_EQ(Prepare(program_, shipped_), 0u);
    EXPECT_EQ(ReadBytes(data_ / L"Meta.ani"), "the player's cursor");
    EXPECT_EQ(ReadBytes(data_ / L"HighScoreLako.ini"), "Nepoznati=34\r\n");

    // A cursor the player removed comes back; without a shipped one the game starts all the
    // same, with no cursor.
    fs::remove(data_ / L"Meta.ani");
    fs::remove(shipped_ / L"Meta.ani");
    ASSERT_EQ(Prepare(program_, shipped_), 0u);
    EXPECT_FALSE(fs::exists(data_ / L"Meta.ani"));
}

// A file under the folder's name (or a link to a drive that is not plugged in): the game learns
// which folder and why, and stays where it was started (where it then keeps no list).
TEST_F(DataFolderWindows, AFolderThatCannotBeUsedIsReportedWithItsReason) {
    WriteBytes(data_, "not a folder");
    EXPECT_EQ(Prepare(program_, shipped_), 10u + ENOTDIR);
    EXPECT_EQ(ReadBytes(data_), "not a folder");
}

TEST_F(DataFolderWindows, TheShippedSettingsAreBesideTheProgram) {
    const std::optional<fs::path> shipped = zalindo::ShippedFolder();
    ASSERT_TRUE(shipped);
    EXPECT_EQ(*shipped, ThisProgram().parent_path());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::wstring> arguments = WideArguments();
    if (arguments.size() == 2 && arguments[1] == L"--prepare") {
        // As the game starts: the player's folder, then the working directory must be it. Where
        // it cannot be used: 10 and the reason, the folder named, the working directory kept.
        const fs::path startedIn = fs::current_path();
        const zalindo::DataFolderState state = zalindo::PrepareDataFolder();
        if (!state) {
            const bool told = state.folder == zalindo::SettingsFolder() && state.error > 0;
            return told && fs::current_path() == startedIn ? 10 + state.error : 2;
        }
        return fs::current_path() == zalindo::SettingsFolder() ? 0 : 3;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
