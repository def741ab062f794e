#pragma once

// Builders for small cursor files, so each test can say what it changes instead of carrying
// opaque byte dumps. The layouts follow the file formats, independently of the reader under test.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace cursortest {

using ByteVec = std::vector<std::uint8_t>;

inline void PutU16(ByteVec& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(ByteVec& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}
inline void PutTag(ByteVec& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}
inline ByteVec Concat(std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const ByteVec& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
inline ByteVec U32s(std::initializer_list<std::uint32_t> values) {
    ByteVec out;
    for (std::uint32_t v : values) {
        PutU32(out, v);
    }
    return out;
}

// ---- RIFF ---------------------------------------------------------------------------------

/// A chunk with its header; odd sizes get the pad byte unless `pad` is false.
inline ByteVec Chunk(std::string_view tag, const ByteVec& data, bool pad = true) {
    ByteVec out;
    PutTag(out, tag);
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (pad && data.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}
inline ByteVec List(std::string_view type, const ByteVec& chunks) {
    ByteVec body;
    PutTag(body, type);
    body.insert(body.end(), chunks.begin(), chunks.end());
    return Chunk("LIST", body);
}
inline ByteVec Riff(const ByteVec& chunks, std::string_view form = "ACON") {
    ByteVec out;
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    PutTag(out, form);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}
constexpr std::uint32_t FlagIcon = 1;
constexpr std::uint32_t FlagSequence = 2;
inline ByteVec Anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate,
                    std::uint32_t flags = FlagIcon) {
    return Chunk("anih", U32s({36, frames, steps, 0, 0, 0, 0, rate, flags}));
}
inline ByteVec Frames(const std::vector<ByteVec>& icons) {
    ByteVec chunks;
    for (const ByteVec& icon : icons) {
        const ByteVec c = Chunk("icon", icon);
        chunks.insert(chunks.end(), c.begin(), c.end());
    }
    return List("fram", chunks);
}

// ---- Icon bitmaps -------------------------------------------------------------------------

/// Colour-table entry i of the pattern pictures (0xRRGGBB), distinct for every index.
inline std::uint32_t PaletteColor(int i) {
    return static_cast<std::uint32_t>(((i * 37 + 11) & 0xff) << 16 | ((i * 91 + 3) & 0xff) << 8 |
                                      ((255 - i * 13) & 0xff));
}
/// The pattern pictures: which colour index or true colour each pixel has, and which pixels the
/// mask makes see-through. (x, y) counts from the top-left corner.
inline int PatternIndex(int x, int y, int bitCount) {
    return (x + 3 * y) % (1 << std::min(bitCount, 8));
}
inline std::uint32_t PatternRgb(int x, int y) {
    return static_cast<std::uint32_t>((x * 8) << 16 | (y * 8) << 8 | ((x + y) * 4 & 0xff));
}
inline std::uint8_t PatternAlpha(int x, int y) {
    return static_cast<std::uint8_t>(40 + x + y);
}
inline bool PatternMasked(int x, int y) {
    return (x + y) % 3 == 0;
}

struct DibOptions {
    std::uint32_t colorsUsed = 0;
    std::uint32_t compression = 0;
    std::int32_t heightField = 0; ///< 0: twice the height, as icons require
    bool zeroAlpha = false;       ///< a 32-bit picture that leaves its alpha to the mask
};

/// An icon bitmap of the pattern picture in the given depth (1, 4, 8, 24 or 32, or others for
/// broken files), with a full colour table for the indexed depths.
inline ByteVec PatternDib(int width, int height, int bitCount, DibOptions options = {}) {
    ByteVec out;
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out,
           static_cast<std::uint32_t>(options.heightField != 0 ? options.heightField : 2 * height));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(bitCount));
    PutU32(out, options.compression);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, options.colorsUsed);
    PutU32(out, 0);
    if (bitCount >= 1 && bitCount <= 8) {
        const int colors =
            options.colorsUsed != 0 ? static_cast<int>(options.colorsUsed) : (1 << bitCount);
        for (int i = 0; i < colors; ++i) {
            PutU32(out, PaletteColor(i));
        }
    }
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) { // bottom-up
        ByteVec row(stride, 0);
        for (int x = 0; x < width; ++x) {
            if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
                const int perByte = 8 / bitCount;
                const int shift = 8 - bitCount * (x % perByte + 1);
                row[static_cast<std::size_t>(x / perByte)] |=
                    static_cast<std::uint8_t>(PatternIndex(x, y, bitCount) << shift);
            } else if (bitCount == 24 || bitCount == 32) {
                const std::size_t at = static_cast<std::size_t>(x) * (bitCount / 8);
                const std::uint32_t rgb = PatternRgb(x, y);
                row[at] = static_cast<std::uint8_t>(rgb);
                row[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
                row[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
                if (bitCount == 32) {
                    row[at + 3] = options.zeroAlpha ? 0 : PatternAlpha(x, y);
                }
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        ByteVec row(maskStride, 0);
        for (int x = 0; x < width; ++x) {
            if (PatternMasked(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

/// What a reader should make of the pattern picture at (x, y), as 0xAARRGGBB.
inline std::uint32_t PatternExpected(int x, int y, int bitCount, bool zeroAlpha = false) {
    if (bitCount == 32 && !zeroAlpha) {
        return static_cast<std::uint32_t>(PatternAlpha(x, y)) << 24 | PatternRgb(x, y);
    }
    if (PatternMasked(x, y)) {
        return 0;
    }
    const std::uint32_t rgb =
        bitCount <= 8 ? PaletteColor(PatternIndex(x, y, bitCount)) : PatternRgb(x, y);
    return 0xff000000u | rgb;
}

/// One entry of an icon directory.
struct IconEntry {
    ByteVec image;
    int width = 0; ///< as written in the directory (256 is written as 0)
    int height = 0;
    std::optional<std::pair<int, int>> hotSpot; ///< present: a cursor directory
    std::uint16_t depth = 32;                   ///< icon directories only
    std::optional<std::uint32_t> offsetOverride;
    std::optional<std::uint32_t> sizeOverride;
};

/// A cursor-directory entry, with its hot spot.
inline IconEntry CursorEntry(ByteVec image, int width, int height, int hotX, int hotY) {
    IconEntry entry;
    entry.image = std::move(image);
    entry.width = width;
    entry.height = height;
    entry.hotSpot = std::pair(hotX, hotY);
    return entry;
}
/// An icon-directory entry, with its colour depth.
inline IconEntry IconOnlyEntry(ByteVec image, int width, int height, std::uint16_t depth) {
    IconEntry entry;
    entry.image = std::move(image);
    entry.width = width;
    entry.height = height;
    entry.depth = depth;
    return entry;
}

/// An ICO or CUR file; all entries must agree on being a cursor or not.
inline ByteVec IconFile(const std::vector<IconEntry>& entries) {
    ByteVec out;
    const bool cursor = !entries.empty() && entries.front().hotSpot.has_value();
    PutU16(out, 0);
    PutU16(out, cursor ? 2 : 1);
    PutU16(out, static_cast<std::uint16_t>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        out.push_back(static_cast<std::uint8_t>(e.width % 256));
        out.push_back(static_cast<std::uint8_t>(e.height % 256));
        out.push_back(0);
        out.push_back(0);
        PutU16(out, cursor ? static_cast<std::uint16_t>(e.hotSpot->first) : 1);
        PutU16(out, cursor ? static_cast<std::uint16_t>(e.hotSpot->second) : e.depth);
        PutU32(out, e.sizeOverride.value_or(static_cast<std::uint32_t>(e.image.size())));
        PutU32(out, e.offsetOverride.value_or(offset));
        offset += static_cast<std::uint32_t>(e.image.size());
    }
    for (const IconEntry& e : entries) {
        out.insert(out.end(), e.image.begin(), e.image.end());
    }
    return out;
}

/// A cursor (with hot spot) of the pattern picture.
inline ByteVec PatternCursor(int width, int height, int bitCount, int hotX, int hotY) {
    return IconFile({CursorEntry(PatternDib(width, height, bitCount), width, height, hotX, hotY)});
}

} // namespace cursortest
