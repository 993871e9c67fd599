// The kit's own log, "AppLog.txt" in the working directory: start-up, failed loads and
// the sound device's state. Emptied at each start, then appended to and flushed per line
// so that it survives a crash. Only a regular file of that name is written (a FIFO there
// would block the game before its window). The program echoes each line to standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    logStart = std::chrono::steady_clock::now();
    // Appended to even by this copy: a second copy that is turned away adds its line.
    const int fd =
        open("AppLog.txt",
             O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (empty && ftruncate(fd, 0) != 0)) {
        close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    logFile = fdopen(fd, "a");
    if (logFile == nullptr) close(fd);
}

void CloseLog() {
    if (logFile == nullptr) return;
    std::fclose(logFile);
    logFile = nullptr;
}

void Log(const char* format, ...) {
    const bool echo = CurrentOptions().echoLog;
    if (logFile == nullptr && !echo) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (echo) std::fprintf(stderr, "corvessa: %s\n", line);
    if (logFile == nullptr) return;
    const auto elapsed = std::chrono::steady_clock::now() - logStart;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    std::fprintf(logFile, "%4lld.%03lld  %s\n", ms / 1000, ms % 1000, line);
    std::fflush(logFile);
}

}  // namespace sdlkit::detail
