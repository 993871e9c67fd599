// The kit's own log, "AppLog.txt" in the working directory: start-up, failed loads and
// the sound device's state. Emptied at each start, then appended to and flushed per line
// so that it survives a crash.
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "kit/sdl/internal.h"

namespace sdlkit::detail {

namespace {

FILE* logFile = nullptr;
std::chrono::steady_clock::time_point logStart;

}  // namespace

void OpenLog(bool empty) {
    if (logFile != nullptr) return;
    // Appended to even by this copy: a second copy that is turned away adds its line.
    if (empty) {
        if (FILE* emptied = std::fopen("AppLog.txt", "w")) std::fclose(emptied);
    }
    logFile = std::fopen("AppLog.txt", "a");
    logStart = std::chrono::steady_clock::now();
}

void CloseLog() {
    if (logFile == nullptr) return;
    std::fclose(logFile);
    logFile = nullptr;
}

void Log(const char* format, ...) {
    if (logFile == nullptr) return;
    const auto elapsed = std::chrono::steady_clock::now() - logStart;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    std::fprintf(logFile, "%4lld.%03lld  ", ms / 1000, ms % 1000);
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

}  // namespace sdlkit::detail
