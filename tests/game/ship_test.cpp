// The ship: its movement, the fire keys and cooldown, and the flight of each shot type.
#include "tests/game/march_fixture.h"

namespace {

using game::playerShots;

class ShipTest : public MarchTest {
  protected:
    // The ship's share of a play frame, in the play frame's order.
    static void ShipFrame() {
        game::CycleEquip();
        game::FirePlayerShot();
        game::MovePlayerShots();
    }
};

struct DirectionCase {
    int32_t keys;
    double expectedX;  // from 240.0 at speed 3
};

TEST_F(ShipTest, DirectionByKeyCombination) {
    const DirectionCase cases[] = {
        {0x00, 240.0},  // none
        {0x01, 237.0},  // Left
        {0x02, 243.0},  // Right
        {0x03, 240.0},  // Left and Right cancel
        {0x04, 240.0},  // X
        {0x05, 237.0},  // X does not hinder Left
        {0x06, 243.0},  // nor Right
        {0x07, 240.0},  // X, Left, Right
        {0x08, 240.0},  // A
        {0x09, 240.0},  // A holds the ship with Left
        {0x0A, 240.0},  // and with Right
        {0x0B, 240.0},  //
        {0x0C, 240.0},  //
        {0x0D, 240.0},  // A, X, Left
        {0x0E, 240.0},  // A, X, Right
        {0x0F, 240.0},  //
        {0x21, 237.0},  // Z does not enter the index
        {0x32, 243.0},  // nor Insert
        {0x41, 237.0},  // nor Home
        {0x69, 240.0},  // Home, Z, A, Left: A still holds it
    };
    for (const DirectionCase& c : cases) {
        game::playerX = 240.0;
        game::heldKeys = c.keys;
        game::MovePlayer();
        EXPECT_EQ(game::playerX, c.expectedX) << "keys " << c.keys;
    }
}

TEST_F(ShipTest, ClampedToThePlayField) {
    struct Case {
        double from;
        int32_t keys;
        double to;
    };
    const Case cases[] = {
        {40.0, game::KeyLeft, 35.0},     // 24 clamped
        {440.0, game::KeyRight, 448.0},  // 456 clamped
        {51.0, game::KeyLeft, 35.0},     // exactly on the limit
        {432.0, game::KeyRight, 448.0},  //
        {52.0, game::KeyLeft, 36.0},     // one short of it
        {35.0, 0, 35.0},                 // at rest on the limit
    };
    game::speedLevel = 16;
    for (const Case& c : cases) {
        game::playerX = c.from;
        game::heldKeys = c.keys;
        game::MovePlayer();
        EXPECT_EQ(game::playerX, c.to) << "from " << c.from;
    }
}

TEST_F(ShipTest, FireKeyCombinations) {
    struct Case {
        int32_t keys;
        bool fires;
        const char* what;
    };
    const Case cases[] = {
        {0x20, true, "Z"},
        {0x28, true, "Z A"},
        {0x24, true, "Z X"},
        {0x2C, true, "Z A X"},
        {0x29, true, "Z A Left"},
        {0x2A, true, "Z A Right"},
        {0x23, true, "Z Left Right"},
        {0x27, true, "Z X Left Right"},
        {0x2B, true, "Z A Left Right"},
        {0x2D, false, "Z A X Left"},
        {0x2E, false, "Z A X Right"},
        {0x2F, false, "Z A X Left Right"},
        {0x30, false, "Z Insert"},
        {0x60, false, "Z Home"},
        {0x01, false, "Left"},
        {0x02, false, "Right"},
        {0x04, false, "X"},
        {0x08, false, "A"},
        {0x00, false, "nothing"},
    };
    for (const Case& c : cases) {
        game::playerShots[0].active = 0;
        game::fireCooldown = 0;
        game::heldKeys = c.keys;
        game::FirePlayerShot();
        EXPECT_EQ(playerShots[0].active, c.fires ? 1 : 0) << c.what;
        EXPECT_EQ(CallsOf("PlaySoundHandle").size(), c.fires ? 1u : 0u) << c.what;
    }
}

TEST_F(ShipTest, ShotLeavesFromTheShipAndRises) {
    game::playerX = 301.0;
    game::heldKeys = game::KeyZ;
    game::randState = 12345;
    RefRand ref{12345};
    const int dx = ref.Next() % 5;

    ShipFrame();

    const game::Projectile& shot = playerShots[0];
    EXPECT_EQ(shot.active, 1);
    EXPECT_EQ(shot.x, 315);  // ship + 14
    EXPECT_EQ(shot.y, 409);  // 414 after firing, moved 5 in the same frame
    EXPECT_EQ(shot.speed, 5);
    EXPECT_EQ(shot.dx, dx);
    EXPECT_EQ(shot.pattern, game::ShotNormal);
    EXPECT_EQ(game::fireCooldown, 49);
    EXPECT_EQ(game::randState, ref.state);  // one draw, for dx

    const std::vector<replay::Json> sounds = CallsOf("PlaySoundHandle");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["args"], replay::Json::parse(R"(["data/se/tama1.wav",1,1])"));
}

TEST_F(ShipTest, OneSlotFreesWhenTheShotLeavesTheTop) {
    // 414 - 5n falls below -16 in the 87th frame (-21); at the 86th it is -16 and stays.
    game::heldKeys = game::KeyZ;
    std::vector<int> fired;
    for (int frame = 1; frame <= 100; frame++) {
        ShipFrame();
        // A shot fired this frame stands at 409 after its first move.
        if (playerShots[0].active == 1 && playerShots[0].y == 409) fired.push_back(frame);
        if (frame == 86) {
            EXPECT_EQ(playerShots[0].y, -16);
            EXPECT_EQ(playerShots[0].active, 1);
        }
        if (frame == 87) {
            EXPECT_EQ(playerShots[0].active, 0);
        }
    }
    // The cooldown ran out long before: the next shot leaves in the frame after the freeing.
    EXPECT_EQ(fired, (std::vector<int>{1, 88}));
}

TEST_F(ShipTest, CooldownPacesTheShots) {
    struct Case {
        int32_t chargeWait;
        std::vector<int> frames;  // frames of the first 120 that fire
    };
    std::vector<int> everyFrame;
    for (int f = 1; f <= 120; f++) everyFrame.push_back(f);
    const Case cases[] = {
        {0, everyFrame},
        {1, everyFrame},
        {49, {1, 50, 99}},
    };
    for (const Case& c : cases) {
        SetUp();
        game::chargeWait = c.chargeWait;
        game::rapidLevel = 50;
        game::speedLevel = 0;
        game::heldKeys = game::KeyZ;
        std::vector<int> fired;
        for (int frame = 1; frame <= 120; frame++) {
            // Free every slot so that only the cooldown decides.
            for (game::Projectile& p : playerShots) p.active = 0;
            game::FirePlayerShot();
            if (playerShots[0].active == 1) fired.push_back(frame);
        }
        EXPECT_EQ(fired, c.frames) << "chargeWait " << c.chargeWait;
    }
}

TEST_F(ShipTest, CooldownCountsDownWithoutKeys) {
    game::fireCooldown = 10;
    game::heldKeys = 0;
    for (int i = 0; i < 4; i++) game::FirePlayerShot();
    EXPECT_EQ(game::fireCooldown, 6);
}

TEST_F(ShipTest, NoFreeSlotKeepsTheShotWaiting) {
    game::rapidLevel = 2;
    playerShots[0].active = 1;
    playerShots[1].active = 1;
    playerShots[2].active = 0;  // beyond RAPID Lv: never used
    game::heldKeys = game::KeyZ;
    game::randState = 77;
    game::FirePlayerShot();
    EXPECT_EQ(playerShots[2].active, 0);
    EXPECT_EQ(game::fireCooldown, 0);
    EXPECT_EQ(game::randState, 77u);
    EXPECT_TRUE(CallsOf("PlaySoundHandle").empty());
}

TEST_F(ShipTest, CycleEquipOnAFreshPressOfX) {
    struct Case {
        int32_t weaponLevel;
        int32_t equipBefore;
        int32_t pressed;
        int32_t equipAfter;
    };
    const Case cases[] = {
        {6, 0, game::KeyX, 1},  //
        {6, 5, game::KeyX, 6},  //
        {6, 6, game::KeyX, 0},  // wraps after the highest unlocked
        {2, 2, game::KeyX, 0},  //
        {0, 0, game::KeyX, 0},  // nothing unlocked: stays NORMAL
        {2, 5, game::KeyX, 0},  // above the unlocked level (edit screen): back to 0
        {6, 3, 0, 3},           // held but not newly pressed
        {6, 3, game::KeyZ | game::KeyLeft, 3},
    };
    for (const Case& c : cases) {
        game::weaponLevel = c.weaponLevel;
        game::equip = c.equipBefore;
        game::pressedKeys = c.pressed;
        game::heldKeys = game::KeyX;
        game::CycleEquip();
        EXPECT_EQ(game::equip, c.equipAfter)
            << "level " << c.weaponLevel << " from " << c.equipBefore;
    }
}

TEST_F(ShipTest, FreshPressOfXAppliesToTheShotOfThatFrame) {
    game::weaponLevel = 6;
    game::equip = 3;
    game::heldKeys = game::KeyZ | game::KeyX;
    game::pressedKeys = game::KeyX;
    ShipFrame();
    EXPECT_EQ(playerShots[0].pattern, game::ShotIxion);
}

// One move of a shot already in flight.
struct FlightCase {
    const char* what;
    int32_t pattern, x, y, dx, speed;
    int32_t toPattern, toX, toY, toDx, toSpeed;
};

TEST_F(ShipTest, EachShotTypeMovesByItsRule) {
    using namespace game;
    const FlightCase cases[] = {
        {"normal", ShotNormal, 254, 414, 3, 5, ShotNormal, 254, 409, 3, 5},
        {"bound1", ShotBound1, 254, 414, 3, 5, ShotBound1, 257, 409, 3, 5},
        {"bound1 short of 475", ShotBound1, 472, 300, 2, 5, ShotBound1, 474, 295, 2, 5},
        {"bound1 turns on 475", ShotBound1, 473, 300, 2, 5, ShotBound2, 475, 295, 2, 5},
        {"bound1 past 475", ShotBound1, 474, 300, 4, 5, ShotBound2, 478, 295, 4, 5},
        {"bound1 dx 0", ShotBound1, 254, 300, 0, 5, ShotBound1, 254, 295, 0, 5},
        {"bound2", ShotBound2, 254, 414, 3, 5, ShotBound2, 251, 409, 3, 5},
        {"bound2 short of 35", ShotBound2, 38, 300, 2, 5, ShotBound2, 36, 295, 2, 5},
        {"bound2 turns on 35", ShotBound2, 37, 300, 2, 5, ShotBound1, 35, 295, 2, 5},
        {"bound2 past 35", ShotBound2, 36, 300, 4, 5, ShotBound1, 32, 295, 4, 5},
        {"stupid dx 4", ShotStupid, 254, 414, 4, 5, ShotStupid, 254, 413, 4, 5},
        {"stupid dx 0", ShotStupid, 254, 414, 0, 5, ShotStupid, 254, 409, 0, 5},
        {"ixion", ShotIxion, 254, 414, 2, 5, ShotIxion, 254, 404, 2, 10},
    };
    for (const FlightCase& c : cases) {
        Projectile& s = playerShots[0];
        s = Projectile{c.x, c.y, c.dx, c.speed, 1, 0, c.pattern};
        randState = 5;
        MovePlayerShots();
        EXPECT_EQ(s.pattern, c.toPattern) << c.what;
        EXPECT_EQ(s.x, c.toX) << c.what;
        EXPECT_EQ(s.y, c.toY) << c.what;
        EXPECT_EQ(s.dx, c.toDx) << c.what;
        EXPECT_EQ(s.speed, c.toSpeed) << c.what;
        EXPECT_EQ(randState, 5u) << c.what << ": no draw";
    }
}

TEST_F(ShipTest, TrapShotsBecomeBoundShotsInTheirFirstMove) {
    struct Case {
        int32_t pattern;
        int32_t dx, speed, y;  // after the first move, from y 414
    };
    const Case cases[] = {
        {game::ShotTrap1, 10, 5, 409},
        {game::ShotTrap2, 20, 1, 413},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            playerShots[0] = game::Projectile{300, 414, 3, 5, 1, 0, c.pattern};
            game::randState = seed;
            RefRand ref{seed};
            const int32_t expectPattern = 1 + ref.Next() % 2;
            game::MovePlayerShots();
            EXPECT_EQ(playerShots[0].pattern, expectPattern);
            EXPECT_EQ(playerShots[0].x, 300) << "no sideways move in the first frame";
            EXPECT_EQ(playerShots[0].y, c.y);
            EXPECT_EQ(playerShots[0].dx, c.dx);
            EXPECT_EQ(playerShots[0].speed, c.speed);
            EXPECT_EQ(game::randState, ref.state);
        }
    }
}

// A seed whose draws after the first give the wanted parities, so that the order of the
// draws decides the outcome.
uint32_t SeedFor(int secondParity, int thirdParity) {
    for (uint32_t seed = 1;; seed++) {
        RefRand r{seed};
        r.Next();
        const int second = r.Next() % 2;
        const int third = r.Next() % 2;
        if (second == secondParity && third == thirdParity) return seed;
    }
}

TEST_F(ShipTest, TrapShotDrawComesAfterTheDrawForDx) {
    // Slot 0 fires a TRAP 1 this frame; slot 1 holds a TRAP 2 that has not moved yet.
    // The draws go: slot 0's dx, slot 0's new pattern, slot 1's new pattern.
    for (const auto& parities : {std::pair{0, 1}, std::pair{1, 0}}) {
        SetUp();
        const uint32_t seed = SeedFor(parities.first, parities.second);
        game::rapidLevel = 2;
        game::equip = game::ShotTrap1;
        game::weaponLevel = 6;
        playerShots[1] = game::Projectile{100, 200, 0, 5, 1, 0, game::ShotTrap2};
        game::heldKeys = game::KeyZ;
        game::randState = seed;
        RefRand ref{seed};
        ref.Next();  // slot 0's dx, then rewritten by the trap rule
        const int first = 1 + ref.Next() % 2;
        const int second = 1 + ref.Next() % 2;

        ShipFrame();

        EXPECT_EQ(playerShots[0].dx, 10);  // rewritten by the trap rule
        EXPECT_EQ(playerShots[0].pattern, first);
        EXPECT_EQ(playerShots[1].pattern, second);
        EXPECT_EQ(game::randState, ref.state);
    }
}

TEST_F(ShipTest, TrapTwoFromTheRightLimitTurnsInItsSecondFrame) {
    // Fired with the ship at 448: x 462. First frame: no sideways move. As BOUND1 it
    // reaches 482 in the second frame and turns; as BOUND2 it goes to 442.
    for (const int wanted : {game::ShotBound1, game::ShotBound2}) {
        SetUp();
        uint32_t seed = 1;
        for (;; seed++) {
            RefRand r{seed};
            r.Next();
            if (1 + r.Next() % 2 == wanted) break;
        }
        game::playerX = 448.0;
        game::equip = game::ShotTrap2;
        game::weaponLevel = 6;
        game::heldKeys = game::KeyZ;
        game::randState = seed;

        ShipFrame();
        EXPECT_EQ(playerShots[0].x, 462);
        EXPECT_EQ(playerShots[0].y, 413);
        EXPECT_EQ(playerShots[0].pattern, wanted);

        game::heldKeys = 0;
        ShipFrame();
        if (wanted == game::ShotBound1) {
            EXPECT_EQ(playerShots[0].x, 482);
            EXPECT_EQ(playerShots[0].pattern, game::ShotBound2);
            ShipFrame();
            EXPECT_EQ(playerShots[0].x, 462);
        } else {
            EXPECT_EQ(playerShots[0].x, 442);
            EXPECT_EQ(playerShots[0].pattern, game::ShotBound2);
        }
        EXPECT_EQ(playerShots[0].y, 413 - (wanted == game::ShotBound1 ? 2 : 1));
    }
}

TEST_F(ShipTest, OnlyTheSlotsOfRapidLevelMove) {
    game::rapidLevel = 3;
    for (int i = 0; i < 5; i++) playerShots[i] = game::Projectile{100, 300, 0, 5, 1, 0, 0};
    game::MovePlayerShots();
    EXPECT_EQ(playerShots[2].y, 295);
    EXPECT_EQ(playerShots[3].y, 300);
    EXPECT_EQ(playerShots[4].y, 300);
}

}  // namespace
