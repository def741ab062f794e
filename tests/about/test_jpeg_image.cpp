// The banner decoder: the committed banner must be what the about window is drawn for, it must
// decode to the right pixels, and anything broken must come back as "no picture" without a word
// on stderr and without libjpeg ending the process.

#include "about/JpegImage.h"

#include "AboutPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using zalindo::DecodeJpeg;
using zalindo::ReadJpegHeader;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Banner() {
    return ReadFile(abouttest::BannerPath);
}
Bytes Fixture(const std::string& name) {
    return ReadFile(std::string(abouttest::FixtureDir) + "/" + name);
}

// Offset of the first marker FF `code` in the picture, or the size when there is none.
std::size_t FindMarker(const Bytes& bytes, std::uint8_t code) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
            return i;
    return bytes.size();
}

constexpr std::uint8_t StartOfFrame = 0xC0;
constexpr std::uint8_t StartOfScan = 0xDA;

using Rgb = std::array<int, 3>;

Rgb PixelAt(const zalindo::DecodedImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

// JPEG is lossy: a flat area comes back within a few steps of the colour that was drawn.
void ExpectNear(const Rgb& actual, const Rgb& drawn, const char* where) {
    constexpr int Tolerance = 6;
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(actual[c] - drawn[c]), Tolerance)
            << where << ": channel " << c << " is " << actual[c] << ", drawn " << drawn[c];
}

TEST(CommittedBanner, IsABaselineJfifOf150x100WithoutChromaSubsampling) {
    const auto header = ReadJpegHeader(Banner());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 150);
    EXPECT_EQ(header->height, 100);
    EXPECT_EQ(header->components, 3);
    EXPECT_EQ(header->bitsPerSample, 8);
    EXPECT_EQ(header->frameMarker, zalindo::BaselineFrameMarker);
    EXPECT_FALSE(header->progressive);
    EXPECT_FALSE(header->arithmetic);
    EXPECT_TRUE(header->jfif);
    const std::vector<zalindo::JpegSampling> full(3, {1, 1});
    EXPECT_EQ(header->sampling, full);
}

// scripts/make_banner.sh writes the version it draws into the picture's comment as well; a
// banner not remade after the project version changed shows the wrong version line.
TEST(CommittedBanner, CarriesTheProjectVersion) {
    const auto header = ReadJpegHeader(Banner());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->comment, std::string("Zalindo ") + abouttest::ProjectVersion);
}

TEST(DecodeJpeg, ShippedBannerGivesItsPixels) {
    const auto image = DecodeJpeg(Banner());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 150);
    ASSERT_EQ(image->height, 100);
    ASSERT_EQ(image->rgb.size(), 150u * 100u * 3u);
    const Rgb navy{0x1e, 0x3a, 0x6e};
    const Rgb gold{0xff, 0xd7, 0x00};
    ExpectNear(PixelAt(*image, 2, 2), navy, "top left");
    ExpectNear(PixelAt(*image, 147, 97), navy, "bottom right");
    ExpectNear(PixelAt(*image, 132, 20), gold, "centre of the ball");
}

TEST(DecodeJpeg, GreyPictureComesOutAsRgb) {
    const auto image = DecodeJpeg(Fixture("grey.jpg"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->rgb.size(), 16u * 16u * 3u);
    ExpectNear(PixelAt(*image, 8, 8), {128, 128, 128}, "middle");
}

// The strip past the limit is a sound picture (its header reads fine), so only the size check can
// be what turns it away.
TEST(DecodeJpeg, SideLimitIsInclusive) {
    const auto atLimit = DecodeJpeg(Fixture("side_4096.jpg"));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->width, zalindo::MaxJpegSide);

    const Bytes tooWide = Fixture("side_4097.jpg");
    const auto header = ReadJpegHeader(tooWide);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, zalindo::MaxJpegSide + 1);
    EXPECT_FALSE(DecodeJpeg(tooWide).has_value());
}

TEST(DecodeJpeg, RefusesProgressivePictures) {
    const Bytes progressive = Fixture("progressive.jpg");
    const auto header = ReadJpegHeader(progressive);
    ASSERT_TRUE(header.has_value());
    EXPECT_TRUE(header->progressive);
    EXPECT_EQ(header->frameMarker, 0xC2);
    EXPECT_FALSE(DecodeJpeg(progressive).has_value());
}

struct DamagedCase {
    const char* name;
    std::function<Bytes(Bytes)> damage; // applied to the shipped banner
    bool headerReadable;                // whether ReadJpegHeader still gets through the header
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedBanner : public testing::TestWithParam<DamagedCase> {};

// Each copy is broken in a way libjpeg reacts to differently: an error before the header, an error
// in the frame header, or only a warning once the data runs out, which libjpeg alone would answer
// with a grey-filled picture.
TEST_P(DamagedBanner, GivesNoPictureAndPrintsNothing) {
    const DamagedCase& c = GetParam();
    const Bytes bytes = c.damage(Banner());

    testing::internal::CaptureStderr();
    const auto image = DecodeJpeg(bytes);
    const auto header = ReadJpegHeader(bytes);
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(image.has_value());
    EXPECT_EQ(header.has_value(), c.headerReadable);
    EXPECT_EQ(printed, "");
}

Bytes CutAt(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// Writes a big-endian 16-bit value at `offset` bytes past the frame header's marker.
Bytes PatchFrameHeader(Bytes bytes, std::size_t offset, std::uint16_t value) {
    const std::size_t sof = FindMarker(bytes, StartOfFrame);
    EXPECT_LT(sof + offset + 1, bytes.size());
    bytes[sof + offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[sof + offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
    return bytes;
}

// Offsets within the frame header: FF C0, length, precision, height, width, ...
constexpr std::size_t FrameLength = 2;
constexpr std::size_t FrameHeight = 5;
constexpr std::size_t FrameWidth = 7;

const DamagedCase DamagedCases[] = {
    {"Empty", [](Bytes) { return Bytes{}; }, false},
    {"NotAJpeg",
     [](Bytes) {
         const std::string text = "Zalindo banner, honest";
         return Bytes(text.begin(), text.end());
     },
     false},
    {"BrokenStartMarker",
     [](Bytes b) {
         b[1] = 0x00;
         return b;
     },
     false},
    {"FrameHeaderDeclaresZeroWidth", [](Bytes b) { return PatchFrameHeader(b, FrameWidth, 0); },
     false},
    {"FrameHeaderHasWrongLength", [](Bytes b) { return PatchFrameHeader(b, FrameLength, 0x00FF); },
     false},
    {"FrameHeaderDeclaresMoreRowsThanTheDataHolds",
     [](Bytes b) { return PatchFrameHeader(b, FrameHeight, 400); }, true},
    {"HeadersOnly",
     [](Bytes b) {
         const std::size_t sos = FindMarker(b, StartOfScan);
         return CutAt(b, sos + 2 + (std::size_t{b[sos + 2]} << 8 | b[sos + 3]));
     },
     true},
    {"TruncatedToHalf", [](Bytes b) { return CutAt(b, b.size() / 2); }, true},
    {"MissingEndMarker", [](Bytes b) { return CutAt(b, b.size() - 2); }, true},
};

INSTANTIATE_TEST_SUITE_P(Copies, DamagedBanner, testing::ValuesIn(DamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
