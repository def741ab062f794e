#pragma once

#include "files/DataFolder.h"

#include <functional>

namespace zalindo {

class GameApplication;

/// The program from start to end: reads the fonts on a second thread while the QApplication
/// connects to the display, seeds the ball's randomness, makes and starts the game and runs the
/// event loop; returns its exit code. `beforeEventLoop`, when given, sees the started game before
/// its first event (the benchmarks' probe connects its counters there).
int RunGame(int& argc, char* argv[],
            const std::function<void(GameApplication&)>& beforeEventLoop = {});
/// The same for a game whose player's folder PrepareDataFolder() looked at first: where it
/// cannot be used the game says so and keeps no list.
int RunGame(int& argc, char* argv[], const DataFolderState& dataFolder,
            const std::function<void(GameApplication&)>& beforeEventLoop = {});

} // namespace zalindo
