// corvessa-bench-empty: linked against SDL2, SDL2_image, SDL2_mixer and SDL2_ttf as the game
// is, and ends at once: the time the system takes to load those libraries and their own.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

int main(int, char**) {
    // One call into each, so that no linker leaves a library out.
    return (SDL_WasInit(0) | static_cast<Uint32>(TTF_WasInit()) |
            static_cast<Uint32>(IMG_Linked_Version() == nullptr) |
            static_cast<Uint32>(Mix_Linked_Version() == nullptr)) != 0
               ? 1
               : 0;
}
