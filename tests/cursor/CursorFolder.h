#pragma once

// A fresh folder for the tests that read cursor files from disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

class ReadSmallFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zalindo-cursor-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
