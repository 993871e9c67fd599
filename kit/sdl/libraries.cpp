// Loading the image and sound libraries at run time (see libraries.h).
#include "kit/sdl/libraries.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/sdl/internal.h"

namespace sdlkit {

#define SDLKIT_DEFINE_LOADED(name) decltype(&::name) name = nullptr;
SDLKIT_IMAGE_FUNCTIONS(SDLKIT_DEFINE_LOADED)
SDLKIT_MIXER_FUNCTIONS(SDLKIT_DEFINE_LOADED)
#undef SDLKIT_DEFINE_LOADED

namespace {

struct Library {
    const char* file;  // by its soname, as the linker would have named it
    std::vector<std::pair<const char*, void**>> functions;
    std::once_flag once;
    bool loaded = false;
    std::string failure;
};

#define SDLKIT_NAMED(name) {#name, reinterpret_cast<void**>(&name)},
// Never destroyed, nor the libraries ever unloaded: a program may end without stopping
// the kit.
Library& image = *new Library{"libSDL2_image-2.0.so.0", {SDLKIT_IMAGE_FUNCTIONS(SDLKIT_NAMED)}};
Library& mixer = *new Library{"libSDL2_mixer-2.0.so.0", {SDLKIT_MIXER_FUNCTIONS(SDLKIT_NAMED)}};
#undef SDLKIT_NAMED

std::thread& loader = *new std::thread;

// Once a process, on whichever thread asks first; any other waits until it is done.
bool Load(Library& library) {
    std::call_once(library.once, [&library] {
        // Bound now, on the thread that loads, rather than at each first call.
        void* handle = dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            library.failure = dlerror();
            return;
        }
        for (const auto& [name, pointer] : library.functions) {
            *pointer = dlsym(handle, name);
            if (*pointer == nullptr) {
                library.failure = std::string(library.file) + " has no " + name;
                return;
            }
        }
        library.loaded = true;
    });
    return library.loaded;
}

// The same, with SDL's error set on a failure: only on the threads that call the kit (the
// program's own and SDL's), since SDL keeps an error per thread and frees it only there.
bool LoadForKit(Library& library) {
    if (!Load(library)) SDL_SetError("%s", library.failure.c_str());
    return library.loaded;
}

}  // namespace

namespace detail {

void StartLoadingLibraries() {
    static std::once_flag started;
    std::call_once(started, [] {
        // The pictures are wanted first: the game loads its sprite sheets before its sounds.
        const bool sound = CurrentOptions().sound;
        loader = std::thread([sound] {
            Load(image);
            if (sound) Load(mixer);
        });
    });
}

bool ImageLibrary() {
    return LoadForKit(image);
}

bool MixerLibrary() {
    return LoadForKit(mixer);
}

void StopLoadingLibraries() {
    if (loader.joinable()) loader.join();
}

}  // namespace detail

}  // namespace sdlkit
