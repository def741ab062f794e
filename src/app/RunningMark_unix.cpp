// The package manager replaces the files of a running game safely: nothing to mark.

#include "app/RunningMark.h"

namespace zalindo {

void HoldRunningMark() {}

} // namespace zalindo
