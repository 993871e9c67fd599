// Scratch folders for the tests, in the temporary folder ($TMPDIR, else /tmp), removed with
// all they hold however the test ends: a failed assertion returns through the destructors,
// and a folder kept for a whole test process goes as the process ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace scratch {

// The whole of a file as bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The folder is removed as the test process ends (for folders that outlive a test).
inline void RemoveAtExit(const std::filesystem::path& folder) {
    struct Folders {
        std::mutex lock;
        std::vector<std::filesystem::path> paths;
        ~Folders() {
            for (const std::filesystem::path& p : paths) {
                std::error_code ignored;
                std::filesystem::remove_all(p, ignored);
            }
        }
    };
    static Folders folders;
    std::lock_guard<std::mutex> hold(folders.lock);
    for (const std::filesystem::path& p : folders.paths) {
        if (p == folder) return;
    }
    folders.paths.push_back(folder);
}

// A fresh, empty folder "corvessa-TAG-XXXXXX", removed when this goes out of scope.
class Dir {
  public:
    explicit Dir(const std::string& tag) {
        std::string pattern = ::testing::TempDir() + "corvessa-" + tag + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Dir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The working directory is `folder` while this lives: the SDL kit writes its log,
// "AppLog.txt", in the working directory.
class WorkIn {
  public:
    explicit WorkIn(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkIn() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkIn(const WorkIn&) = delete;
    WorkIn& operator=(const WorkIn&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace scratch
