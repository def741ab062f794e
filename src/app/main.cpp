#include "app/RunGame.h"
#include "app/RunningMark.h"
#include "files/DataFolder.h"

int main(int argc, char* argv[]) {
    // Where no launcher did it (Windows), the game goes to the player's folder of its files
    // itself. Failing that, it says which folder and why, and keeps no list anywhere else.
    const zalindo::DataFolderState dataFolder = zalindo::PrepareDataFolder();
    zalindo::HoldRunningMark(); // the installer waits while a copy of the game runs
    return zalindo::RunGame(argc, argv, dataFolder);
}
