#pragma once

#include <QFont>

namespace zalindo {

/// The layout's font at a pixel height, bold or not: "MS Sans Serif" with full hinting, as every
/// window of the game draws its texts.
///
/// Linux has no "MS Sans Serif"; the first call maps it to an installed face of close width
/// (Liberation Sans, then Arimo, then DejaVu Sans), so a window made on its own gets the same face
/// as one made beside the main window.
QFont LayoutFont(int pixelSize, bool bold = false);

} // namespace zalindo
