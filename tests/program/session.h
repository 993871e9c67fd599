// The whole program under a private Xvfb: starting it, waiting on it with timeouts,
// real key events through XTEST (xdotool), and a little Xlib, loaded at run time, to close
// the window as a window manager would, move the focus and count the frames shown.
#pragma once

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace programtest {

using Clock = std::chrono::steady_clock;
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Starts a program in a directory with some variables changed (nullopt removes one).
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir, const Env& env,
                   bool quiet = false) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : env) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// The exit status once the process has ended, or nullopt if it still runs after the wait.
inline std::optional<int> WaitExit(pid_t pid, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        if (done < 0 || Clock::now() >= end) return std::nullopt;
        Sleep(0.02);
    }
}

inline void Kill(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A shell command's standard output; every command here runs under `timeout`.
inline std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The X functions the tests use, from the system's libraries, so that the test program
// needs no X libraries at link time.
struct XApi {
    void* x11 = nullptr;
    void* damage = nullptr;
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*Flush)(Display*) = nullptr;
    int (*Sync)(Display*, Bool) = nullptr;
    int (*Pending)(Display*) = nullptr;
    int (*NextEvent)(Display*, XEvent*) = nullptr;
    int (*ConnectionOf)(Display*) = nullptr;
    Window (*RootWindowOf)(Display*) = nullptr;
    Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned,
                                 unsigned long, unsigned long) = nullptr;
    int (*MapWindow)(Display*, Window) = nullptr;
    int (*SetInputFocus)(Display*, Window, int, Time) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
    Bool (*DamageQueryExtension)(Display*, int*, int*) = nullptr;
    XID (*DamageCreate)(Display*, Drawable, int) = nullptr;
    void (*DamageSubtract)(Display*, XID, XID, XID) = nullptr;
    void (*DamageDestroy)(Display*, XID) = nullptr;

    bool Load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        damage = dlopen("libXdamage.so.1", RTLD_NOW);
        if (x11 == nullptr || damage == nullptr) return false;
        auto get = [](void* lib, auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
            return f != nullptr;
        };
        return get(x11, OpenDisplay, "XOpenDisplay") && get(x11, CloseDisplay, "XCloseDisplay") &&
               get(x11, InternAtom, "XInternAtom") && get(x11, SendEvent, "XSendEvent") &&
               get(x11, Flush, "XFlush") && get(x11, Sync, "XSync") &&
               get(x11, Pending, "XPending") && get(x11, NextEvent, "XNextEvent") &&
               get(x11, ConnectionOf, "XConnectionNumber") &&
               get(x11, RootWindowOf, "XDefaultRootWindow") &&
               get(x11, CreateSimpleWindow, "XCreateSimpleWindow") &&
               get(x11, MapWindow, "XMapWindow") && get(x11, SetInputFocus, "XSetInputFocus") &&
               get(x11, SetErrorHandler, "XSetErrorHandler") &&
               get(damage, DamageQueryExtension, "XDamageQueryExtension") &&
               get(damage, DamageCreate, "XDamageCreate") &&
               get(damage, DamageSubtract, "XDamageSubtract") &&
               get(damage, DamageDestroy, "XDamageDestroy");
    }
};

inline constexpr int DamageReportNonEmpty = 3;
inline constexpr int DamageNotify = 0;

// One test's X server, and the game programs started on it.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "corvessa-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        work_ = (dir_ / "work").string();
        lockDir_ = (dir_ / "lock").string();
        std::filesystem::create_directories(work_);
        std::filesystem::create_directories(lockDir_);
        const std::filesystem::path data = std::filesystem::path(CORVESSA_SOURCE_DIR) / "data";
        if (std::filesystem::exists(data))
            std::filesystem::create_directory_symlink(data, work_ + "/data");
        StartXvfb();
    }

    void TearDown() override {
        for (pid_t pid : games_) Kill(pid);
        if (x_ != nullptr) api_.CloseDisplay(x_);
        // Asked to end, Xvfb removes its lock and socket files.
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            if (!WaitExit(xvfb_, 5)) Kill(xvfb_);
        }
        std::filesystem::remove_all(dir_);
    }

    // Xvfb picks a free display itself and writes its number once it is ready.
    void StartXvfb() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp", "-noreset"},
                      "", {}, true);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));
        ASSERT_TRUE(api_.Load()) << "no libX11 or libXdamage";
        // A window that has gone away is no reason to end the test program.
        api_.SetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        x_ = api_.OpenDisplay(display_.c_str());
        ASSERT_NE(x_, nullptr);
    }

    Env GameEnv() const {
        return {{"DISPLAY", display_},
                {"CORVESSA_LOCK_DIR", lockDir_},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}};
    }

    pid_t StartGame(Env env = {}) {
        Env all = GameEnv();
        all.insert(all.end(), env.begin(), env.end());
        const pid_t pid = Spawn({CORVESSA_GAME}, work_, all, true);
        games_.push_back(pid);
        return pid;
    }

    std::string X(const std::string& command) {
        return Output("DISPLAY=" + display_ + " timeout 5 " + command + " 2>/dev/null");
    }

    // The game's window, found by its caption; 0 if none shows within the wait.
    Window WaitForWindow(double seconds = 15) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            const std::string ids = X("xdotool search --name '^Corvessa Ver2\\.2$'");
            if (!ids.empty()) return std::stoul(ids);
            Sleep(0.1);
        }
        return 0;
    }

    // A key pressed long enough for a per-frame poll to see it.
    void PressKey(const std::string& key) {
        X("xdotool keydown " + key);
        Sleep(0.1);
        X("xdotool keyup " + key);
    }

    // What a window manager sends when the user closes the window.
    void AskToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = api_.InternAtom(x_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(api_.InternAtom(x_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        api_.SendEvent(x_, window, False, NoEventMask, &event);
        api_.Flush(x_);
    }

    // The number of times the window was drawn to during the wait: one per frame shown.
    int CountFrames(Window window, double seconds) {
        int eventBase = 0;
        int errorBase = 0;
        if (!api_.DamageQueryExtension(x_, &eventBase, &errorBase)) return -1;
        const XID damage = api_.DamageCreate(x_, window, DamageReportNonEmpty);
        api_.DamageSubtract(x_, damage, None, None);
        api_.Sync(x_, False);
        while (api_.Pending(x_) > 0) {  // what came before the count began
            XEvent event;
            api_.NextEvent(x_, &event);
        }
        int frames = 0;
        pollfd p{api_.ConnectionOf(x_), POLLIN, 0};
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            poll(&p, 1, 2);
            while (api_.Pending(x_) > 0) {
                XEvent event;
                api_.NextEvent(x_, &event);
                if (event.type == eventBase + DamageNotify) {
                    frames++;
                    api_.DamageSubtract(x_, damage, None, None);
                    api_.Flush(x_);
                }
            }
        }
        api_.DamageDestroy(x_, damage);
        api_.Sync(x_, False);
        return frames;
    }

    // Gives the focus to a window of our own, away from the game.
    void TakeFocus() {
        const Window root = api_.RootWindowOf(x_);
        const Window other = api_.CreateSimpleWindow(x_, root, 0, 0, 50, 50, 0, 0, 0);
        api_.MapWindow(x_, other);
        api_.Sync(x_, False);
        Sleep(0.2);
        api_.SetInputFocus(x_, other, RevertToParent, CurrentTime);
        api_.Sync(x_, False);
    }

    void GiveFocus(Window window) {
        api_.SetInputFocus(x_, window, RevertToParent, CurrentTime);
        api_.Sync(x_, False);
    }

    // A fingerprint of what a rectangle of the game's window shows now (the window stands
    // centred on the 1024 x 768 screen).
    std::string Look(int x, int y, int w, int h) {
        return X("sh -c 'import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) +
                 "+" + std::to_string(192 + x) + "+" + std::to_string(144 + y) +
                 " rgb:- | md5sum'");
    }

    // The fingerprints a rectangle shows over a while (a blinking text shows both ways).
    std::set<std::string> Looks(int x, int y, int w, int h, double seconds) {
        std::set<std::string> seen;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            seen.insert(Look(x, y, w, h));
            Sleep(0.03);
        }
        return seen;
    }

    std::string Log() const {
        std::ifstream in(work_ + "/AppLog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // CPU seconds the process has used so far.
    static double CpuSeconds(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; i++) {
            if (i == 14 || i == 15) ticks += std::stol(field);
        }
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    std::filesystem::path dir_;
    std::string work_;
    std::string lockDir_;
    std::string display_;
    pid_t xvfb_ = -1;
    std::vector<pid_t> games_;
    XApi api_;
    Display* x_ = nullptr;
};

}  // namespace programtest
