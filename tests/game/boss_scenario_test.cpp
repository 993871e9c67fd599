// The boss stage played through the game's own screen handlers, one pass of the main loop
// at a time: the descent, READY/GO, the fight, continues, the death sequence and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boss_fixture.h"
#include "game/game.h"
#include "kit/record/record_kit.h"
#include "screens_util.h"

namespace {

using namespace game;
using replay::Json;

constexpr const char* FinalBlastSound = "data/se/bom_last.wav";
constexpr const char* EndingMusic = "data/bgm/end.mp3";

class BossScenario : public bossfixture::BossStage {
  protected:
    void SetUp() override {
        BossStage::SetUp();
        InitTitle();
        // Armor enough to outlast the bullets wherever the test does not lose the ship.
        maxArmor = 14;
        armor = 14;
        // Stage 29 cleared: the fade-out's last frame advances to the boss stage.
        stage = 30;
        AdvanceStage();
        screenState = ScreenNextStage;
        replay::TakeCalls();
    }

    // One pass with the named keys held; what it played and drew.
    struct PassResult {
        int8_t stateBefore;
        std::vector<Json> calls;
        std::vector<std::string> sounds;
    };
    PassResult Pass(std::vector<std::string> keys = {}) {
        uint32_t held = 0;
        for (const std::string& k : keys) held |= keyscript::KeyBit(k);
        recordkit::kit.held = held;
        ReadInput();
        PassResult r{screenState, {}, {}};
        r.calls = screens::DirectPass();
        r.sounds = direct::SoundsPlayed(r.calls);
        return r;
    }

    // Passes until the fight's first play frame is due (READY/GO over).
    void RunToFight() {
        for (int pass = 0; pass < 2000; pass++) {
            if (screenState == ScreenPlay && bossPhase == BossFighting) return;
            Pass();
        }
        FAIL() << "no fight";
    }

    static std::vector<Json> BossBlits(const std::vector<Json>& calls) {
        return screens::BlitsOf(calls, "data/boss3.png");
    }
    static int ActiveBullets() {
        int n = 0;
        for (const Projectile& b : enemyBullets) n += b.active != 0 ? 1 : 0;
        return n;
    }
    static int ActiveShots() {
        int n = 0;
        for (const Projectile& s : playerShots) n += s.active != 0 ? 1 : 0;
        return n;
    }
    static void ExpectBossBack(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(bossPhase, BossFighting);
        EXPECT_EQ(boss.alive, 1);
        EXPECT_EQ(boss.x, 145);
        EXPECT_EQ(boss.y, 30);
        EXPECT_EQ(boss.dirOrBlast, 1);
        EXPECT_EQ(bossCounter, 1);
        EXPECT_EQ(enemiesLeft, 1);
        for (int i = 0; i < 7; i++) {
            EXPECT_EQ(invaders[i].alive, 1);
            EXPECT_EQ(invaders[i].x, 145 + bossfixture::mountPlaces[i].x);
            EXPECT_EQ(invaders[i].y, 30 + bossfixture::mountPlaces[i].y);
            EXPECT_EQ(invaders[i].fireWait, FireTable[invaders[i].type].interval);
            EXPECT_EQ(invaders[i].burstLeft, FireTable[invaders[i].type].burst);
        }
        EXPECT_EQ(screenState, ScreenReady);
        EXPECT_EQ(stateTimer, 100);
        EXPECT_EQ(ActiveBullets(), 0);
        EXPECT_EQ(ActiveShots(), 0);
        EXPECT_EQ(playerX, 240.0);
    }

    // A shot already on its way reaches the boss in this pass.
    PassResult ShotLands() {
        playerShots[0] = Projectile{boss.x + 100, boss.y + 100, 0, 5, 1, 0, ShotNormal};
        return Pass();
    }
};

struct DescentCase {
    const char* name;
    uint8_t hercule;
    int lastFrame;
};
void PrintTo(const DescentCase& c, std::ostream* os) {
    *os << c.name;
}

class BossDescentScenario : public BossScenario, public testing::WithParamInterface<DescentCase> {};

TEST_P(BossDescentScenario, ComesDownThenReadyWithTheShipAndShotsReset) {
    herculeMode = GetParam().hercule;
    Pass();  // the stage set-up's black frame
    EXPECT_EQ(screenState, ScreenReady);
    PassResult ready = Pass();  // straight on to play, without READY
    for (const Json& t : screens::Texts(ready.calls)) EXPECT_NE(t[0], 190) << t;
    EXPECT_EQ(screenState, ScreenPlay);

    int frame = 0;
    std::vector<Json> drawn;
    while (screenState == ScreenPlay) {
        frame++;
        ASSERT_LE(frame, GetParam().lastFrame);
        // The ship roams and fires while the boss comes down.
        PassResult p = Pass(frame % 200 < 100 ? std::vector<std::string>{"z", "left"}
                                              : std::vector<std::string>{"z", "right"});
        drawn = BossBlits(p.calls);
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0]["args"], Json({145, boss.y, "data/boss3.png#0", 0}));
        if (frame < 200) {
            ASSERT_EQ(boss.y, -160) << "frame " << frame;
        } else if (frame == 200) {
            EXPECT_EQ(boss.y, GetParam().hercule ? -157 : -159);
        }
        if (frame < GetParam().lastFrame) {
            ASSERT_EQ(bossPhase, BossDescending);
            ASSERT_EQ(boss.y, frame < 200 ? -160
                                          : 29 - (GetParam().lastFrame - 1 - frame) /
                                                     (GetParam().hercule ? 1 : 6) *
                                                     (GetParam().hercule ? 3 : 1))
                << "frame " << frame;
        }
    }
    EXPECT_EQ(frame, GetParam().lastFrame);
    EXPECT_EQ(bossHp, 20000) << "the shots passed the descending boss";
    EXPECT_EQ(drawn[0]["args"], Json({145, 30, "data/boss3.png#0", 0})) << "shown at 30";
    ExpectBossBack("end of the descent");
    EXPECT_EQ(playerY, 430.0);

    // READY/GO for 100 frames over the boss at rest, then the fight's first step.
    int readyFrames = 0;
    while (screenState == ScreenReady) {
        PassResult p = Pass();
        readyFrames++;
        int countDown = 0;
        for (const Json& t : screens::Texts(p.calls)) countDown += t[0] == 190 && t[1] == 160;
        EXPECT_EQ(countDown, 1);
        EXPECT_EQ(boss.x, 145);
    }
    EXPECT_EQ(readyFrames, 100);
    Pass();
    EXPECT_EQ(boss.x, GetParam().hercule ? 148 : 146);
}

INSTANTIATE_TEST_SUITE_P(Modes, BossDescentScenario,
                         testing::Values(DescentCase{"Normal", 0, 1334},
                                         DescentCase{"Hercule", 1, 263}),
                         [](const testing::TestParamInfo<DescentCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(BossScenario, MountsFireFromTheFightsSecondFrame) {
    RunToFight();
    Pass();
    EXPECT_EQ(ActiveBullets(), 0);
    Pass();
    EXPECT_EQ(ActiveBullets(), 3) << "the two fast mounts and the aimed one";
    for (int frame = 3; frame <= 11; frame++) Pass();
    int drifting = 0;  // the aimed bullets drift too, but with a step of 3 or more
    for (const Projectile& b : enemyBullets) {
        if (b.active != 0 && (b.pattern == 1 || b.pattern == 2) && b.dx == 1) drifting++;
    }
    EXPECT_EQ(drifting, 2) << "both wing mounts in frame 11";
}

TEST_F(BossScenario, ContinueDuringTheFightBringsTheBossBackWithItsHitPoints) {
    RunToFight();
    bossBob = 1;
    ShotLands();
    ASSERT_EQ(bossHp, 20000 - 55);

    // Standing still, the ship is worn down by the bullets until a continue is used.
    int pass = 0;
    int32_t bob = bossBob;
    while (continues == 3) {
        ASSERT_LT(++pass, 20000) << "the ship was never lost";
        bob = bossBob;
        Pass();
    }
    EXPECT_EQ(continues, 2);
    ExpectBossBack("after the continue");
    EXPECT_EQ(bossHp, 20000 - 55);
    EXPECT_EQ(armor, maxArmor);
    EXPECT_EQ(bossBob, bob);

    RunToFight();
    Pass();
    EXPECT_EQ(boss.x, 146);
    EXPECT_EQ(boss.y, bob == 1 ? 28 : 32) << "the bob goes on as it was";
}

// From the killing shot to the ending: the puffs, the final explosion, the bonus, the
// ending's music once, and the stage's end; a pause stops the count.
TEST_F(BossScenario, DeathSequenceThenTheEnding) {
    RunToFight();
    for (int pass = 0; pass < 5; pass++) Pass();
    bossHp = 1;
    // A bullet about to land on the ship in the frame of the death.
    enemyBullets[150] = Projectile{static_cast<int32_t>(playerX) + 10, 420, 1, 4, 1, 0, 0};
    const int32_t armorAtDeath = armor;
    ShotLands();
    ASSERT_EQ(bossPhase, BossDying);
    EXPECT_EQ(ActiveBullets(), 0);
    EXPECT_EQ(armor, armorAtDeath) << "the bullets vanish before the ship is tested";
    const int32_t x = boss.x, y = boss.y;

    int frame = 0;  // running play frames since the death
    int puffs = 0;
    int finalBlastFrame = 0;
    int pausedPasses = 0;
    uint32_t scoreBefore = 0;
    int32_t armorBefore = 0, continuesBefore = 0;
    std::vector<int> stretched;  // frames that draw the final explosion
    int endingLoads = 0, endFrame = 0;
    while (screenState == ScreenPlay) {
        // A pause of 40 passes after the tenth puff.
        const bool pressPause = (puffs == 10 && pausedPasses == 0 && running != 0) ||
                                (running == 0 && pausedPasses == 39);
        const bool wasRunning = running != 0;
        if (enemiesLeft != 0) {
            scoreBefore = score;
            armorBefore = armor;
            continuesBefore = continues;
        }
        PassResult p =
            Pass(pressPause ? std::vector<std::string>{"a"} : std::vector<std::string>{});
        if (!wasRunning) {
            pausedPasses++;
            ASSERT_TRUE(p.sounds.empty()) << "paused";
            continue;
        }
        frame++;
        ASSERT_LE(frame, 600);
        for (const std::string& s : p.sounds) {
            if (s == direct::Blast) {
                ASSERT_EQ(frame, 20 + 3 * puffs) << "puff " << puffs;
                puffs++;
            } else if (s == FinalBlastSound) {
                finalBlastFrame = frame;
            }
        }
        if (!fixture::Only(p.calls, "BlitGraphStretched").empty()) stretched.push_back(frame);
        for (const Json& c : fixture::Only(p.calls, "LoadSoundFile")) {
            if (c["args"][0] == EndingMusic) {
                endingLoads++;
                endFrame = frame;
            }
        }
        EXPECT_EQ(ActiveBullets(), 0);
        EXPECT_EQ(boss.x, x);
        EXPECT_EQ(boss.y, y);
    }
    EXPECT_EQ(pausedPasses, 40);
    EXPECT_EQ(puffs, 165);
    EXPECT_EQ(finalBlastFrame, 512);
    EXPECT_EQ(stretched, (std::vector<int>{512, 513, 514, 515, 516, 517, 518}));
    EXPECT_EQ(endFrame, 520) << "the ninth frame of the final explosion";
    EXPECT_EQ(endingLoads, 1);
    EXPECT_EQ(frame, 521) << "the next play frame ends the stage";
    EXPECT_EQ(screenState, ScreenStageEndFadeOut);
    // As armor and continues stood; the bonus itself may then grant an extend.
    EXPECT_EQ(score - scoreBefore,
              static_cast<uint32_t>(10 * armorBefore + 100 * continuesBefore + 10000));

    // Through the fades and the ending image to the credits, the music left playing.
    for (int pass = 0; pass < 500 && screenState != ScreenCredits; pass++) {
        PassResult p = Pass();
        EXPECT_TRUE(fixture::Only(p.calls, "LoadSoundFile").empty());
        EXPECT_TRUE(fixture::Only(p.calls, "StopSoundHandle").empty());
    }
    EXPECT_EQ(screenState, ScreenCredits);
    EXPECT_EQ(stage, 31);
}

// A continue that meets the death sequence (the ship already exploding when the boss
// falls) takes up the fight again with the boss's one hit point given back; the boss is
// beaten once more and the stage ends.
TEST_F(BossScenario, ContinueDuringTheDeathSequenceResumesTheFight) {
    RunToFight();
    playerX = 240.0;
    armor = 1;
    for (Projectile& b : enemyBullets) b.active = 0;
    enemyBullets[0] = Projectile{250, 420, 1, 4, 1, 0, 0};  // lands on the ship
    Pass();
    ASSERT_EQ(armor, 0);
    ASSERT_EQ(playerBlast, 1) << "exploding, drawn once";

    // The next frame a shot already on its way finishes the boss.
    bossHp = 1;
    ShotLands();
    ASSERT_EQ(bossPhase, BossDying);
    ASSERT_EQ(bossHp, 0);

    int pass = 0;
    while (bossPhase == BossDying) {
        ASSERT_LT(++pass, 9) << "the continue comes within 8 frames";
        PassResult p = Pass();
        EXPECT_TRUE(p.sounds.empty()) << "no puff before the continue";
    }
    EXPECT_EQ(continues, 2);
    EXPECT_EQ(bossHp, 1);
    ExpectBossBack("after the continue");
    for (const Invader& e : invaders) EXPECT_EQ(e.anim, 10);

    // READY/GO, then the fight as before: the boss moves and its mounts fire again.
    RunToFight();
    Pass();
    Pass();
    EXPECT_EQ(boss.x, 147);
    EXPECT_EQ(ActiveBullets(), 3);

    ShotLands();
    EXPECT_EQ(bossPhase, BossDying);
    EXPECT_EQ(bossHp, 0);
    int endingLoads = 0;
    for (int frame = 1; frame <= 600 && screenState == ScreenPlay; frame++) {
        PassResult p = Pass();
        for (const Json& c : fixture::Only(p.calls, "LoadSoundFile")) {
            endingLoads += c["args"][0] == EndingMusic ? 1 : 0;
        }
    }
    EXPECT_EQ(endingLoads, 1);
    EXPECT_EQ(enemiesLeft, 0);
    EXPECT_EQ(screenState, ScreenStageEndFadeOut);
}

}  // namespace
