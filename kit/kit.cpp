// The game's kit operations: each goes to the bound table, the SDL kit's unless a wrapper
// has bound its own (kit/binding.h).
#include "kit/binding.h"
#include "kit/sdl/sdl_kit.h"

namespace kitbinding {

namespace {

#define CORVESSA_KIT_SDL(name, parameters, arguments) .name = &sdlkit::name,
constexpr Operations Sdl{CORVESSA_KIT_OPERATIONS(CORVESSA_KIT_SDL)};
#undef CORVESSA_KIT_SDL

Operations bound = Sdl;

}  // namespace

Operations SdlOperations() {
    return Sdl;
}

void Bind(const Operations& operations) {
    bound = operations;
}

}  // namespace kitbinding

#define CORVESSA_KIT_FORWARD(name, parameters, arguments) \
    int name parameters {                                 \
        return kitbinding::bound.name arguments;          \
    }
CORVESSA_KIT_OPERATIONS(CORVESSA_KIT_FORWARD)
#undef CORVESSA_KIT_FORWARD
