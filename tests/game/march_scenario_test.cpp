// The first play frames of a game, run from launch through the replay engine: the
// formation's pace and the first volley of stage 1, rand draws included.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/fixture.h"
#include "tests/game/march_fixture.h"
#include "tools/replay/replay.h"

namespace {

using replay::Json;

class FirstStage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Any key at the first title frame starts play; no key after it.
        result = replay::Run({.frames = 340,
                              .input = "4 other\n5\n",
                              .state = "1-340",
                              .root = fixture::AssetRoot("march-scenario")});
        for (int pass = 1; pass <= 340; pass++) {
            const Json s = replay::State(result, pass);
            // The pass that ends READY/GO leaves the state at play; the next one plays.
            if (!s.is_null() && s["screenState"] == 4) {
                firstPlay = pass + 1;
                break;
            }
        }
    }

    // The state after the n-th play frame (1 = the first).
    static Json AfterPlayFrame(int n) { return replay::State(result, firstPlay + n - 1); }

    static replay::Result result;
    static int firstPlay;
};

replay::Result FirstStage::result;
int FirstStage::firstPlay = 0;

TEST_F(FirstStage, FormationStepsEveryFiftySixthPlayFrame) {
    ASSERT_GT(firstPlay, 0) << "play never began";
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(AfterPlayFrame(1)["frameCounter"], 2);  // 1 in the frame, counted after it
    EXPECT_EQ(AfterPlayFrame(55)["invaders"][10]["x"], 405);
    EXPECT_EQ(AfterPlayFrame(56)["invaders"][10]["x"], 412);
    EXPECT_EQ(AfterPlayFrame(56)["invaders"][0]["x"], 82);
    EXPECT_EQ(AfterPlayFrame(111)["invaders"][10]["x"], 412);
    EXPECT_EQ(AfterPlayFrame(112)["invaders"][10]["x"], 419);
}

TEST_F(FirstStage, BottomRowFiresOnItsSecondFrameIntoTwoSlots) {
    ASSERT_GT(firstPlay, 0) << "play never began";
    // No draw is made before play: the volley takes the generator's first values.
    RefRand ref{1};
    const Json first = AfterPlayFrame(1);
    EXPECT_EQ(first["randState"], 1);
    EXPECT_EQ(first["enemyBullets"][0]["active"], 0);
    for (int i = 44; i < 55; i++) EXPECT_EQ(first["invaders"][i]["fireWait"], 0) << i;

    const Json second = AfterPlayFrame(2);
    const int dx0 = ref.Next() % 3;
    ref.Next();
    const int dx1 = ref.Next() % 3;
    ref.Next();
    EXPECT_EQ(second["randState"], ref.state);
    // Fired at y 234 and moved 4 in the same frame.
    EXPECT_EQ(second["enemyBullets"][0]["x"], 90);
    EXPECT_EQ(second["enemyBullets"][0]["y"], 238);
    EXPECT_EQ(second["enemyBullets"][0]["dx"], dx0);
    EXPECT_EQ(second["enemyBullets"][0]["pattern"], 0);
    EXPECT_EQ(second["enemyBullets"][1]["x"], 123);
    EXPECT_EQ(second["enemyBullets"][1]["dx"], dx1);
    EXPECT_EQ(second["enemyBullets"][2]["active"], 0);
    for (int i = 44; i < 55; i++) EXPECT_EQ(second["invaders"][i]["burstLeft"], 0) << i;

    const Json third = AfterPlayFrame(3);
    for (int i = 44; i < 55; i++) {
        EXPECT_EQ(third["invaders"][i]["fireWait"], ref.Next() % 20) << i;
    }
    EXPECT_EQ(third["randState"], ref.state);
    EXPECT_EQ(third["enemyBullets"][0]["y"], 242);
}

}  // namespace
