/*
 * Recomputes the generator's formula beside 1000 draws, which must be the process's first.
 */
#include <gtest/gtest.h>

#include "game/state.h"

TEST(Rand, FirstValuesFollowTheFormula) {
    uint32_t s = 1;
    for (int i = 0; i < 1000; i++) {
        s = s * 214013u + 2531011u;
        EXPECT_EQ(game::rand(), static_cast<int>((s >> 16) & 0x7FFF));
    }
}
