// The window, start-up and shut-down, the message pump and the one-copy-at-a-time lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/sdl/internal.h"

#if __has_include("kit/sdl/icon_pixels.h")
#include "kit/sdl/icon_pixels.h"
#define CORVESSA_HAS_ICON_PIXELS 1
#endif

namespace sdlkit {

namespace {

constexpr int GameIcon = 101;  // the one icon resource built into the program

// Settings made before start-up, applied when the window is created.
struct WindowSettings {
    bool windowed = true;
    std::string caption;
    int icon = 0;
};

struct Running {
    bool started = false;
    SDL_Window* window = nullptr;
    bool closed = false;     // a close or quit was asked for: the pump says -1 from then on
    bool hadFocus = false;   // a window that never had focus runs normally
    bool lostFocus = false;  // the pump waits while this holds
};

WindowSettings settings;
Options options;
Running kit;
int lockFd = -1;

// A folder where only this user can create or replace files: owned by them, written by
// no one else. A lock in a folder others may write could be taken by anyone, and every
// game of this user would then end at once.
bool OwnFolder(const std::string& dir) {
    struct stat info {};
    return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder of the lock: the user's runtime folder, else one of the game's own in the
// user's cache folder (made if need be), else the working folder.
std::string LockFolder() {
    for (const char* name : {"CORVESSA_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
        const char* dir = std::getenv(name);
        if (dir != nullptr && *dir != '\0' && OwnFolder(dir)) return dir;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') {
        const std::string cache = std::string(home) + "/.cache";
        const std::string own = cache + "/corvessa";
        mkdir(cache.c_str(), 0700);
        mkdir(own.c_str(), 0700);
        if (OwnFolder(own)) return own;
    }
    return ".";
}

std::string LockPath() {
    return LockFolder() + "/corvessa-" + std::to_string(getuid()) + ".lock";
}

// True when this copy may run. The lock is held until the process ends or the kit shuts
// down; the file itself stays in place.
bool TakeInstanceLock() {
    const std::string path = LockPath();
    // O_CLOEXEC: a child process must not keep the lock alive after we have gone.
    lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (lockFd >= 0 &&
        (fstat(lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())) {
        // Made by someone else (the working folder may be anyone's): not to be trusted.
        close(lockFd);
        lockFd = -1;
        errno = EPERM;
    }
    if (lockFd < 0) {
        detail::OpenLog(true);
        detail::Log("cannot open the lock file %s (%s): no check for a second copy", path.c_str(),
                    std::strerror(errno));
        return true;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    const int error = errno;
    close(lockFd);
    lockFd = -1;
    if (error != EWOULDBLOCK) {
        detail::OpenLog(true);
        detail::Log("cannot lock %s (%s): no check for a second copy", path.c_str(),
                    std::strerror(error));
        return true;
    }
    // The running copy's log is kept: this copy only adds its one line to it.
    detail::OpenLog(false);
    detail::Log("another copy is running (%s is locked): this copy ends", path.c_str());
    detail::CloseLog();
    return false;
}

void ReleaseInstanceLock() {
    if (lockFd < 0) return;
    close(lockFd);
    lockFd = -1;
}

#ifndef CORVESSA_HAS_ICON_PIXELS
// Drawn in code until the game's own icon is generated: a cyan invader on dark blue.
constexpr int IconSize = 32;
constexpr const char* FallbackInvader[8] = {
    "..#.....#..",  //
    "...#...#...",  //
    "..#######..",  //
    ".##.###.##.",  //
    "###########",  //
    "#.#######.#",  //
    "#.#.....#.#",  //
    "...##.##...",  //
};
uint32_t FallbackIconPixel(int x, int y) {
    const int col = (x - 5) / 2;  // 11 x 8 cells of 2 x 2 pixels, centred
    const int row = (y - 8) / 2;
    if (x >= 5 && y >= 8 && col < 11 && row < 8 && FallbackInvader[row][col] == '#') {
        return 0xFF00FFFFu;
    }
    return 0xFF101840u;
}
#endif

SDL_Surface* MakeIcon() {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, IconSize, IconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return nullptr;
    for (int y = 0; y < IconSize; y++) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < IconSize; x++) {
#ifdef CORVESSA_HAS_ICON_PIXELS
            row[x] = IconPixels[y * IconSize + x];
#else
            row[x] = FallbackIconPixel(x, y);
#endif
        }
    }
    return icon;
}

// Without a display SDL falls back to its offscreen driver; only tests ask for that (or
// for the dummy driver) on purpose.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            kit.closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    kit.closed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    kit.hadFocus = true;
                    kit.lostFocus = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (kit.hadFocus) kit.lostFocus = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    detail::RepaintWindow();
                    break;
                default:
                    break;
            }
            break;
        default:
            detail::HandleInputEvent(event);
            break;
    }
}

void CloseWindow() {
    if (kit.window != nullptr) SDL_DestroyWindow(kit.window);
    kit.window = nullptr;
}

}  // namespace

namespace detail {

bool Started() {
    return kit.started;
}
const Options& CurrentOptions() {
    return options;
}

}  // namespace detail

void SetOptions(const Options& newOptions) {
    options = newOptions;
}

int ChangeWindowMode(int windowed) {
    settings.windowed = windowed != 0;
    return 0;
}

int SetWindowCaption(const char* text) {
    if (text == nullptr) return -1;
    settings.caption = text;
    if (kit.window != nullptr) SDL_SetWindowTitle(kit.window, text);
    return 0;
}

int SetWindowIconResource(int resource) {
    settings.icon = resource;
    return resource == GameIcon ? 0 : -1;
}

int InitializeKit() {
    if (kit.started) return 0;
    if (options.singleInstance && lockFd < 0 && !TakeInstanceLock()) std::exit(0);
    detail::OpenLog(true);
    detail::Log("kit starting (SDL %d.%d.%d)", SDL_MAJOR_VERSION, SDL_MINOR_VERSION,
                SDL_PATCHLEVEL);

    // The kit draws its screens itself and shows them through the window's own surface,
    // which goes straight to the window (X shared memory), not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        detail::Log("no video: %s", SDL_GetError());
        detail::CloseLog();
        ReleaseInstanceLock();
        return -1;
    }
    auto fail = [](const char* what) {
        detail::Log("%s: %s", what, SDL_GetError());
        CloseWindow();
        SDL_Quit();
        detail::CloseLog();
        ReleaseInstanceLock();
        return -1;
    };
    if (!HasDisplay()) {
        SDL_SetError("only the %s driver is available", SDL_GetCurrentVideoDriver());
        return fail("no display");
    }

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    kit.window =
        SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         detail::ScreenWidth, detail::ScreenHeight, flags);
    if (kit.window == nullptr) return fail("cannot open the window");
    if (SDL_GetWindowSurface(kit.window) == nullptr) return fail("cannot draw in the window");
    if (settings.icon == GameIcon) {
        if (SDL_Surface* icon = MakeIcon()) {
            SDL_SetWindowIcon(kit.window, icon);
            SDL_FreeSurface(icon);
        }
    }
    if (!detail::StartVideo(kit.window)) return fail("cannot create the back screen");

    kit.started = true;
    kit.closed = false;
    kit.hadFocus = false;
    kit.lostFocus = false;
    detail::StartText();
    detail::StartInput();
    detail::StartSound();
    SDL_ShowWindow(kit.window);
    detail::Log("window \"%s\" %dx%d %s, video driver %s, drawn by the kit",
                settings.caption.c_str(), detail::ScreenWidth, detail::ScreenHeight,
                settings.windowed ? "windowed" : "full screen", SDL_GetCurrentVideoDriver());
    detail::RestartFrameClock();
    return 0;
}

int ShutdownKit() {
    if (!kit.started) return -1;
    detail::StopSound();
    detail::FreeGraphs();
    detail::StopText();
    detail::StopInput();
    detail::StopVideo();
    detail::StopLoadingLibraries();
    CloseWindow();
    SDL_Quit();
    kit.started = false;
    detail::Log("kit shut down");
    detail::CloseLog();
    ReleaseInstanceLock();
    return 0;
}

int PumpWindowMessages() {
    if (!kit.started) return -1;
    // What the first frame does not need comes in once it is shown: loaded beside it, the
    // libraries slowed it down (both wait on the dynamic loader's lock).
    detail::StartJoysticks();
    detail::StartLoadingLibraries();
    SDL_Event event;
    while (!kit.closed && SDL_PollEvent(&event)) HandleEvent(event);
    if (kit.lostFocus && !kit.closed) {
        // Inactive: no frames run until the window has the focus again or is closed.
        // Woken now and then as well: SDL may hold back a focus change for a moment.
        while (kit.lostFocus && !kit.closed) {
            if (SDL_WaitEventTimeout(&event, 100) != 0) HandleEvent(event);
        }
        detail::RestartFrameClock();
    }
    return kit.closed ? -1 : 0;
}

}  // namespace sdlkit
