#pragma once

// Where the window system has a colour key (Windows: a layered window whose pixels of one colour
// are neither shown nor hit), the game's window is see-through by it, and that is what the
// system then does for every frame. The floor pays the same: on Windows it is colour-keyed too
// (FloorColorKey_win.cpp); elsewhere (FloorColorKey_unix.cpp) it keeps its mask.

#include <QRgb>

class QWidget;

namespace floorkey {

/// Whether this system's windows have a colour key.
bool Available();

/// Gives the shown top-level `window` the colour key `key`. Returns whether the system took it.
bool Apply(QWidget* window, QRgb key);

} // namespace floorkey
