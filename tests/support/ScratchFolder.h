#pragma once

// A fresh folder for each test of the game's files, only this user may enter, removed afterwards
// even if the test changed its permissions.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A new folder only this user may enter, as mkdtemp makes one.
        dir_.clear();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                                    ("zalindo-files-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
                dir_ = candidate;
            }
        }
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dir_, error)) {
            if (entry.is_directory(error)) {
                fs::permissions(entry.path(), fs::perms::owner_all, error);
            }
        }
        fs::permissions(dir_, fs::perms::owner_all, error);
        fs::remove_all(dir_, error);
    }

    std::filesystem::path dir_;
};

} // namespace testsupport
