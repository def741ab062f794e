#pragma once

// Decoding of JPEG pictures held in memory, with libjpeg (the 6b interface). Every input is treated
// as hostile: a picture that libjpeg reports as broken, even only with a warning, is no picture,
// and nothing here ever ends the process.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zalindo {

/// The largest width and height DecodeJpeg accepts. The about banner is 150 x 100; the limit only
/// keeps a forged header from making us allocate without end.
inline constexpr int MaxJpegSide = 4096;

/// libjpeg's own working memory per decode (its buffers, not our output).
inline constexpr long MaxJpegWorkingMemory = 64L * 1024 * 1024;

/// The frame marker of a baseline picture (SOF0).
inline constexpr int BaselineFrameMarker = 0xC0;

/// A decoded picture: `height` rows of `width` pixels, three bytes (R, G, B) each, no padding.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// Sampling factors of one component as given in the frame header.
struct JpegSampling {
    int horizontal = 0;
    int vertical = 0;
    bool operator==(const JpegSampling&) const = default;
};

/// What the header of a JPEG picture declares, read without decoding the picture.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    int bitsPerSample = 0;
    int frameMarker = 0; ///< 0xC0 baseline, 0xC1 extended, 0xC2 progressive, ...
    bool progressive = false;
    bool arithmetic = false;
    bool jfif = false;                  ///< a JFIF APP0 marker was seen
    std::vector<JpegSampling> sampling; ///< one entry per component, in frame order
    std::string comment;                ///< the first COM marker, empty when there is none
};

/// Decodes a whole picture to RGB. Returns nothing when the data is not a JPEG picture, is cut
/// short or damaged (libjpeg errors and warnings alike), is progressive, has a colour space other
/// than greyscale, YCbCr or RGB, or declares a width or height outside 1..MaxJpegSide; the size is
/// checked from the header before anything is allocated for the pixels.
std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes);

/// Reads the header up to the first scan and reports what it declares. Applies none of
/// DecodeJpeg's limits; returns nothing when libjpeg cannot read that far.
std::optional<JpegHeader> ReadJpegHeader(std::span<const std::uint8_t> bytes);

} // namespace zalindo
