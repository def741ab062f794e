// Feeds arbitrary bytes to the cursor file reader, both as a whole animated cursor and as a single
// icon or cursor image, and checks what it promises about anything it accepts.
#include "cursor/AniFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

void Check(bool promise) {
    if (!promise) {
        __builtin_trap();
    }
}

void CheckImage(const zalindo::CursorImage& image) {
    Check(image.width >= 1 && image.width <= zalindo::CursorMaxSide);
    Check(image.height >= 1 && image.height <= zalindo::CursorMaxSide);
    Check(image.hotX >= 0 && image.hotX < image.width);
    Check(image.hotY >= 0 && image.hotY < image.height);
    const auto pixels = static_cast<std::size_t>(image.width) * image.height;
    Check(image.png.empty() ? image.pixels.size() == pixels : image.pixels.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto cursor = zalindo::ParseAni(bytes)) {
        Check(!cursor->frames.empty() && cursor->frames.size() <= zalindo::AniMaxFrames);
        Check(!cursor->steps.empty() && cursor->steps.size() <= zalindo::AniMaxSteps);
        for (const auto& frame : cursor->frames) {
            CheckImage(frame);
        }
        for (const auto& step : cursor->steps) {
            Check(step.frame >= 0 && static_cast<std::size_t>(step.frame) < cursor->frames.size());
            Check(step.jiffies >= zalindo::MinStepJiffies &&
                  step.jiffies <= zalindo::MaxStepJiffies);
        }
    }
    if (const auto image = zalindo::DecodeCursorImage(bytes)) {
        CheckImage(*image);
    }
    return 0;
}
