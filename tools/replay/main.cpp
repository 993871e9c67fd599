// corvessa-replay: runs the game's main loop against the recording kit (placeholder).
#include "kit/record/replay.h"

int main() { return 0; }
