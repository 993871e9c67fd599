// The program's entry: on this platform main takes the part of the Windows entry
// function, with the same steps and exit codes (-1 becomes process status 255).
#include "game/game.h"

int main() {
    return game::WinMain();
}
