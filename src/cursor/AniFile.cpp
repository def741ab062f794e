#include "cursor/AniFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zalindo {

namespace {

using Bytes = std::span<const std::uint8_t>;

// True when `length` bytes starting at `offset` lie inside `bytes`. Written so that no sum can
// wrap, whatever the file claims.
bool Fits(Bytes bytes, std::size_t offset, std::size_t length) {
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

// Little-endian readers; callers check the range with Fits first.
std::uint16_t U16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t U32BigEndian(Bytes b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) |
           (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
bool TagIs(Bytes b, std::size_t at, std::string_view tag) {
    return Fits(b, at, tag.size()) && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

// ---- RIFF container ----------------------------------------------------------------------

constexpr std::size_t ChunkHeaderBytes = 8;

// Calls visit(chunk, data) for each chunk of a RIFF body, in order. Fails when a chunk header is
// cut off or a chunk claims more bytes than its parent holds. A chunk of odd size is followed
// by a pad byte, which may be missing only at the very end.
template <typename Visit> bool WalkChunks(Bytes body, Visit&& visit) {
    std::size_t at = 0;
    while (at < body.size()) {
        if (!Fits(body, at, ChunkHeaderBytes)) {
            return false;
        }
        const Bytes chunk = body.subspan(at, ChunkHeaderBytes);
        const std::uint32_t size = U32(body, at + 4);
        at += ChunkHeaderBytes;
        if (!Fits(body, at, size)) {
            return false;
        }
        if (!visit(chunk, body.subspan(at, size))) {
            return false;
        }
        at += size;
        if (size % 2 != 0 && at < body.size()) {
            ++at;
        }
    }
    return true;
}

// The "anih" header: 36 bytes of 32-bit fields.
constexpr std::size_t AnihBytes = 36;
constexpr std::size_t AnihFrames = 4;
constexpr std::size_t AnihSteps = 8;
constexpr std::size_t AnihDisplayRate = 28;
constexpr std::size_t AnihFlags = 32;
// Frames are icon or cursor files. Without it they would be bare bitmaps, which we don't read.
constexpr std::uint32_t AnihFlagIcon = 1;

std::uint32_t ClampJiffies(std::uint32_t jiffies) {
    return std::clamp(jiffies, MinStepJiffies, MaxStepJiffies);
}

// ---- Icon and cursor files --------------------------------------------------------------

constexpr std::size_t IconDirBytes = 6;
constexpr std::size_t IconEntryBytes = 16;
constexpr std::uint16_t IconTypeIcon = 1;
constexpr std::uint16_t IconTypeCursor = 2;
constexpr int PreferredCursorSide = 32;

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t PngIhdrEnd = 8 + 8 + 13; // signature, chunk length and tag, IHDR data
constexpr std::uint32_t PngIhdrLength = 13;

constexpr std::size_t DibHeaderBytes = 40; // BITMAPINFOHEADER; later versions only add fields
constexpr std::uint32_t DibUncompressed = 0;
constexpr std::uint32_t OpaqueAlpha = 0xff000000u;

struct Size {
    int width = 0;
    int height = 0;
};

std::optional<Size> CheckPng(Bytes image) {
    if (!Fits(image, 0, PngIhdrEnd) ||
        std::memcmp(image.data(), PngSignature.data(), PngSignature.size()) != 0 ||
        U32BigEndian(image, 8) != PngIhdrLength || !TagIs(image, 12, "IHDR")) {
        return std::nullopt;
    }
    const std::uint32_t width = U32BigEndian(image, 16);
    const std::uint32_t height = U32BigEndian(image, 20);
    if (width < 1 || width > CursorMaxSide || height < 1 || height > CursorMaxSide) {
        return std::nullopt;
    }
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

// Decodes the bitmap form of an icon image: a BITMAPINFOHEADER, a colour table, the colour
// rows and a 1-bit transparency mask, both bottom-up with rows padded to 4 bytes. Every offset is
// computed in size_t from values already capped, then checked against the bytes present.
std::optional<CursorImage> DecodeDib(Bytes dib) {
    if (!Fits(dib, 0, DibHeaderBytes)) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = U32(dib, 0);
    const auto width = static_cast<std::int32_t>(U32(dib, 4));
    // The height covers the colour rows and the mask rows together.
    const auto doubleHeight = static_cast<std::int32_t>(U32(dib, 8));
    const std::uint16_t bitCount = U16(dib, 14);
    const std::uint32_t compression = U32(dib, 16);
    const std::uint32_t colorsUsed = U32(dib, 32);

    if (headerSize < DibHeaderBytes || headerSize > dib.size()) {
        return std::nullopt;
    }
    if (width < 1 || width > CursorMaxSide || doubleHeight < 2 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > CursorMaxSide) {
        return std::nullopt;
    }
    if (compression != DibUncompressed) {
        return std::nullopt;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }
    const bool indexed = bitCount <= 8;
    const std::uint32_t maxColors = indexed ? (1u << bitCount) : 256u;
    if (colorsUsed > maxColors) {
        return std::nullopt;
    }
    // A colour table after a true-colour header is allowed but unused.
    const std::size_t colors = (indexed && colorsUsed == 0) ? maxColors : colorsUsed;

    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(doubleHeight / 2);
    const std::size_t paletteAt = headerSize;
    const std::size_t colorAt = paletteAt + colors * 4;
    const std::size_t colorStride = (w * bitCount + 31) / 32 * 4;
    const std::size_t maskStride = (w + 31) / 32 * 4;
    const std::size_t maskAt = colorAt + colorStride * h;
    if (!Fits(dib, paletteAt, colors * 4) || !Fits(dib, colorAt, colorStride * h) ||
        !Fits(dib, maskAt, maskStride * h)) {
        return std::nullopt;
    }

    // Entries the table does not provide stay black, so any index read from a row is safe.
    std::array<std::uint32_t, 256> palette{};
    if (indexed) {
        for (std::size_t i = 0; i < colors; ++i) {
            const std::size_t at = paletteAt + i * 4;
            palette[i] =
                (std::uint32_t{dib[at + 2]} << 16) | (std::uint32_t{dib[at + 1]} << 8) | dib[at];
        }
    }

    // A 32-bit image carries its own alpha; older ones leave it all zero and rely on the mask.
    bool ownAlpha = false;
    if (bitCount == 32) {
        for (std::size_t i = 0; i < w * h && !ownAlpha; ++i) {
            const std::size_t row = i / w;
            const std::size_t col = i % w;
            ownAlpha = dib[colorAt + row * colorStride + col * 4 + 3] != 0;
        }
    }

    CursorImage image;
    image.width = width;
    image.height = static_cast<int>(h);
    image.pixels.resize(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t sourceRow = h - 1 - y;
        const std::uint8_t* colorRow = dib.data() + colorAt + sourceRow * colorStride;
        const std::uint8_t* maskRow = dib.data() + maskAt + sourceRow * maskStride;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t rgb = 0;
            std::uint32_t alpha = 0;
            switch (bitCount) {
            case 1:
                rgb = palette[(colorRow[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                rgb = palette[(colorRow[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0f];
                break;
            case 8:
                rgb = palette[colorRow[x]];
                break;
            case 24:
                rgb = (std::uint32_t{colorRow[x * 3 + 2]} << 16) |
                      (std::uint32_t{colorRow[x * 3 + 1]} << 8) | colorRow[x * 3];
                break;
            default: // 32
                rgb = (std::uint32_t{colorRow[x * 4 + 2]} << 16) |
                      (std::uint32_t{colorRow[x * 4 + 1]} << 8) | colorRow[x * 4];
                alpha = std::uint32_t{colorRow[x * 4 + 3]} << 24;
                break;
            }
            if (!ownAlpha) {
                const bool transparent = ((maskRow[x / 8] >> (7 - x % 8)) & 1) != 0;
                alpha = transparent ? 0 : OpaqueAlpha;
            }
            image.pixels[y * w + x] = alpha == 0 ? 0 : (alpha | rgb);
        }
    }
    return image;
}

} // namespace

std::optional<CursorImage> DecodeCursorImage(Bytes bytes) {
    if (!Fits(bytes, 0, IconDirBytes)) {
        return std::nullopt;
    }
    const std::uint16_t reserved = U16(bytes, 0);
    const std::uint16_t type = U16(bytes, 2);
    const std::uint16_t count = U16(bytes, 4);
    if (reserved != 0 || (type != IconTypeIcon && type != IconTypeCursor) || count < 1 ||
        count > IconMaxEntries || !Fits(bytes, IconDirBytes, count * IconEntryBytes)) {
        return std::nullopt;
    }

    // The directory's sizes only choose the entry; the image's own header decides what is read.
    std::size_t chosen = 0;
    int bestDistance = 0;
    int bestDepth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = IconDirBytes + i * IconEntryBytes;
        const int side = bytes[at] == 0 ? 256 : bytes[at];
        const int otherSide = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        const int distance =
            std::abs(side - PreferredCursorSide) + std::abs(otherSide - PreferredCursorSide);
        // In a cursor directory these two fields hold the hot spot, not planes and depth.
        const int depth = type == IconTypeIcon ? U16(bytes, at + 6) : 0;
        if (i == 0 || distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
            chosen = i;
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    const std::size_t entry = IconDirBytes + chosen * IconEntryBytes;
    const std::uint32_t imageBytes = U32(bytes, entry + 8);
    const std::uint32_t imageOffset = U32(bytes, entry + 12);
    if (!Fits(bytes, imageOffset, imageBytes)) {
        return std::nullopt;
    }
    const Bytes payload = bytes.subspan(imageOffset, imageBytes);

    std::optional<CursorImage> image;
    if (Fits(payload, 0, PngSignature.size()) &&
        std::memcmp(payload.data(), PngSignature.data(), PngSignature.size()) == 0) {
        const std::optional<Size> size = CheckPng(payload);
        if (!size) {
            return std::nullopt;
        }
        image.emplace();
        image->width = size->width;
        image->height = size->height;
        image->png.assign(payload.begin(), payload.end());
    } else {
        image = DecodeDib(payload);
        if (!image) {
            return std::nullopt;
        }
    }

    if (type == IconTypeCursor) {
        // A hot spot outside the image is pulled to its nearest edge rather than refused.
        image->hotX = std::min<int>(U16(bytes, entry + 4), image->width - 1);
        image->hotY = std::min<int>(U16(bytes, entry + 6), image->height - 1);
    } else {
        image->hotX = image->width / 2;
        image->hotY = image->height / 2;
    }
    return image;
}

std::optional<AniCursor> ParseAni(Bytes bytes) {
    if (!TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "ACON")) {
        return std::nullopt;
    }
    // Bytes after the RIFF chunk are ignored; a RIFF chunk longer than the file is truncated.
    const std::uint32_t riffSize = U32(bytes, 4);
    if (riffSize < 4 || !Fits(bytes, ChunkHeaderBytes, riffSize)) {
        return std::nullopt;
    }
    const Bytes body = bytes.subspan(12, riffSize - 4);

    std::optional<Bytes> header;
    std::optional<Bytes> rates;
    std::optional<Bytes> sequence;
    std::optional<Bytes> frameList;
    // A repeated chunk would make the file mean two things; refuse it.
    const auto takeOnce = [](std::optional<Bytes>& slot, Bytes data) {
        if (slot) {
            return false;
        }
        slot = data;
        return true;
    };
    const bool walked = WalkChunks(body, [&](Bytes chunk, Bytes data) {
        if (TagIs(chunk, 0, "anih")) {
            return takeOnce(header, data);
        }
        if (TagIs(chunk, 0, "rate")) {
            return takeOnce(rates, data);
        }
        if (TagIs(chunk, 0, "seq ")) {
            return takeOnce(sequence, data);
        }
        if (TagIs(chunk, 0, "LIST")) {
            if (data.size() < 4) {
                return false;
            }
            if (TagIs(data, 0, "fram")) {
                return takeOnce(frameList, data.subspan(4));
            }
        }
        return true; // unknown chunks and other lists (such as INFO) are skipped
    });
    if (!walked || !header || !frameList || header->size() < AnihBytes) {
        return std::nullopt;
    }

    const std::uint32_t frameCount = U32(*header, AnihFrames);
    std::uint32_t stepCount = U32(*header, AnihSteps);
    const std::uint32_t displayRate = U32(*header, AnihDisplayRate);
    const std::uint32_t flags = U32(*header, AnihFlags);
    if ((flags & AnihFlagIcon) == 0 || frameCount < 1 ||
        frameCount > static_cast<std::uint32_t>(AniMaxFrames)) {
        return std::nullopt;
    }
    if (stepCount == 0 && !sequence) {
        stepCount = frameCount; // some writers leave the step count out when frames play in order
    }
    if (stepCount < 1 || stepCount > static_cast<std::uint32_t>(AniMaxSteps)) {
        return std::nullopt;
    }
    if ((sequence && sequence->size() / 4 < stepCount) ||
        (rates && rates->size() / 4 < stepCount)) {
        return std::nullopt;
    }

    AniCursor cursor;
    cursor.frames.reserve(frameCount);
    std::size_t totalPixels = 0;
    const bool framesRead = WalkChunks(*frameList, [&](Bytes chunk, Bytes data) {
        if (!TagIs(chunk, 0, "icon")) {
            return true;
        }
        if (cursor.frames.size() >= frameCount) {
            return false; // more frames than the header announced
        }
        std::optional<CursorImage> frame = DecodeCursorImage(data);
        if (!frame) {
            return false;
        }
        totalPixels += static_cast<std::size_t>(frame->width) * frame->height;
        if (totalPixels > AniMaxTotalPixels) {
            return false;
        }
        cursor.frames.push_back(std::move(*frame));
        return true;
    });
    if (!framesRead || cursor.frames.size() != frameCount) {
        return std::nullopt;
    }

    cursor.steps.reserve(stepCount);
    for (std::uint32_t i = 0; i < stepCount; ++i) {
        const std::uint32_t frame = sequence ? U32(*sequence, i * 4) : i;
        if (frame >= frameCount) {
            return std::nullopt;
        }
        const std::uint32_t jiffies = rates ? U32(*rates, i * 4) : displayRate;
        cursor.steps.push_back(AniStep{static_cast<int>(frame), ClampJiffies(jiffies)});
    }
    return cursor;
}

} // namespace zalindo
