// The rule for a name in a list and the name's way from text into a list's line.
#include "support/ListFolder.h"

#include "highscore/Codepage.h"
#include "highscore/PlayerName.h"
#include "highscore/ScoreFiles.h"
#include "highscore/ScoreRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace listtests;

TEST(PlayerName, MayStandInNameRefusesTheSeparatorControlsAndWhatTheCodePageLacks) {
    struct Case {
        char32_t codePoint;
        bool allowed;
        const char* what;
    };
    // The rule takes a Unicode code point, not a byte. U+0085 and U+00F1 show the difference: the
    // bytes 0x85 and 0xF1 do stand for characters in Windows-1250 (an ellipsis and n with acute),
    // so a check that used the code point as a byte would wrongly allow both.
    const std::vector<Case> cases = {
        {U'a', true, "ASCII letter"},
        {U' ', true, "space"},
        {U'?', true, "question mark"},
        {U'\u0160', true, "S with caron (0x8A)"},
        {U'\u20AC', true, "euro sign (0x80)"},
        {U'\u00A0', true, "no-break space"},
        {U'\u02D9', true, "dot above, the last byte 0xFF"},
        {U'=', false, "equals sign ends the name"},
        {U'\0', false, "NUL"},
        {U'\t', false, "tab"},
        {U'\n', false, "line feed"},
        {U'\r', false, "carriage return"},
        {U'\x7F', false, "DEL"},
        {U'\u0085', false, "C1 control (next line)"},
        {U'\u00F1', false, "n with tilde, not in the code page"},
        {U'\u0402', false, "Cyrillic"},
        {U'\U0001F600', false, "outside the BMP"},
        {U'\uFFFD', false, "replacement character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zalindo::MayStandInName(c.codePoint), c.allowed) << c.what;
}

TEST(PlayerName, EncodingGivesTheLineBytes) {
    struct Case {
        std::string utf8;
        std::string bytes;
        const char* what;
    };
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\x91e" would be read as one escape, not as 0x91 and the letter e. A character that
    // is lacking gives one "?" however many UTF-8 bytes it had, so the two bytes C3 B1 become a
    // single "?". The NUL case passes its length of 3, since the literal alone would end at the
    // zero.
    const std::vector<Case> cases = {
        {"Nepoznati", "Nepoznati", "ASCII unchanged"},
        {"", "", "empty name"},
        {"\xC4\x90or\xC4\x91"
         "e",
         "\xD0or\xF0"
         "e",
         "Serbian Latin into Windows-1250"},
        {"\xE2\x82\xAC \xC5\xA0", "\x80 \x8A", "euro and S with caron"},
        {"Pe\xC3\xB1"
         "a",
         "Pe?a", "a character the code page lacks becomes ?"},
        {"A=B\tC\r\nD", "ABCD", "separator and controls dropped"},
        {std::string("A\0B", 3), "AB", "NUL dropped"},
        {"A\xFF"
         "B",
         "A?B", "invalid UTF-8 becomes ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zalindo::EncodePlayerName(c.utf8), c.bytes) << c.what;
}

// The rule for stored bytes is the same rule: each byte is judged as the character it stands
// for in Windows-1250.
TEST(PlayerName, StoredNameKeepsOnlyBytesWhoseCharacterMayStandInAName) {
    EXPECT_EQ(zalindo::StoredPlayerName("\x8A"
                                        "a\x80"),
              "\x8A"
              "a\x80");
    EXPECT_EQ(zalindo::StoredPlayerName("a=b\tc\x7F"
                                        "d"),
              "abcd");
    // 0x81, 0x83, 0x88, 0x90 and 0x98 stand for nothing in the code page.
    EXPECT_EQ(zalindo::StoredPlayerName("\x81x\x83y\x88z\x90w\x98"), "xyzw");
    // Tries each byte value as a name of its own, which must come back unchanged or be dropped,
    // never replaced. The second check sends the byte through UTF-8 and back: 0x8A becomes U+0160
    // and returns as 0x8A, so it must be kept, while "=" is dropped on encoding and so must be
    // dropped here too.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string stored = zalindo::StoredPlayerName(one);
        EXPECT_TRUE(stored.empty() || stored == one) << "byte " << byte;
        EXPECT_EQ(stored == one, zalindo::EncodePlayerName(zalindo::Cp1250ToUtf8(one)) == one)
            << "byte " << byte << ": the text rule and the byte rule differ";
    }
}

// A recorded result's name is stored without "=", CR, LF and zero bytes, so its line reads back
// as the same name and score: the entry takes its place by the game's score.
TEST_F(ListFiles, ARecordedNameKeepsOnlyWhatANameInAListMayHold) {
    struct Case {
        std::string name;
        std::string line;
        const char* what;
    };
    // If the "=" stayed, the first line would be "Ana=5=3", which splits at the first "=" and
    // reads as Ana with 5 points instead of 3. The length 6 counts A, CR, LF, n, the zero byte and
    // a.
    const std::vector<Case> cases = {
        {"Ana=5", "Ana5=3", "name with equals sign"},
        {std::string("A\r\nn\0a", 6), "Ana=3", "name with line breaks and a zero byte"},
        {"", "=3", "empty name"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same two lines. A score of 3 beats the lowest, 1, and ranks
        // below 9, so the new line comes second and "b=1" drops out, which keeps the list at two
        // entries.
        WriteBytes(File(0), "a=9\r\nb=1\r\n");
        zalindo::HighScoreTables tables;
        LoadInto(tables, dir_);
        ASSERT_TRUE(zalindo::RecordScore(tables, 0, 3, c.name)) << c.what;
        // The list in memory and the file must hold the same cleaned line, or the name would
        // change at the next load.
        EXPECT_EQ(tables[0].entries, (zalindo::ScoreList{"a=9", c.line})) << c.what;
        EXPECT_EQ(ReadBytes(File(0)), "a=9\r\n" + c.line + "\r\n") << c.what;
    }
}

TEST_F(ListFiles, ARecordedNameIsSavedInWindows1250) {
    // No file is written for list 1 beforehand, so the result enters a list of "...=0"
    // placeholders, where 3 beats 0.
    zalindo::HighScoreTables tables;
    LoadInto(tables, dir_);
    ASSERT_TRUE(zalindo::RecordScore(tables, 1, 3,
                                     "\xC4\x90or\xC4\x91"
                                     "e=1"));
    EXPECT_EQ(tables[1].entries.front(), "\xD0or\xF0"
                                         "e1=3");
    EXPECT_TRUE(ReadBytes(File(1)).starts_with("\xD0or\xF0"
                                               "e1=3\r\n...=0\r\n"));
}

} // namespace
