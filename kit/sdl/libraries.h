// The image and sound libraries (SDL2_image, SDL2_mixer), loaded while the game's first
// frame shows rather than before it: with their own libraries (the mixer brings a synth,
// glib, jack and a dozen codecs) they take longer to load than the rest of the start-up
// put together, and the first frame needs neither.
//
// The program is not linked to them. Each function the kit calls is a pointer of the same
// name in namespace sdlkit, which the kit's code, inside that namespace, calls by its
// usual name; it is set once the library is loaded, which the kit's code makes sure of
// before the first call (detail::ImageLibrary, detail::MixerLibrary).
#pragma once

#include <SDL_image.h>
#include <SDL_mixer.h>

namespace sdlkit {

// clang-format off
#define SDLKIT_IMAGE_FUNCTIONS(F) \
    F(IMG_isPNG)                  \
    F(IMG_isJPG)                  \
    F(IMG_isBMP)                  \
    F(IMG_LoadPNG_RW)             \
    F(IMG_LoadJPG_RW)             \
    F(IMG_LoadBMP_RW)             \
    F(IMG_SavePNG)

#define SDLKIT_MIXER_FUNCTIONS(F) \
    F(Mix_OpenAudioDevice)        \
    F(Mix_CloseAudio)             \
    F(Mix_Init)                   \
    F(Mix_Quit)                   \
    F(Mix_QuerySpec)              \
    F(Mix_AllocateChannels)       \
    F(Mix_LoadWAV_RW)             \
    F(Mix_FreeChunk)              \
    F(Mix_LoadMUS_RW)             \
    F(Mix_FreeMusic)              \
    F(Mix_MusicDuration)          \
    F(Mix_PlayChannel)            \
    F(Mix_HaltChannel)            \
    F(Mix_Pause)                  \
    F(Mix_Resume)                 \
    F(Mix_Playing)                \
    F(Mix_PlayMusic)              \
    F(Mix_HaltMusic)              \
    F(Mix_PauseMusic)             \
    F(Mix_ResumeMusic)            \
    F(Mix_PlayingMusic)
// clang-format on

#define SDLKIT_DECLARE_LOADED(name) extern decltype(&::name) name;
SDLKIT_IMAGE_FUNCTIONS(SDLKIT_DECLARE_LOADED)
SDLKIT_MIXER_FUNCTIONS(SDLKIT_DECLARE_LOADED)
#undef SDLKIT_DECLARE_LOADED

namespace detail {

// True once the library is loaded, waiting for it (or loading it here) if need be; false,
// with SDL's error set on this thread, when it cannot be. Safe on any thread.
bool ImageLibrary();
bool MixerLibrary();
}  // namespace detail

}  // namespace sdlkit
