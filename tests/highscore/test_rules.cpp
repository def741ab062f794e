// The rules of the lists in memory: the number rule, the sort and its rewriting of score texts,
// the entry of a finished game's result and clearing.
#include "highscore/ScoreTable.h"
#include "support/LiteralSort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using zalindo::ScoreList;
using zalindo::ScoreValue;

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

struct ValueCase {
    std::string text;
    std::int32_t value;
};

TEST(ScoreValue, ReadsScoreTextsByTheNumberRule) {
    const std::vector<ValueCase> cases = {
        {"34", 34},
        {"007", 7},
        {"-3", -3},
        {"+5", 5},
        {"$1F", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$1F", -31},
        {"-0x10", -16},
        {"12abc", 12},
        {"-12abc", 12}, // reading stopped early: the sign is dropped
        {"-$1Fz", 31},
        {"5 ", 5},
        {" 5", 5},
        {"   -5", -5},
        {"\t5", 0}, // only the space is skipped
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"$", 0},
        {"0x", 0},
        {"-0x", 0},
        {"0", 0},
        {"-0", 0},
        {"00x1F", 0}, // "0x" is a prefix only at the start of the digits
        {"$G", 0},
        {"$-1F", 0},
        {"--5", 0},
        {"5=3", 5},
        {"1 2", 1},
        // Beyond the 32-bit range the value saturates at the range's ends.
        {"2147483647", Max32},
        {"2147483648", Max32},
        {"99999999999999999999999999", Max32},
        {"-2147483648", Min32},
        {"-2147483649", Min32},
        {"-99999999999999999999999999", Min32},
        {"$7FFFFFFF", Max32},
        {"$80000000", Max32},
        {"$FFFFFFFFFFFFFFFFFFFF", Max32},
        {"-$80000000", Min32},
        {"-$FFFFFFFFFFFF", Min32},
        {"99999999999999999999abc", Max32}, // stopped early, so positive
        {"-99999999999999999999abc", Max32},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(ScoreValue(c.text), c.value) << "score text \"" << c.text << "\"";
    }
}

TEST(EntryParts, NameIsBeforeTheFirstEqualsSignScoreIsTheRest) {
    EXPECT_EQ(zalindo::EntryName("Ana=12"), "Ana");
    EXPECT_EQ(zalindo::EntryScore("Ana=12"), "12");
    EXPECT_EQ(zalindo::EntryName("Ana=5=3"), "Ana");
    EXPECT_EQ(zalindo::EntryScore("Ana=5=3"), "5=3");
    EXPECT_EQ(zalindo::EntryName("=7"), "");
    EXPECT_EQ(zalindo::EntryScore("=7"), "7");
    // A line without "=" has an empty name; its whole text is the score text.
    EXPECT_EQ(zalindo::EntryName("42"), "");
    EXPECT_EQ(zalindo::EntryScore("42"), "42");
    EXPECT_EQ(zalindo::EntryName(""), "");
    EXPECT_EQ(zalindo::EntryScore(""), "");
}

// The line an exchange of the sort moves: its name, "=" and its number as canonical text. The
// literal sort the fast one is compared with rewrites its lines the same way, so the rewrite is
// pinned here on its own.
TEST(EntryParts, AMovedLineKeepsItsNameAndGetsItsNumberInCanonicalText) {
    EXPECT_EQ(zalindo::WithScore("Ana=007", 7), "Ana=7");
    EXPECT_EQ(zalindo::WithScore("Zoran=12abc", 12), "Zoran=12");
    EXPECT_EQ(zalindo::WithScore("Ana=5=3", 5), "Ana=5");
    EXPECT_EQ(zalindo::WithScore("Mara=-0x10", -16), "Mara=-16");
    EXPECT_EQ(zalindo::WithScore("=7", 7), "=7");
    // A line without "=" has an empty name, and gets one "=".
    EXPECT_EQ(zalindo::WithScore("42", 42), "=42");
    EXPECT_EQ(zalindo::WithScore("", 0), "=0");
    EXPECT_EQ(zalindo::WithScore("Ana=2147483648", Max32), "Ana=2147483647");
    EXPECT_EQ(zalindo::WithScore("Ana=-2147483649", Min32), "Ana=-2147483648");
}

TEST(SortTable, BestFirstStableAndRewritesOnlyExchangedEntries) {
    // "Zoran=12abc" moves up past "Ana" and "Mara": all three are rewritten. "Iva=0x3" has
    // nothing smaller above it and nothing greater below it, so it is never exchanged and its
    // text stays, although "Pera=3" with the same number sits above it.
    ScoreList list = {"Ana=9", "Mara=007", "Zoran=12abc", "Pera=3", "Iva=0x3", "Luka=1"};
    zalindo::SortTable(list);
    EXPECT_EQ(list, (ScoreList{"Zoran=12", "Ana=9", "Mara=7", "Pera=3", "Iva=0x3", "Luka=1"}));

    // "-12abc" reads 12 and climbs past everything but "$10".
    ScoreList partly = {"a=$10", "b=007", "c= 7", "d=-0", "e=-12abc"};
    zalindo::SortTable(partly);
    EXPECT_EQ(partly, (ScoreList{"a=$10", "e=12", "b=7", "c=7", "d=0"}));

    ScoreList sorted = {"a=$10", "b=007", "c= 7", "d=-0"};
    const ScoreList before = sorted;
    zalindo::SortTable(sorted);
    EXPECT_EQ(sorted, before) << "a sorted list keeps every text as it is";

    // Equal numbers keep their order, and a line without "=" gains one only when exchanged.
    ScoreList equal = {"x=5", "y=05", "8", "z=+5", "w=5"};
    zalindo::SortTable(equal);
    EXPECT_EQ(equal, (ScoreList{"=8", "x=5", "y=5", "z=+5", "w=5"}));
}

TEST(SortTable, MatchesTheLiteralRuleOnRandomLists) {
    const std::vector<std::string> scoreTexts = {
        "0",          "1",           "2",          "3",  "-1",   "-2", "007", "12abc", "-12abc",
        "$1F",        "0x1f",        "x1F",        " 5", "5 ",   "",   "abc", "+4",    "-0",
        "2147483648", "-9999999999", "$FFFFFFFFF", "12", "-$1F", "=3", "0031"};
    const std::vector<std::string> names = {"Ana", "", "Pera", "Nepoznati", "..."};
    std::mt19937 random(20240611u);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t n = round < 19900 ? random() % 14 : 40 + random() % 40;
        ScoreList list;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& score = scoreTexts[random() % scoreTexts.size()];
            switch (random() % 8) {
            case 0: // a line without "=": its whole text is the score text
                list.push_back(score);
                break;
            case 1: // small numbers, so that equal values are common
                list.push_back(names[random() % names.size()] + "=" +
                               std::to_string(static_cast<int>(random() % 7) - 2));
                break;
            default:
                list.push_back(names[random() % names.size()] + "=" + score);
                break;
            }
        }
        ScoreList expected = list;
        testsupport::LiteralSort(expected);
        ScoreList actual = list;
        zalindo::SortTable(actual);
        ASSERT_EQ(actual, expected) << "round " << round << ", list of " << n;
    }
}

TEST(SortTable, TenThousandLinesOfAnEditedFile) {
    // Ascending order is the worst case for the rule's passes; the result must still be the
    // rule's: every line takes part in an exchange, so every text is rewritten.
    ScoreList list;
    constexpr int Lines = 10000;
    for (int i = 0; i < Lines; ++i) {
        list.push_back("p" + std::to_string(i) + "=0" + std::to_string(i));
    }
    zalindo::SortTable(list);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(Lines));
    EXPECT_EQ(list.front(), "p9999=9999");
    EXPECT_EQ(list[5000], "p4999=4999");
    EXPECT_EQ(list.back(), "p0=0");
    for (std::size_t i = 1; i < list.size(); ++i) {
        ASSERT_GT(ScoreValue(zalindo::EntryScore(list[i - 1])),
                  ScoreValue(zalindo::EntryScore(list[i])));
    }
}

struct EntryCase {
    const char* what;
    ScoreList before;
    std::int32_t score;
    std::string name;
    bool entered;
    ScoreList after;
};

ScoreList TenWithLowest(std::int32_t lowest) {
    ScoreList list;
    for (int i = 9; i >= 0; --i) {
        list.push_back("p" + std::to_string(i) + "=" + std::to_string(lowest + i));
    }
    return list;
}

ScoreList Replaced(ScoreList list, std::size_t at, const std::string& line) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), line);
    list.pop_back();
    return list;
}

TEST(EnterScore, QualifiesAboveTheLowestKeepsLengthAndGoesAboveEqualScores) {
    const ScoreList ten = TenWithLowest(5); // 14 down to 5
    ScoreList twelve = TenWithLowest(5);
    twelve.push_back("q=4");
    twelve.push_back("r=3");
    ScoreList cleared;
    zalindo::ClearTable(cleared);

    const std::vector<EntryCase> cases = {
        {"equal to the lowest", ten, 5, "Ana", false, ten},
        {"below the lowest", ten, 4, "Ana", false, ten},
        {"one above the lowest", ten, 6, "Ana", true, Replaced(ten, 8, "Ana=6")},
        {"equal to an entry higher up", ten, 12, "Ana", true, Replaced(ten, 2, "Ana=12")},
        {"above the best", ten, 100, "Ana", true, Replaced(ten, 0, "Ana=100")},
        {"twelve entries stay twelve", twelve, 4, "Ana", true, Replaced(twelve, 10, "Ana=4")},
        {"twelve entries, lowest equal", twelve, 3, "Ana", false, twelve},
        {"empty list admits nothing", {}, 50, "Ana", false, {}},
        {"cleared list, score 0", cleared, 0, "Ana", false, cleared},
        {"cleared list, score 1", cleared, 1, "Ana", true, Replaced(cleared, 0, "Ana=1")},
        {"negative scores", {"a=-2", "b=-5"}, -3, "Ana", true, {"a=-2", "Ana=-3"}},
        {"several equal scores",
         {"a=9", "b=7", "c=7", "d=7", "e=1"},
         7,
         "Ana",
         true,
         {"a=9", "Ana=7", "b=7", "c=7", "d=7"}},
        {"empty name", {"a=3", "b=1"}, 2, "", true, {"a=3", "=2"}},
        // The new entry slides past "a=007" without an exchange, so its text stays.
        {"untouched text stays", {"a=007", "b=3"}, 10, "Ana", true, {"Ana=10", "a=007"}},
        {"exchanged text is rewritten", {"a=007", "b=3"}, 5, "Ana", true, {"a=7", "Ana=5"}},
        // The lowest number decides even in a list that is not sorted (after clearing more
        // than ten entries).
        {"unsorted list", {"a=1", "b=9", "c=4"}, 2, "Ana", true, {"b=9", "c=4", "Ana=2"}},
        // A name comes as the list stores it (its rule is applied where a result is recorded,
        // see test_player_name.cpp): its bytes go into the line unchanged.
        {"stored name",
         {"a=9", "b=1"},
         3,
         "\xD0or\xF0"
         "e",
         true,
         {"a=9", "\xD0or\xF0"
                 "e=3"}},
        // A blank first line is taken over by the result, and the list keeps its length.
        {"blank first line", {"", "a=3", "b=-1"}, 5, "Ana", true, {"Ana=5", "a=3", "b=-1"}},
        {"first line \"=\" alone", {"=", "a=3", "b=-1"}, 1, "Ana", true, {"a=3", "Ana=1", "b=-1"}},
    };
    for (const EntryCase& c : cases) {
        ScoreList list = c.before;
        EXPECT_EQ(zalindo::EnterScore(list, c.score, c.name), c.entered) << c.what;
        EXPECT_EQ(list, c.after) << c.what;
    }
}

TEST(RecordScore, IgnoresAListThatIsNotThere) {
    zalindo::HighScoreTables tables(3);
    for (auto& table : tables) {
        zalindo::ClearTable(table.entries);
        table.file = "/nonexistent-folder/never-written.ini";
    }
    const auto before = tables;
    for (const int list : {3, 4, -1}) {
        EXPECT_FALSE(zalindo::RecordScore(tables, list, 29, "Ana"));
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].entries, before[i].entries);
    }
}

TEST(ClearTable, ResetsTheFirstTenAndFillsAShortList) {
    ScoreList twelve = TenWithLowest(1);
    twelve.push_back("k=77");
    twelve.push_back("l=007");
    zalindo::ClearTable(twelve);
    ScoreList expected(10, "...=0");
    expected.push_back("k=77");
    expected.push_back("l=007");
    EXPECT_EQ(twelve, expected) << "entries past the tenth keep their lines, unsorted";

    for (ScoreList shortList : {ScoreList{}, ScoreList{"a=5"}, ScoreList{"a=5", "", "=", "x"}}) {
        zalindo::ClearTable(shortList);
        EXPECT_EQ(shortList, ScoreList(10, "...=0"));
    }
}

} // namespace
