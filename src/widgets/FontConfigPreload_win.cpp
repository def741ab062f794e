// On Windows the system keeps its font list at hand and Qt reads it through DirectWrite in a
// moment: there is nothing worth reading ahead, so the preload has no thread to start or wait for.

#include "widgets/FontConfigPreload.h"

namespace zalindo {

FontConfigPreload::FontConfigPreload() = default;

FontConfigPreload::~FontConfigPreload() = default;

void FontConfigPreload::applicationReady() {}

void FontConfigPreload::wait() {}

} // namespace zalindo
