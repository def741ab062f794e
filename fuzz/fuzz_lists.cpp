// Feeds arbitrary bytes to the list file reader, then sorts, enters a result, clears and writes
// the list back, checking after each step that the file would read back as the same list, and
// never as text of another encoding (a list the game wrote must load at its next start).
// The sort is also checked against the game's rule taken literally (n bottom-up passes).
#include "highscore/Codepage.h"
#include "highscore/PlayerName.h"
#include "highscore/ScoreFileFormat.h"
#include "highscore/ScoreRules.h"
#include "support/LiteralSort.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using zalindo::ScoreList;

// The literal rule costs n² steps; beyond this many lines only the invariants are checked.
constexpr std::size_t LiteralSortLimit = 300;
constexpr std::size_t MaxNameBytes = 64;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_lists: %s\n", what);
        std::abort();
    }
}

void CheckRoundTrip(const ScoreList& list, const char* what) {
    const std::string saved = zalindo::SerializeTable(list);
    Check(zalindo::ParseTable(saved) == list, what);
    Check(!zalindo::IsWideText(saved), "a saved list is taken for UTF-16 text");
    // The size limit of loading and saving is checked on this figure.
    Check(zalindo::SavedSize(list) == saved.size(), "SavedSize differs from the saved form");
}

std::int32_t Value(const std::string& line) {
    return zalindo::ScoreValue(zalindo::EntryScore(line));
}

bool Descending(const ScoreList& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (Value(list[i - 1]) < Value(list[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: the file's bytes, then the player's name; the name's length and the score are
    // taken from the end, so a list file with a few bytes appended makes a good seed.
    FuzzedDataProvider provider(data, size);
    const auto score = provider.ConsumeIntegral<std::int32_t>();
    const auto nameBytes = std::min(provider.ConsumeIntegralInRange<std::size_t>(0, MaxNameBytes),
                                    provider.remaining_bytes());
    const std::string bytes = provider.ConsumeBytesAsString(provider.remaining_bytes() - nameBytes);
    const std::string name = provider.ConsumeRemainingBytesAsString();

    // Only bytes with a zero byte are ever refused as UTF-16 text: any 8-bit text is a list.
    Check(!zalindo::IsWideText(bytes) || bytes.find('\0') != std::string::npos,
          "text without a zero byte taken for UTF-16");
    ScoreList list = zalindo::ParseTable(bytes);
    for (const std::string& line : list) {
        Check(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "a parsed line holds a line end or a zero byte");
    }
    CheckRoundTrip(list, "parsed list does not read back");

    ScoreList sorted = list;
    zalindo::SortTable(sorted);
    Check(sorted.size() == list.size(), "sort changed the length");
    Check(Descending(sorted), "sort left a smaller score above a greater one");
    if (list.size() <= LiteralSortLimit) {
        ScoreList literal = list;
        testsupport::LiteralSort(literal);
        Check(sorted == literal, "sort differs from the literal pass rule");
    }
    CheckRoundTrip(sorted, "sorted list does not read back");

    ScoreList entered = sorted;
    std::int32_t lowest = INT32_MAX;
    for (const std::string& line : sorted) {
        lowest = std::min(lowest, Value(line));
    }
    const bool qualifies = !sorted.empty() && score > lowest;
    // The name as the lists store a recorded result's name.
    const std::string storedName = zalindo::StoredPlayerName(name);
    Check(zalindo::EnterScore(entered, score, storedName) == qualifies, "wrong qualification");
    Check(entered.size() == sorted.size(), "entering a result changed the length");
    Check(Descending(entered), "entering a result left the list out of order");
    if (qualifies) {
        const std::string line = zalindo::EntryLine(storedName, score);
        Check(std::find(entered.begin(), entered.end(), line) != entered.end(),
              "the entered result is missing");
    } else {
        Check(entered == sorted, "a result that did not qualify changed the list");
    }
    CheckRoundTrip(entered, "list with the new entry does not read back");

    ScoreList cleared = entered;
    zalindo::ClearTable(cleared);
    Check(cleared.size() == std::max(entered.size(), zalindo::TableDesignSize),
          "clearing gave the wrong length");
    CheckRoundTrip(cleared, "cleared list does not read back");

    // Names pass through Unicode for the widgets; every byte comes back, or "?" for the few
    // the code page leaves undefined.
    const std::string back = zalindo::Utf8ToCp1250(zalindo::Cp1250ToUtf8(name));
    Check(back.size() == name.size(), "name changed length through Unicode");
    for (std::size_t i = 0; i < name.size(); ++i) {
        Check(back[i] == name[i] || back[i] == '?', "name changed through Unicode");
    }
    return 0;
}
