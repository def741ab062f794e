// The named mutex the installer (packaging/windows/zalindo.nsi) looks for before it touches the
// program's files. Every copy of the game opens the same mutex (none owns it: it only has to
// exist); the handle is never closed, so the mark lasts exactly as long as a copy runs.

#include "app/RunningMark.h"

#include <windows.h>

namespace zalindo {

void HoldRunningMark() {
    static const HANDLE mark = CreateMutexW(nullptr, FALSE, L"Local\\Zalindo.Running");
    (void)mark;
}

} // namespace zalindo
