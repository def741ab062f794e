// Names travel between the list files (Windows-1250) and the widgets (Unicode).
#include "highscore/Codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

struct TextCase {
    std::string cp1250;
    std::string utf8;
};

TEST(Codepage, SerbianLettersBothWays) {
    const std::vector<TextCase> cases = {
        {"Nepoznati", "Nepoznati"},
        {"Ime igra\xE8"
         "a",
         "Ime igrača"},
        {"\xC8"
         "estitamo!",
         "Čestitamo!"},
        {"\x8A\x9A\x8E\x9E\xC6\xE6\xD0\xF0\xC8\xE8", "ŠšŽžĆćĐđČč"},
        {"\x80 5", "€ 5"},
        {"", ""},
        {"a\0b"s, "a\0b"s},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(zalindo::Cp1250ToUtf8(c.cp1250), c.utf8);
        EXPECT_EQ(zalindo::Utf8ToCp1250(c.utf8), c.cp1250);
    }
}

TEST(Codepage, EveryDefinedByteSurvivesTheWayThroughUnicode) {
    const std::set<int> undefined = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = zalindo::Cp1250ToUtf8(one);
        if (undefined.count(byte) != 0) {
            EXPECT_EQ(utf8, "\uFFFD") << "byte " << byte;
        } else {
            EXPECT_EQ(zalindo::Utf8ToCp1250(utf8), one) << "byte " << byte;
        }
    }
}

TEST(Codepage, WhatTheCodePageLacksBecomesAQuestionMark) {
    const std::vector<TextCase> cases = {
        {"Ana ?", "Ana 😀"},
        {"?-?", "中-文"},
        {"?", "\uFFFD"},
        // Broken UTF-8: one "?" per broken character, the text around it kept.
        {"a?b", "a\xFF"
                "b"},
        {"a?", "a\xC3"},              // cut short after the lead byte
        {"?x", "\xE2\x82x"},          // cut short inside a three-byte character
        {"??", "\xC0\xAF"},           // overlong form
        {"???", "\xED\xA0\x80"},      // surrogate
        {"????", "\xF4\x90\x80\x80"}, // past U+10FFFF
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(zalindo::Utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
    }
}

// File names are bytes in no known encoding; a message shows them as valid UTF-8.
TEST(Codepage, ShownUtf8KeepsValidTextAndMarksEachBrokenCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/ana/.local/share/zalindo", "/home/ana/.local/share/zalindo"},
        {"/tmp/lat\xC3\xA9n/\xF0\x9F\x98\x80", "/tmp/lat\xC3\xA9n/\xF0\x9F\x98\x80"},
        {"/tmp/lat\xE9n", "/tmp/lat\uFFFDn"}, // Latin-1
        {"\xE2\x82x", "\uFFFDx"},             // cut short
        {"\xC0\xAF", "\uFFFD\uFFFD"},         // overlong form
        {"\xEF\xBF\xBD", "\uFFFD"},           // U+FFFD itself
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(zalindo::ShownUtf8(bytes), shown) << bytes;
    }
}

TEST(Codepage, CanEncodeTellsWhichCharactersFit) {
    for (const char32_t fits : {U'A', U'=', U'\u010D', U'\u0110', U'\u20AC', U'\u00A0'}) {
        EXPECT_TRUE(zalindo::Cp1250CanEncode(fits)) << static_cast<unsigned>(fits);
    }
    for (const char32_t lacks : {U'\u4E2D', U'\U0001F600', U'\uFFFD', U'\u0207'}) {
        EXPECT_FALSE(zalindo::Cp1250CanEncode(lacks)) << static_cast<unsigned>(lacks);
    }
    EXPECT_FALSE(zalindo::Cp1250CanEncode(0xD800));
    EXPECT_FALSE(zalindo::Cp1250CanEncode(0x110000));
}

} // namespace
