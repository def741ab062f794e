// An entry of a list as text: what the windows are given instead of the file's bytes.
#include "highscore/ScoreEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zalindo::ScoreEntry;

TEST(ScoreEntry, ALineReadsAsItsNameAndScoreTextInUtf8) {
    struct Case {
        std::string line;
        ScoreEntry entry;
        const char* what;
    };
    // The line is split at its first "=" and both halves are decoded, so the bytes 0x81 and 0x98
    // each turn into the three UTF-8 bytes of U+FFFD, one in the name and one in the score text.
    // The score stays text: "007" and "5=3" come through as they stand, without being read as
    // numbers.
    const std::vector<Case> cases = {
        {"Ana=34", {"Ana", "34"}, "plain"},
        {"\xD0or\xF0"
         "e=3",
         {"\xC4\x90or\xC4\x91"
          "e",
          "3"},
         "Serbian Latin from Windows-1250"},
        {"Ana=5=3", {"Ana", "5=3"}, "the name ends at the first ="},
        {"=007", {"", "007"}, "a score text is not reformatted"},
        {"noequals", {"", "noequals"}, "no = at all: the whole line is the score text"},
        {"", {"", ""}, "an empty line"},
        {"\x81x=\x98", {"\xEF\xBF\xBDx", "\xEF\xBF\xBD"}, "undefined bytes read as U+FFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zalindo::DecodeEntry(c.line), c.entry) << c.what;
}

TEST(ScoreEntry, TheFirstEntriesOfAList) {
    const zalindo::ScoreList list = {"a=3", "b=2", "c=1"};
    const std::vector<ScoreEntry> all = {{"a", "3"}, {"b", "2"}, {"c", "1"}};
    EXPECT_EQ(zalindo::DecodeEntries(list), all);
    // The second argument is an upper limit: asking for 10 of 3 entries gives 3, with no padding,
    // and 0 gives none.
    EXPECT_EQ(zalindo::DecodeEntries(list, 10), all);
    EXPECT_EQ(zalindo::DecodeEntries(list, 2), (std::vector<ScoreEntry>{{"a", "3"}, {"b", "2"}}));
    EXPECT_TRUE(zalindo::DecodeEntries(list, 0).empty());
    EXPECT_TRUE(zalindo::DecodeEntries({}).empty());
}

} // namespace
