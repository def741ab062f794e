// The list files on every system: their format byte for byte (lines, zero bytes, wide text, the
// size limit), start-up loading, and a save that another copy of the game keeps waiting. The
// faults only POSIX can stage (modes, FIFOs, forked copies, file-size limits) are in
// test_files_unix.cpp, those of Windows (a list another program holds open) in
// test_files_win.cpp.
#include "support/ListFolder.h"

#include "files/AppError.h"
#include "files/DurableFile.h"
#include "highscore/ScoreTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace listtests;
using zalindo::HighScoreTables;
using zalindo::ScoreList;

TEST_F(ListFiles, ThreeResultsOnAClearedListGiveTheNinetyOneByteFile) {
    zalindo::HighScoreTables tables;
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, dir_, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    EXPECT_TRUE(errors.empty()) << "missing files are not an error";
    EXPECT_TRUE(FolderNames(dir_).empty()) << "loading writes nothing";
    for (const auto& table : tables) {
        EXPECT_EQ(table.entries, ScoreList(10, "...=0"));
        EXPECT_TRUE(table.writable);
    }

    for (const int score : {21, 34, 29}) {
        EXPECT_TRUE(zalindo::RecordScore(tables, 0, score, "Nepoznati"));
    }
    const std::string expected = "Nepoznati=34\r\nNepoznati=29\r\nNepoznati=21\r\n"
                                 "...=0\r\n...=0\r\n...=0\r\n...=0\r\n...=0\r\n...=0\r\n...=0\r\n";
    ASSERT_EQ(expected.size(), 91u);
    EXPECT_EQ(ReadBytes(File(0)), expected);
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"})
        << "only the changed list is written, and no temporary file is left";

    zalindo::ClearTable(tables[0].entries);
    zalindo::SaveTable(tables[0]);
    ASSERT_EQ(Cleared().size(), 70u);
    EXPECT_EQ(ReadBytes(File(0)), Cleared());
}

struct ParseCase {
    const char* what;
    std::string bytes;
    ScoreList lines;
};

TEST(ParseTable, LineEndsZeroBytesAndTheFinalLineEnd) {
    const std::vector<ParseCase> cases = {
        {"empty file", "", {}},
        {"no final line end", "a=1\r\nb=2", {"a=1", "b=2"}},
        {"final CR LF adds no entry", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"lone CR and lone LF", "a=1\rb=2\nc=3\r", {"a=1", "b=2", "c=3"}},
        {"empty lines are entries", "\r\n\r\n", {"", ""}},
        {"empty line between entries", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF then CR is two line ends", "\n\r", {"", ""}},
        {"CR then CR LF", "\r\r\n", {"", ""}},
        {"zero byte ends the text", "a=1\r\nb=2\0c=3\r\n"s, {"a=1", "b=2"}},
        {"zero byte first", "\0a=1"s, {}},
        {"8-bit bytes as they are", "\xC8\xE8\x8A=5\r\n\xFF", {"\xC8\xE8\x8A=5", "\xFF"}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(zalindo::ParseTable(c.bytes), c.lines) << c.what;
    }
}

/// `text` (ASCII) as UTF-16: little-endian or big-endian, with or without its byte-order mark.
std::string Utf16(std::string_view text, bool bigEndian, bool mark) {
    std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) {
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

TEST(IsWideText, ZeroBytesWhereWideTextHasThemAndNowhereElse) {
    const struct {
        const char* what;
        std::string bytes;
        bool wide;
    } cases[] = {
        {"UTF-16 LE with its mark", Utf16("Ana=5\r\n", false, true), true},
        {"UTF-16 LE without", Utf16("Ana=5\r\n", false, false), true},
        {"UTF-16 BE with its mark", Utf16("Ana=5\r\n", true, true), true},
        {"UTF-16 BE without", Utf16("Ana=5\r\n", true, false), true},
        {"UTF-16 LE, first line empty", Utf16("\r\nAna=5\r\n", false, false), true},
        {"UTF-16 LE, a name outside ASCII first",
         "\x10\x01o\0=\0"
         "5\0"s,
         true},
        {"UTF-32 LE", "A\0\0\0=\0\0\0"s, true},
        {"zero right after the first line end", "Ana=5\r\n\0"s, true},
        {"nothing but zeros", std::string(8, '\0'), true},
        // What the game writes and the files of older copies hold stay lists.
        {"no zero byte", "Ana=5\r\nPera=3\r\n", false},
        {"a zero byte after the first line", "a=1\r\nb=2\0c=3\r\n"s, false},
        {"a zero byte in the third line", "a=1\nb=2\nc\0"s, false},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF\xC4\x90or\xC4\x91"
         "e=5\r\n",
         false},
        {"bytes that look like a mark, no zero", "\xFF\xFE=5\r\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zalindo::IsWideText(c.bytes), c.wide) << c.what;
    }
}

TEST(SerializeTable, EveryLineEndsInCrLfAndReadsBackUnchanged) {
    EXPECT_EQ(zalindo::SerializeTable({}), "");
    EXPECT_EQ(zalindo::SerializeTable({"", "a=1"}), "\r\na=1\r\n");
    const std::vector<ScoreList> lists = {
        {"Nepoznati=34", "...=0"},
        {"", "=", "==", "x",
         "\xC8"
         "a\xE8"
         "ak=007"},
        {"", ""},
        {" sp = 1 ", "\t=\t", "\x80\x81\x9F\xA0\xFF=-5"},
    };
    for (const ScoreList& list : lists) {
        EXPECT_EQ(zalindo::ParseTable(zalindo::SerializeTable(list)), list);
    }
}

TEST_F(ListFiles, SavedFileReadsBackByteForByteAndLoadingSortsWithoutWriting) {
    zalindo::HighScoreTable table;
    table.file = File(1);
    table.entries = {"b=5",
                     "\xC8"
                     "ed=007",
                     "", "c=9", "no equals sign"};
    zalindo::SaveTable(table);
    const std::string saved = ReadBytes(File(1));
    EXPECT_EQ(saved, "b=5\r\n\xC8"
                     "ed=007\r\n\r\nc=9\r\nno equals sign\r\n");
    EXPECT_EQ(zalindo::ParseTable(saved), table.entries);

    zalindo::HighScoreTables tables;
    LoadInto(tables, dir_);
    EXPECT_EQ(tables[1].entries, (ScoreList{"c=9",
                                            "\xC8"
                                            "ed=7",
                                            "b=5", "=0", "no equals sign"}));
    EXPECT_EQ(ReadBytes(File(1)), saved) << "the sort at start-up changes only the list in memory";
}

TEST_F(ListFiles, LoadingStopsAtAZeroByteAndReadsLongFilesWhole) {
    WriteBytes(File(0), "a=1\r\nb=2\0c=99\r\n"s);
    // More than one read's worth, with no final line end.
    std::string longFile;
    for (int i = 0; i < 10000; ++i) {
        longFile += "p" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    longFile += "last=-1";
    WriteBytes(File(2), longFile);

    zalindo::HighScoreTables tables;
    LoadInto(tables, dir_);
    EXPECT_EQ(tables[0].entries, (ScoreList{"b=2", "a=1"}));
    ASSERT_EQ(tables[2].entries.size(), 10001u);
    EXPECT_EQ(tables[2].entries.front(), "p9999=9999");
    EXPECT_EQ(tables[2].entries.back(), "last=-1");
}

// A list saved as UTF-16 (Notepad's "Unicode", Windows PowerShell's ">") would read as one entry
// of score 0 and be replaced by the first result: it is reported and kept as it is, as an
// unreadable list is, also when it turns up under a save.
TEST_F(ListFiles, AListInUtf16IsReportedAndNeverOverwritten) {
    const std::string wide[] = {Utf16("Ana=25\r\nPera=20\r\n", false, true),
                                Utf16("Ana=25\r\nPera=20\r\n", false, false),
                                Utf16("Ana=25\r\nPera=20\r\n", true, true)};
    for (int list = 0; list < 3; ++list) {
        WriteBytes(File(list), wide[list]);
    }
    const std::string notAList =
        "The file is not a list in Windows-1250 text (it holds zero bytes, as UTF-16 text does)";
    zalindo::HighScoreTables tables;
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, dir_, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    ASSERT_EQ(errors.size(), 3u);
    for (int list = 0; list < 3; ++list) {
        EXPECT_EQ(errors[static_cast<std::size_t>(list)],
                  "Cannot open file \"" + File(list).string() + "\". " + notAList);
        EXPECT_FALSE(tables[static_cast<std::size_t>(list)].writable);
        EXPECT_FALSE(zalindo::RecordScore(tables, list, 5, "Ana"));
        EXPECT_THROW(zalindo::DeleteTable(tables[static_cast<std::size_t>(list)]),
                     zalindo::AppError);
        EXPECT_EQ(ReadBytes(File(list)), wide[list]);
    }

    // Saved so while the game runs, it is found under the lock and left alone.
    fs::remove(File(1));
    fs::remove(File(2));
    WriteBytes(File(0), "Ana=25\r\n");
    LoadInto(tables, dir_);
    WriteBytes(File(0), wide[0]);
    try {
        zalindo::RecordScore(tables, 0, 30, "Pera");
        ADD_FAILURE() << "saved over a list in UTF-16";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(), CannotCreate(File(0), notAList));
    }
    EXPECT_EQ(ReadBytes(File(0)), wide[0]);

    // UTF-8 with its mark has no zero byte: a list, whose entries a result joins.
    fs::remove(File(0));
    WriteBytes(File(1), "\xEF\xBB\xBF"
                        "Ana=25\r\nPera=20\r\n");
    LoadInto(tables, dir_);
    EXPECT_TRUE(zalindo::RecordScore(tables, 1, 22, "Iva"));
    EXPECT_EQ(ReadBytes(File(1)), "\xEF\xBB\xBF"
                                  "Ana=25\r\nIva=22\r\n");
}

TEST_F(ListFiles, FailedSaveInRecordScoreKeepsTheEntryAndTheNextSaveWritesIt) {
    zalindo::HighScoreTables tables;
    LoadInto(tables, dir_);
    fs::create_directory(File(0)); // the file cannot be replaced now
    EXPECT_THROW(zalindo::RecordScore(tables, 0, 5, "Ana"), zalindo::AppError);
    ScoreList expected(10, "...=0");
    expected.front() = "Ana=5";
    EXPECT_EQ(tables[0].entries, expected);
    EXPECT_TRUE(fs::is_empty(File(0)));

    fs::remove(File(0));
    EXPECT_TRUE(zalindo::RecordScore(tables, 0, 7, "Pera"));
    EXPECT_EQ(zalindo::ParseTable(ReadBytes(File(0))),
              (ScoreList{"Pera=7", "Ana=5", "...=0", "...=0", "...=0", "...=0", "...=0", "...=0",
                         "...=0", "...=0"}));
}

TEST_F(ListFiles, WhatTheGameWritesAtTheSizeLimitItReadsAgain) {
    // Lines of 62 bytes take 64 with their CR LF: 16,384 of them are exactly the limit once saved.
    constexpr std::size_t LineBytes = 62;
    const std::size_t lines = zalindo::MaxTableFileBytes / (LineBytes + 2);
    ASSERT_EQ(lines * (LineBytes + 2), zalindo::MaxTableFileBytes);
    const std::string line = std::string(LineBytes - 2, 'a') + "=0";
    // Written with lone LFs the file is smaller than the list it holds; the saved form counts.
    const auto lfFile = [&line, lines](std::size_t longer) {
        std::string bytes;
        for (std::size_t i = 0; i < lines; ++i) {
            bytes += (i == 0 ? std::string(longer, 'a') : std::string()) + line + "\n";
        }
        return bytes;
    };

    WriteBytes(File(0), lfFile(0));
    HighScoreTables tables;
    LoadInto(tables, dir_);
    ASSERT_EQ(tables[0].entries.size(), lines);
    // A result of the same length keeps the list at the limit: saved, and read back whole.
    ASSERT_TRUE(zalindo::RecordScore(tables, 0, 1, std::string(LineBytes - 2, 'b')));
    EXPECT_EQ(fs::file_size(File(0)), zalindo::MaxTableFileBytes);
    const ScoreList saved = tables[0].entries;
    LoadInto(tables, dir_);
    EXPECT_EQ(tables[0].entries, saved);

    // A longer name would take the list past the limit: the save is refused, the file kept.
    const std::string atTheLimit = ReadBytes(File(0));
    try {
        zalindo::RecordScore(tables, 0, 2, std::string(LineBytes - 1, 'c'));
        ADD_FAILURE() << "saved a list over the limit";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(), CannotCreate(File(0), "File too large"));
    }
    EXPECT_EQ(ReadBytes(File(0)), atTheLimit);
    // That result is not kept for a later save, which it would make fail in turn: the next
    // result that fits is saved.
    EXPECT_EQ(tables[0].entries, saved);
    EXPECT_TRUE(tables[0].pending.empty());
    ASSERT_TRUE(zalindo::RecordScore(tables, 0, 3, std::string(LineBytes - 2, 'd')));
    EXPECT_EQ(ReadBytes(File(0)).substr(0, LineBytes), std::string(LineBytes - 2, 'd') + "=3");

    // A file whose list would save one byte over the limit is refused at start-up, although the
    // file itself is smaller than the limit.
    WriteBytes(File(0), lfFile(1));
    ASSERT_LT(fs::file_size(File(0)), zalindo::MaxTableFileBytes);
    std::vector<std::string> errors;
    zalindo::LoadTables(tables, dir_, GameListFiles,
                        [&errors](const std::string& m) { errors.push_back(m); });
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot open file \"" + File(0).string() +
                                               "\". File too large"});
    EXPECT_TRUE(tables[0].entries.empty());
    EXPECT_FALSE(tables[0].writable);
}

// Another copy of the game holds the list's lock (here a second writer in this process, which the
// lock keeps out as well): the save waits for it until its deadline, then says so, and keeps the
// result for the next save, which goes through once the lock is free.
TEST_F(ListFiles, AListAnotherCopySavesIsWaitedForThenNamed) {
    WriteBytes(File(0), "x=10\r\ny=5\r\n");
    HighScoreTables tables;
    LoadInto(tables, dir_);
    zalindo::DurableFile otherCopy(File(0));
    ASSERT_FALSE(otherCopy.lock());

    zalindo::SaveOptions briefWait;
    briefWait.lockWait = std::chrono::milliseconds{100};
    const auto start = std::chrono::steady_clock::now();
    try {
        zalindo::RecordScore(tables, 0, 30, "Prvi", briefWait);
        ADD_FAILURE() << "saved while another copy held the lock";
    } catch (const zalindo::AppError& error) {
        EXPECT_EQ(error.what(),
                  CannotCreate(File(0), "The list is being saved by another copy of the game"));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, briefWait.lockWait)
        << "waited until the deadline";
    EXPECT_EQ(ReadBytes(File(0)), "x=10\r\ny=5\r\n");
    EXPECT_EQ(tables[0].entries, (ScoreList{"Prvi=30", "x=10"})) << "kept for the next save";

    otherCopy.unlock();
    EXPECT_FALSE(zalindo::RecordScore(tables, 0, 1, "Drugi"));
    EXPECT_EQ(ReadBytes(File(0)), "Prvi=30\r\nx=10\r\n");
    EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"HighScoreLako.ini"});
}

} // namespace
