#pragma once

// The animated cursor file "Meta.ani": a RIFF container of form type ACON holding one ICO or CUR
// image per frame. The file comes from outside the game, so everything here treats it as hostile:
// every size, count, offset and index is checked against the bytes actually present, and the
// caps below keep a malformed file from asking for much memory. Plain C++, no window system, so
// the whole reader can be fuzzed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zalindo {

/// Limits a cursor file must stay within; anything beyond them is refused as malformed.
inline constexpr std::size_t AniMaxFileBytes = 8u << 20;
inline constexpr int AniMaxFrames = 256;
inline constexpr int AniMaxSteps = 1024;
inline constexpr int CursorMaxSide = 256;
/// All frames together may decode to at most this many pixels (16 MiB as 32-bit pixels).
inline constexpr std::size_t AniMaxTotalPixels = std::size_t{4} << 20;
/// An icon or cursor file with more images than this in its directory is refused.
inline constexpr int IconMaxEntries = 64;

/// Display rates are in jiffies, 1/60 s. Rates are clamped to this range so that a zero rate
/// cannot spin the animation and a huge one cannot overflow a timer interval.
inline constexpr int JiffiesPerSecond = 60;
inline constexpr std::uint32_t MinStepJiffies = 1;
inline constexpr std::uint32_t MaxStepJiffies = 60 * JiffiesPerSecond; // one minute

/// One cursor image with its hot spot.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0; ///< always inside the image
    int hotY = 0;
    /// Decoded pixels, row by row from the top, each 0xAARRGGBB (not premultiplied); exactly
    /// width × height of them. Empty when the image is held as PNG (see `png`).
    std::vector<std::uint32_t> pixels;
    /// The embedded PNG stream of a frame stored in the PNG form of the icon format; its
    /// header has been checked to give width × height. Empty for bitmap frames.
    std::vector<std::uint8_t> png;
};

/// One step of the animation: which frame to show and for how long.
struct AniStep {
    int frame = 0; ///< index into AniCursor::frames, always in range
    std::uint32_t jiffies = MinStepJiffies;
};

/// A parsed animated cursor: at least one frame and one step.
struct AniCursor {
    std::vector<CursorImage> frames;
    std::vector<AniStep> steps;
};

/// Parses an animated cursor file. Returns nothing when the file is truncated, malformed, uses
/// a form this reader does not handle, or exceeds any of the limits above.
std::optional<AniCursor> ParseAni(std::span<const std::uint8_t> bytes);

/// Decodes one ICO or CUR file (the payload of one frame). A CUR gives its hot spot from the
/// directory; an ICO gets the image's centre. When the directory lists several images, the one
/// closest to 32 × 32 (then the deepest) is used. Bitmaps of 1, 4, 8, 24 and 32 bits per pixel
/// without compression are decoded; PNG images are checked and handed back undecoded.
std::optional<CursorImage> DecodeCursorImage(std::span<const std::uint8_t> bytes);

} // namespace zalindo
