/*
 * Checks the cursor decoder by building files byte by byte in memory and comparing what comes out.
 * Small builders nest chunks into a RIFF file or pictures into an icon file; ParseAni turns the
 * first into frames plus a list of steps, and DecodeCursorImage turns the second into one picture
 * with its hot spot. Good inputs are compared by fields and pixels, while two tables of broken
 * inputs must give no result at all. The last tests write to a temporary folder and read back
 * through ReadSmallFile, the call that also feeds the shipped cursor to ParseAni.
 */
#include "cursor/AniFile.h"
#include "cursor/CursorFixtures.h"
#include "cursor/CursorFolder.h"
#include "files/OutsideFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace cursortest;
using zalindo::AniCursor;
using zalindo::CursorImage;
using zalindo::DecodeCursorImage;
using zalindo::ParseAni;

namespace {

// Flattens the steps to their frame numbers, so that a whole playing order can be compared with
// one literal and a failure prints both lists.
std::vector<int> FramesOf(const AniCursor& cursor) {
    std::vector<int> frames;
    for (const auto& step : cursor.steps) {
        frames.push_back(step.frame);
    }
    return frames;
}
// The same for the durations, in jiffies of 1/60 second.
std::vector<std::uint32_t> RatesOf(const AniCursor& cursor) {
    std::vector<std::uint32_t> rates;
    for (const auto& step : cursor.steps) {
        rates.push_back(step.jiffies);
    }
    return rates;
}

// The smallest useful frame. The default hot spot has different x and y, so a decoder that swapped
// the two would not go unnoticed.
ByteVec SmallCursor(int hotX = 1, int hotY = 2) {
    return PatternCursor(4, 4, 1, hotX, hotY);
}

// Three frames of different sizes so a test can tell them apart, shown 2, 0, 2, 1.
ByteVec SequencedFile() {
    // The header's own rate of 7 is missing from the rate chunk on purpose: if a 7 turns up in the
    // steps, the chunk was not used. Four steps over three frames also keep the step count and the
    // frame count from being mixed up.
    return Riff(Concat({Anih(3, 4, 7, FlagIcon | FlagSequence), Chunk("rate", U32s({1, 2, 3, 4})),
                        Chunk("seq ", U32s({2, 0, 2, 1})),
                        Frames({PatternCursor(2, 2, 1, 0, 0), PatternCursor(3, 3, 4, 1, 1),
                                PatternCursor(5, 5, 8, 4, 4)})}));
}

} // namespace

// Ties the asset to what the game expects of it. The ring grows through frames 0 to 5 and shrinks
// back through 4 to 1, so six frames give ten steps. The two end frames are held for 8 jiffies and
// the others for 4, 48 in all, or 0.8 seconds a round. Whoever redraws the cursor with another
// size, count or timing has to change these numbers too.
TEST(AniFile, ShippedCursorIsAPulsingTargetWithCentredHotSpot) {
    const auto bytes = zalindo::ReadSmallFile(ZALINDO_CURSOR_ASSET, zalindo::AniMaxFileBytes);
    ASSERT_TRUE(bytes);
    const auto cursor = ParseAni(*bytes);
    ASSERT_TRUE(cursor);
    // The size checks here and in the loop are ASSERTs because the lines after them index into the
    // vectors; with EXPECT a short result would be read past its end.
    ASSERT_EQ(cursor->frames.size(), 6u);
    EXPECT_EQ(FramesOf(*cursor), (std::vector<int>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1}));
    EXPECT_EQ(RatesOf(*cursor), (std::vector<std::uint32_t>{8, 4, 4, 4, 4, 8, 4, 4, 4, 4}));
    for (const CursorImage& frame : cursor->frames) {
        EXPECT_EQ(frame.width, 32);
        EXPECT_EQ(frame.height, 32);
        EXPECT_EQ(frame.hotX, 16);
        EXPECT_EQ(frame.hotY, 16);
        ASSERT_EQ(frame.pixels.size(), 32u * 32u);
        // The centre dot is solid; the corners are see-through.
        EXPECT_EQ(frame.pixels[16 * 32 + 16] >> 24, 0xffu);
        // Pixels are ARGB with alpha in the top byte. The corners must be 0 as a whole, not just
        // in their alpha: see-through pixels carry no leftover colour.
        EXPECT_EQ(frame.pixels[0], 0u);
        EXPECT_EQ(frame.pixels[32 * 32 - 1], 0u);
    }
    // The frames differ: the ring grows.
    EXPECT_NE(cursor->frames[0].pixels, cursor->frames[5].pixels);
}

// The three sizes prove that frames stay in file order and that the sequence only points at them.
// Step 0 shows frame 2, the 5 by 5 picture, for 1 jiffy.
TEST(AniFile, SequenceAndRatesChooseFramesAndDurations) {
    const auto cursor = ParseAni(SequencedFile());
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->frames.size(), 3u);
    EXPECT_EQ(cursor->frames[0].width, 2);
    EXPECT_EQ(cursor->frames[1].width, 3);
    EXPECT_EQ(cursor->frames[2].width, 5);
    EXPECT_EQ(FramesOf(*cursor), (std::vector<int>{2, 0, 2, 1}));
    EXPECT_EQ(RatesOf(*cursor), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST(AniFile, WithoutSequenceFramesPlayInOrderAtTheDefaultRate) {
    const ByteVec frames = Frames({SmallCursor(), SmallCursor(), SmallCursor()});
    // Both counts must give the same three steps, 0, 1, 2, each at the header's rate of 9, since
    // there is neither a rate nor a sequence chunk.
    for (std::uint32_t steps : {3u, 0u}) { // a step count of 0 means one step per frame
        SCOPED_TRACE(steps);
        const auto cursor = ParseAni(Riff(Concat({Anih(3, steps, 9), frames})));
        ASSERT_TRUE(cursor);
        EXPECT_EQ(FramesOf(*cursor), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(RatesOf(*cursor), (std::vector<std::uint32_t>{9, 9, 9}));
    }
}

TEST(AniFile, RatesAreClampedToAUsableRange) {
    // One frame shown three times, so that three rates can be tried in one file: 0 is raised to
    // the minimum, 0xffffffff is lowered to the maximum and 30 passes unchanged. A rate out of
    // range is corrected rather than refused, unlike a sequence index out of range.
    const auto cursor =
        ParseAni(Riff(Concat({Anih(1, 3, 5), Chunk("rate", U32s({0, 0xffffffffu, 30})),
                              Chunk("seq ", U32s({0, 0, 0})), Frames({SmallCursor()})})));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(RatesOf(*cursor),
              (std::vector<std::uint32_t>{zalindo::MinStepJiffies, zalindo::MaxStepJiffies, 30}));
    // The header's default rate takes the same clamp when no rate chunk overrides it.
    const auto zeroDefault = ParseAni(Riff(Concat({Anih(1, 1, 0), Frames({SmallCursor()})})));
    ASSERT_TRUE(zeroDefault);
    EXPECT_EQ(zeroDefault->steps[0].jiffies, zalindo::MinStepJiffies);
}

TEST(AniFile, UnknownChunksAndOddSizesAreSkipped) {
    // An odd-sized chunk before the header (with its pad byte), an INFO list, an odd-sized
    // unknown chunk inside the frame list and a final odd chunk whose pad byte is missing.
    const ByteVec info = List("INFO", Chunk("INAM", ByteVec{'a', 'b', 'c', 0, 'e'}));
    // The icon follows a chunk of 3 data bytes and 1 pad byte. A reader that forgot the pad would
    // look for the next tag one byte too early and never find the icon. The hot spot of 3, 0 shows
    // that this very icon was decoded.
    const ByteVec frameList =
        List("fram", Concat({Chunk("junk", ByteVec{1, 2, 3}), Chunk("icon", SmallCursor(3, 0))}));
    // Chunks start on even offsets, so odd data is followed by a pad byte that its size does not
    // count. The false leaves that byte off the last chunk, where nothing comes after it that
    // could be misread.
    const ByteVec file = Riff(Concat({Chunk("ziff", ByteVec{9}), Anih(1, 1, 6), info, frameList,
                                      Chunk("tail", ByteVec{1}, false)}));
    const auto cursor = ParseAni(file);
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->frames.size(), 1u);
    EXPECT_EQ(cursor->frames[0].hotX, 3);
    EXPECT_EQ(cursor->frames[0].hotY, 0);
}

TEST(AniFile, BytesAfterTheRiffChunkAreIgnored) {
    ByteVec file = Riff(Concat({Anih(1, 1, 6), Frames({SmallCursor()})}));
    // The RIFF size is not raised, so these three bytes lie outside the RIFF chunk. The same kind
    // of leftover inside it is an error, as StrayBytesAfterLastChunk in the table shows.
    file.insert(file.end(), {'x', 'y', 'z'});
    EXPECT_TRUE(ParseAni(file));
}

TEST(AniFile, EveryTruncationIsRefused) {
    const ByteVec file = SequencedFile();
    // The whole file has to be good first, or the loop would pass for a reason that has nothing to
    // do with its length.
    ASSERT_TRUE(ParseAni(file));
    for (std::size_t length = 0; length < file.size(); ++length) {
        // The span shortens the view without copying the bytes. Length 0 is included, and the full
        // length is left out because it is the good case.
        ASSERT_FALSE(ParseAni(std::span(file.data(), length))) << "length " << length;
    }
}

// One row of the table of bad files. The name becomes part of the test's name, so it has to be
// unique within the table and made of letters, digits and underscores.
struct BrokenAni {
    const char* name;
    ByteVec bytes;
};

class AniFileBroken : public testing::TestWithParam<BrokenAni> {};

// This sees only that there is no cursor, not which check refused the bytes. A new row should
// therefore break one thing in an otherwise good file, or it may pass because of some other fault.
TEST_P(AniFileBroken, GivesNoCursor) {
    EXPECT_FALSE(ParseAni(GetParam().bytes));
}

namespace {

// Has to stay above Good: objects at namespace scope in one source file are initialised from top
// to bottom, and Good copies these bytes.
const ByteVec OneFrame = Frames({SmallCursor()});

// Overwrites the RIFF size, which sits little-endian in bytes 4 to 7 right after the tag. The file
// is taken by value, so Good itself stays intact for the other rows. It needs at least 8 bytes.
ByteVec WithRiffSize(ByteVec file, std::uint32_t size) {
    file[4] = static_cast<std::uint8_t>(size);
    file[5] = static_cast<std::uint8_t>(size >> 8);
    file[6] = static_cast<std::uint8_t>(size >> 16);
    file[7] = static_cast<std::uint8_t>(size >> 24);
    return file;
}

// A chunk whose size field is free to disagree with its data. It adds no pad byte.
ByteVec ChunkClaiming(std::string_view tag, std::uint32_t size, const ByteVec& data) {
    ByteVec out;
    PutTag(out, tag);
    PutU32(out, size);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The plain valid file that several rows damage: one frame, one step, 6 jiffies.
const ByteVec Good = Riff(Concat({Anih(1, 1, 6), OneFrame}));

} // namespace

// The sizes are picked to sit on edges. A correct RIFF size is the file size less 8, so the full
// size reaches 8 bytes past the end. A chunk size of 0xfffffff8 plus its 8 header bytes wraps to 0
// in 32 bits. Counts of 0x80000000 turn negative in a signed int. The icon claiming 4000 bytes is
// followed by a 4000 byte chunk, so its claim stays within the file and only the end of its frame
// list can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, AniFileBroken,
    testing::Values(
        BrokenAni{"Empty", {}},
        BrokenAni{"NotRiff",
                  [] {
                      // The lambda runs on the spot and edits a copy, turning the tag RIFF into
                      // RIFX.
                      ByteVec f = Good;
                      f[3] = 'X';
                      return f;
                  }()},
        BrokenAni{"WrongFormType", Riff(Concat({Anih(1, 1, 6), OneFrame}), "AVI ")},
        BrokenAni{"RiffSizePastTheEnd",
                  WithRiffSize(Good, static_cast<std::uint32_t>(Good.size()))},
        BrokenAni{"RiffSizeHuge", WithRiffSize(Good, 0xffffffffu)},
        BrokenAni{"RiffSizeBelowFormType", WithRiffSize(Good, 2)},
        BrokenAni{"ChunkSizePastTheEnd",
                  Riff(Concat({Anih(1, 1, 6), OneFrame, ChunkClaiming("junk", 100, {1, 2})}))},
        BrokenAni{"ChunkSizeHuge", Riff(Concat({ChunkClaiming("junk", 0xfffffff8u, {1, 2}),
                                                Anih(1, 1, 6), OneFrame}))},
        BrokenAni{"StrayBytesAfterLastChunk", Riff(Concat({Anih(1, 1, 6), OneFrame, {1, 2, 3}}))},
        BrokenAni{"IconChunkPastTheFrameList",
                  Riff(Concat({Anih(1, 1, 6),
                               Chunk("LIST", Concat({{'f', 'r', 'a', 'm'},
                                                     ChunkClaiming("icon", 4000, SmallCursor())})),
                               Chunk("pad ", ByteVec(4000, 0))}))},
        BrokenAni{"NoHeader", Riff(OneFrame)}, BrokenAni{"NoFrameList", Riff(Anih(1, 1, 6))},
        BrokenAni{"HeaderTooShort", Riff(Concat({Chunk("anih", U32s({36, 1, 1})), OneFrame}))},
        BrokenAni{"TwoHeaders", Riff(Concat({Anih(1, 1, 6), Anih(1, 1, 6), OneFrame}))},
        BrokenAni{"TwoFrameLists", Riff(Concat({Anih(1, 1, 6), OneFrame, OneFrame}))},
        BrokenAni{"ListWithoutType",
                  Riff(Concat({Anih(1, 1, 6), OneFrame, Chunk("LIST", {1, 2})}))},
        BrokenAni{"BareBitmapFrames", Riff(Concat({Anih(1, 1, 6, 0), OneFrame}))},
        BrokenAni{"FrameCount2To31", Riff(Concat({Anih(0x80000000u, 1, 6), OneFrame}))},
        BrokenAni{"FrameCountZero", Riff(Concat({Anih(0, 1, 6), OneFrame}))},
        BrokenAni{"FrameCountOverCap", Riff(Concat({Anih(257, 1, 6), OneFrame}))},
        BrokenAni{"StepCount2To31",
                  Riff(Concat({Anih(1, 0x80000000u, 6), Chunk("seq ", U32s({0})), OneFrame}))},
        BrokenAni{"FewerFramesThanAnnounced", Riff(Concat({Anih(2, 2, 6), OneFrame}))},
        BrokenAni{"MoreFramesThanAnnounced",
                  Riff(Concat({Anih(1, 1, 6), Frames({SmallCursor(), SmallCursor()})}))},
        BrokenAni{"IconChunkNotAnImage",
                  Riff(Concat({Anih(1, 1, 6), Frames({ByteVec{'h', 'e', 'l', 'l', 'o'}})}))},
        BrokenAni{"IconChunkEmpty", Riff(Concat({Anih(1, 1, 6), Frames({ByteVec{}})}))},
        BrokenAni{"SequenceIndexOutOfRange",
                  Riff(Concat({Anih(1, 2, 6), Chunk("seq ", U32s({0, 1})), OneFrame}))},
        BrokenAni{"SequenceIndexHuge",
                  Riff(Concat({Anih(1, 1, 6), Chunk("seq ", U32s({0xffffffffu})), OneFrame}))},
        BrokenAni{"SequenceShorterThanSteps",
                  Riff(Concat({Anih(1, 3, 6), Chunk("seq ", U32s({0, 0})), OneFrame}))},
        BrokenAni{"RatesShorterThanSteps", Riff(Concat({Anih(1, 2, 6), Chunk("rate", U32s({5})),
                                                        Chunk("seq ", U32s({0, 0})), OneFrame}))},
        BrokenAni{"MoreStepsThanFramesWithoutSequence", Riff(Concat({Anih(1, 2, 6), OneFrame}))}),
    [](const testing::TestParamInfo<BrokenAni>& info) { return std::string(info.param.name); });

TEST(AniFile, FramesTogetherMayNotExceedThePixelBudget) {
    // 65 frames of 256 × 256 are over the budget of 4 Mi pixels; 64 are not.
    const ByteVec big = PatternCursor(256, 256, 1, 0, 0);
    // 256 × 256 is 65536 pixels, and 64 times that is exactly 4194304, so a sum equal to the
    // budget still passes. One more frame tips it over although each frame is fine by itself.
    std::vector<ByteVec> icons(64, big);
    EXPECT_TRUE(ParseAni(Riff(Concat({Anih(64, 64, 6), Frames(icons)}))));
    icons.push_back(big);
    EXPECT_FALSE(ParseAni(Riff(Concat({Anih(65, 65, 6), Frames(icons)}))));
}

// ---- Icon and cursor images ---------------------------------------------------------------

class CursorImageDepth : public testing::TestWithParam<int> {};

// Compares the decoder with the pattern the file was made from, at one bit depth per run. Rows in
// the file are padded to 4 bytes: 7 pixels take 1 byte plus 3 of padding at 1 bit, and 21 bytes
// plus 3 at 24 bits. 32 pixels at 1 bit fill 4 bytes exactly, the case with no padding at all.
TEST_P(CursorImageDepth, DecodesColorsAndMask) {
    const int bitCount = GetParam();
    // Widths that leave partial bytes and padded rows.
    for (const auto& [width, height] : {std::pair{7, 5}, std::pair{32, 3}, std::pair{13, 1}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const auto image = DecodeCursorImage(PatternCursor(width, height, bitCount, 0, 0));
        ASSERT_TRUE(image);
        // Width and height are settled before the pixel loop, because both serve to compute the
        // index.
        ASSERT_EQ(image->width, width);
        ASSERT_EQ(image->height, height);
        ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Stops at the first wrong pixel; one slip in the row length would otherwise
                // report nearly the whole picture.
                ASSERT_EQ(image->pixels[static_cast<std::size_t>(y * width + x)],
                          PatternExpected(x, y, bitCount))
                    << "pixel " << x << ", " << y;
            }
        }
    }
}

// The indexed depths 1, 4 and 8 go through a colour table, while 24 and 32 hold their colours
// directly.
INSTANTIATE_TEST_SUITE_P(Depths, CursorImageDepth, testing::Values(1, 4, 8, 24, 32));

TEST(CursorImage, ThirtyTwoBitsWithoutAlphaFallBackToTheMask) {
    // Taken literally, an alpha of zero everywhere would make the picture invisible. The mask has
    // to decide instead, and the last argument of PatternExpected asks for that result.
    const ByteVec file =
        IconFile({CursorEntry(PatternDib(6, 4, 32, {.zeroAlpha = true}), 6, 4, 0, 0)});
    const auto image = DecodeCursorImage(file);
    ASSERT_TRUE(image);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(image->pixels[static_cast<std::size_t>(y * 6 + x)],
                      PatternExpected(x, y, 32, true));
        }
    }
}

TEST(CursorImage, IndexBeyondAShortColorTableIsBlack) {
    // Two colours declared, but the 8-bit pattern uses indices up to 255.
    const ByteVec file =
        IconFile({CursorEntry(PatternDib(8, 2, 8, {.colorsUsed = 2}), 8, 2, 0, 0)});
    const auto image = DecodeCursorImage(file);
    ASSERT_TRUE(image);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int index = PatternIndex(x, y, 8);
            // Indices 0 and 1 find their colour in the table; an index from 2 up gives black. That
            // black is opaque, 0xff000000, unless the mask hides the pixel, which then is 0
            // altogether.
            const std::uint32_t rgb = index < 2 ? PaletteColor(index) : 0;
            const std::uint32_t expected = PatternMasked(x, y) ? 0 : (0xff000000u | rgb);
            EXPECT_EQ(image->pixels[static_cast<std::size_t>(y * 8 + x)], expected);
        }
    }
}

TEST(CursorImage, HotSpotComesFromTheCursorDirectoryOrTheIconCentre) {
    const auto cursor = DecodeCursorImage(PatternCursor(9, 7, 4, 5, 2));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(std::pair(cursor->hotX, cursor->hotY), std::pair(5, 2));

    // An icon entry has no hot spot, so the middle is used, rounded down: 9 / 2 is 4 and 7 / 2 is
    // 3.
    const auto icon = DecodeCursorImage(IconFile({IconOnlyEntry(PatternDib(9, 7, 4), 9, 7, 4)}));
    ASSERT_TRUE(icon);
    EXPECT_EQ(std::pair(icon->hotX, icon->hotY), std::pair(4, 3));

    // A hot spot beyond the picture is pulled to its edge.
    const auto outside = DecodeCursorImage(PatternCursor(9, 7, 4, 300, 7));
    ASSERT_TRUE(outside);
    // The last column and row are 8 and 6. The x of 300 is far outside, while the y of 7 is just
    // one past the edge and catches a comparison that is off by one.
    EXPECT_EQ(std::pair(outside->hotX, outside->hotY), std::pair(8, 6));
}

TEST(CursorImage, PicksTheImageClosestToThirtyTwoPixels) {
    // The 4-bit picture stands before the 24-bit one of the same size, so taking the first match
    // would fail, and the deepest picture of all has the wrong size, so depth alone would fail
    // too.
    const ByteVec file = IconFile({IconOnlyEntry(PatternDib(16, 16, 8), 16, 16, 8),
                                   IconOnlyEntry(PatternDib(32, 32, 4), 32, 32, 4),
                                   IconOnlyEntry(PatternDib(32, 32, 24), 32, 32, 24),
                                   IconOnlyEntry(PatternDib(48, 48, 32), 48, 48, 32)});
    const auto image = DecodeCursorImage(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->pixels[1], PatternExpected(1, 0, 24)); // the deeper of the two
}

TEST(CursorImage, PngImageIsCheckedAndHandedBack) {
    // Only the PNG header is read here; decoding it is left to Qt.
    ByteVec png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The width and height come first as big-endian numbers, at bytes 16 and 20 of the picture: 20
    // by 10. The data ends with the header chunk, so there are no pixels to decode. Like the DIB
    // frames, the picture gets its hot spot from the directory entry.
    const ByteVec rest = {0, 0, 0, 20, 0, 0, 0, 10, 8, 6, 0, 0, 0, 1, 2, 3, 4};
    png.insert(png.end(), rest.begin(), rest.end());
    const auto image = DecodeCursorImage(IconFile({CursorEntry(png, 20, 10, 3, 4)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 20);
    EXPECT_EQ(image->height, 10);
    EXPECT_EQ(std::pair(image->hotX, image->hotY), std::pair(3, 4));
    EXPECT_EQ(image->png, png);
    EXPECT_TRUE(image->pixels.empty());

    ByteVec tooWide = png;
    tooWide[18] = 0x01; // width 0x00010014
    EXPECT_FALSE(DecodeCursorImage(IconFile({CursorEntry(tooWide, 20, 10, 3, 4)})));
    ByteVec notHeader = png;
    // Byte 12 is the first letter of IHDR, the chunk that has to come first in a PNG.
    notHeader[12] = 'X';
    EXPECT_FALSE(DecodeCursorImage(IconFile({CursorEntry(notHeader, 20, 10, 3, 4)})));
    // 20 bytes reach to the end of the width, so the height is cut off.
    EXPECT_FALSE(DecodeCursorImage(
        IconFile({CursorEntry(ByteVec(png.begin(), png.begin() + 20), 20, 10, 3, 4)})));
}

// The counterpart of BrokenAni for single pictures, with the same demands on the name.
struct BrokenIcon {
    const char* name;
    ByteVec bytes;
};

class CursorImageBroken : public testing::TestWithParam<BrokenIcon> {};

TEST_P(CursorImageBroken, GivesNoImage) {
    EXPECT_FALSE(DecodeCursorImage(GetParam().bytes));
}

namespace {

// The side goes into the directory entry only. It stays 4 where the picture's own header says
// otherwise, so those rows test the header and not the entry.
IconEntry Entry(ByteVec image, int side = 4) {
    return CursorEntry(std::move(image), side, side, 0, 0);
}

// Only the offset written to the directory is replaced; the picture is still put into the file.
// WithSize does the same for the length.
IconEntry WithOffset(IconEntry entry, std::uint32_t offset) {
    entry.offsetOverride = offset;
    return entry;
}

IconEntry WithSize(IconEntry entry, std::uint32_t size) {
    entry.sizeOverride = size;
    return entry;
}

// Writes a little-endian 16-bit field. In the icon directory, offset 0 is the reserved word, 2 the
// type and 4 the entry count.
ByteVec WithU16(ByteVec bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return bytes;
}

// Cuts bytes off the end. The drop must not exceed the size, since the subtraction is unsigned and
// would wrap to a huge length.
ByteVec Truncated(ByteVec bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// The entries are valid ones, so that their number is the only reason to refuse the file.
ByteVec ManyEntries(int count) {
    std::vector<IconEntry> entries(static_cast<std::size_t>(count), Entry(PatternDib(4, 4, 1)));
    return IconFile(entries);
}

const ByteVec GoodIcon = PatternCursor(4, 4, 1, 0, 0);

} // namespace

// In an icon the height field covers colours and mask together, 8 for a picture of 4 rows, so 7
// cannot be halved. INT32_MIN has no positive counterpart and would overflow when negated. The
// mask of a 4 by 4 picture takes 4 rows of 4 bytes, the 16 that MaskMissing drops. The last row
// drops 16 bytes of pixels, 16 of mask and another 100, which cuts into the colour table.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorImageBroken,
    testing::Values(
        BrokenIcon{"Empty", {}},
        BrokenIcon{"DirectoryOnly", ByteVec(GoodIcon.begin(), GoodIcon.begin() + 6)},
        BrokenIcon{"ReservedNotZero", WithU16(GoodIcon, 0, 1)},
        BrokenIcon{"TypeThree", WithU16(GoodIcon, 2, 3)},
        BrokenIcon{"NoEntries", WithU16(GoodIcon, 4, 0)},
        BrokenIcon{"EntryCountPastTheEnd", WithU16(GoodIcon, 4, 0xffff)},
        BrokenIcon{"TooManyEntries", ManyEntries(zalindo::IconMaxEntries + 1)},
        BrokenIcon{"ImageOffsetPastTheEnd",
                   IconFile({WithOffset(Entry(PatternDib(4, 4, 1)), 0xfffffff0u)})},
        BrokenIcon{"ImageSizePastTheEnd",
                   IconFile({WithSize(Entry(PatternDib(4, 4, 1)), 0xffffffffu)})},
        BrokenIcon{"ImageCutShort", Truncated(GoodIcon, 1)},
        BrokenIcon{"MaskMissing", IconFile({Entry(Truncated(PatternDib(4, 4, 1), 16))})},
        BrokenIcon{"HeaderSizeTooSmall",
                   [] {
                       // The directory takes 6 bytes and its one entry 16, so the picture starts
                       // at byte 22, with the size of its header as a 32-bit number.
                       ByteVec f = GoodIcon;
                       f[22] = 12; // an OS/2 core header, which icons don't use
                       return f;
                   }()},
        BrokenIcon{"HeaderSizePastTheEnd",
                   [] {
                       ByteVec f = GoodIcon;
                       // The second byte of that size counts 256s: 0x40 adds 16384 bytes, far more
                       // than the file has.
                       f[23] = 0x40;
                       return f;
                   }()},
        BrokenIcon{"WidthZero", IconFile({Entry(PatternDib(0, 4, 1))})},
        BrokenIcon{"WidthOverCap", IconFile({Entry(PatternDib(257, 4, 1))})},
        BrokenIcon{"HeightOverCap", IconFile({Entry(PatternDib(4, 257, 1))})},
        BrokenIcon{"HeightOdd", IconFile({Entry(PatternDib(4, 4, 1, {.heightField = 7}))})},
        BrokenIcon{"HeightNegative", IconFile({Entry(PatternDib(4, 4, 1, {.heightField = -8}))})},
        BrokenIcon{"HeightHugeNegative",
                   IconFile({Entry(PatternDib(4, 4, 1, {.heightField = INT32_MIN}))})},
        BrokenIcon{"RunLengthCompressed",
                   IconFile({Entry(PatternDib(4, 4, 8, {.compression = 1}))})},
        BrokenIcon{"BitFields", IconFile({Entry(PatternDib(4, 4, 32, {.compression = 3}))})},
        BrokenIcon{"SixteenBits", IconFile({Entry(PatternDib(4, 4, 16))})},
        BrokenIcon{"ZeroBits", IconFile({Entry(PatternDib(4, 4, 0))})},
        BrokenIcon{"MoreColorsThanTheDepthAllows",
                   IconFile({Entry(PatternDib(4, 4, 1, {.colorsUsed = 3}))})},
        BrokenIcon{"ColorTablePastTheEnd",
                   IconFile({Entry(Truncated(PatternDib(4, 4, 8), 4 * 4 + 4 * 4 + 100))})}),
    [](const testing::TestParamInfo<BrokenIcon>& info) { return std::string(info.param.name); });

// ---- Reading the file ----------------------------------------------------------------------

TEST_F(ReadSmallFileTest, ReadsARegularFileUpToTheCap) {
    // The unnamed stream closes at the end of this statement, so the six bytes are on disk before
    // the read.
    std::ofstream(Path("small")) << "abcdef";
    const auto bytes = zalindo::ReadSmallFile(Path("small"), 6);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (ByteVec{'a', 'b', 'c', 'd', 'e', 'f'}));
    // The cap is inclusive, and a longer file is refused as a whole rather than cut to the cap.
    EXPECT_FALSE(zalindo::ReadSmallFile(Path("small"), 5));
}

TEST_F(ReadSmallFileTest, RefusesWhatIsNotARegularFile) {
    EXPECT_FALSE(zalindo::ReadSmallFile(Path("missing"), 100));
    // The folder does exist, so this covers a name that can be found but is no file.
    EXPECT_FALSE(zalindo::ReadSmallFile(dir_.string(), 100));
}
