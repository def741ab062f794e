#pragma once

#include <QFont>
#include <QString>

namespace zalindo {

/// The game's layout is measured in "MS Sans Serif", which Linux doesn't have; it maps to an
/// installed face of close width (Liberation Sans, then DejaVu Sans).
void InstallFontSubstitutes();

/// The layout's font at a pixel height, bold or not.
QFont LayoutFont(int pixelSize, bool bold = false);

} // namespace zalindo
