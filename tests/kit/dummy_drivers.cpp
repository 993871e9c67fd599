// The kit tests run on SDL's dummy video and audio drivers: real pixels, no window, no
// sound card. Set before any test starts SDL; an explicit setting from outside wins.
#include <cstdlib>

namespace {

const bool dummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
