#pragma once

// What the game's POSIX files share: the descriptor as the game's FileHandle holds it.

#include "files/OutsideFile.h"

namespace zalindo::posix {

/// The descriptor `file` holds, as the system calls take it.
inline int Descriptor(const FileHandle& file) {
    return static_cast<int>(file.get());
}

} // namespace zalindo::posix
