#include "app/RunGame.h"

int main(int argc, char* argv[]) {
    return zalindo::RunGame(argc, argv);
}
