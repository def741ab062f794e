// Arbitrary bytes through the banner decoder and the header reader: neither may crash, leak, end
// the process or hand back a picture whose buffer disagrees with its size.

#include "about/JpegImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    if (const auto image = zalindo::DecodeJpeg(bytes)) {
        const bool sane = image->width >= 1 && image->width <= zalindo::MaxJpegSide &&
                          image->height >= 1 && image->height <= zalindo::MaxJpegSide &&
                          image->rgb.size() == static_cast<std::size_t>(image->width) *
                                                   static_cast<std::size_t>(image->height) * 3;
        if (!sane)
            std::abort();
    }

    if (const auto header = zalindo::ReadJpegHeader(bytes)) {
        if (header->sampling.size() != static_cast<std::size_t>(header->components))
            std::abort();
    }
    return 0;
}
