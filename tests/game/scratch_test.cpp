// The tests' scratch folders go however a test ends: a failed assertion, or the end of the
// test process for the asset folders that the game's tests keep for all their tests.
#include "tests/scratch.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string made;  // the folder the failing test made (the statement sees no locals)

void FailWithAFolder() {
    const scratch::Dir folder("scratch-test");
    made = folder.path();
    std::ofstream(made + "/left.txt") << "behind?";
    ASSERT_TRUE(false) << "failing on purpose";
}

TEST(Scratch, AFolderGoesWhenItsTestFails) {
    EXPECT_FATAL_FAILURE(FailWithAFolder(), "failing on purpose");
    ASSERT_FALSE(made.empty());
    EXPECT_FALSE(fs::exists(made)) << made;
}

TEST(Scratch, AFolderKeptForTheProcessGoesAsItEnds) {
    const scratch::Dir outer("scratch-test");
    const std::string kept = outer.path() + "/kept";
    fs::create_directories(kept + "/data");
    std::ofstream(kept + "/data/file") << "x";
    EXPECT_EXIT(
        {
            scratch::RemoveAtExit(kept);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(kept)) << kept;
}

}  // namespace
