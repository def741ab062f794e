/*
 * Answers no to both calls, so FloorWindow masks itself and main never calls Apply.
 */
#include "FloorColorKey.h"

namespace floorkey {

bool Available() {
    return false;
}

bool Apply(QWidget*, QRgb) {
    return false;
}

} // namespace floorkey
