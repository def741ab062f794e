#include "app/RunGame.h"
#include "platform/DataFolder.h"
#include "platform/RunningMark.h"

int main(int argc, char* argv[]) {
    // Where no launcher did it (Windows), the game goes to the player's folder of its files
    // itself. Failing that, it runs where it was started, and the lists' messages say what is
    // wrong there.
    zalindo::PrepareDataFolder();
    zalindo::HoldRunningMark(); // the installer waits while a copy of the game runs
    return zalindo::RunGame(argc, argv);
}
