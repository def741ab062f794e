// Reading the cursor file where POSIX puts other things than files under a name.

#include "cursor/CursorFolder.h"
#include "files/OutsideFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST_F(ReadSmallFileTest, RefusesAFifoAndADevice) {
    // A FIFO with no writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(zalindo::ReadSmallFile(Path("fifo"), 100));
    EXPECT_FALSE(zalindo::ReadSmallFile("/dev/zero", 100));
}
