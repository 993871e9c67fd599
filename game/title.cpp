// New game and the title screen.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

// What a new game and the two title modes give the ship and the boss. A new game also
// sets the fields the modes leave alone (continues, score, the boss stage's progress).
struct ModeSettings {
    int32_t armor;
    int32_t maxArmor;
    int32_t chargeWait;
    int32_t rapidLevel;
    int32_t equipExp;
    int32_t weaponLevel;
    int32_t gameLevel;
    int32_t speedLevel;
    int32_t savedSpeed;  // Keep: left as it was
    int32_t bossBob;
    int32_t bossMode;
    int32_t bossHp;
    uint8_t editMode;
    uint8_t herculeMode;
};

// clang-format off
// Columns: armor, maxArmor, chargeWait, rapidLevel, equipExp, weaponLevel, gameLevel,
// speedLevel, savedSpeed, bossBob, bossMode, bossHp, editMode, herculeMode.
constexpr ModeSettings NewGameSettings{3, 3, 49,  1,  0, 0, 1,  3, 3,    0, 0, 20000, 0, 0};
constexpr ModeSettings EditSettings   {3, 3, 49,  1, 33, 6, 1,  3, Keep, 1, 1, 20000, 1, 0};
constexpr ModeSettings HerculeSettings{1, 1,  0, 50, 34, 6, 3, 16, 16,   1, 0, 50000, 0, 1};
// clang-format on

constexpr int PromptShownFrames = 25;  // blink counter 0-24 shows the prompt
constexpr int PromptPeriodLast = 50;   // the counter runs 0 to 50

// The ship's values, set alike by a new game and by both modes.
void ApplyShipSettings(const ModeSettings& m) {
    armor = m.armor;
    maxArmor = m.maxArmor;
    chargeWait = m.chargeWait;
    fireCooldown = 0;
    rapidLevel = m.rapidLevel;
    itemDropCount = 5;
    equip = ShotNormal;
    equipExp = m.equipExp;
    weaponLevel = m.weaponLevel;
    enemyAttack = 2;
    gameLevel = m.gameLevel;
    stage = 1;
    speedLevel = m.speedLevel;
    if (m.savedSpeed != Keep) savedSpeed = m.savedSpeed;
}

void ApplyBossAndModeSettings(const ModeSettings& m) {
    bossBob = m.bossBob;
    bossMode = m.bossMode;
    editMode = m.editMode;
    herculeMode = m.herculeMode;
    bossHp = m.bossHp;
}

// Home alone or Insert alone: the mode's values; the jingle only when the mode changes.
void ChooseMode(const ModeSettings& m, uint8_t alreadyChosen) {
    if (alreadyChosen == 0) PlaySound(SoundClear);
    ApplyShipSettings(m);
    ApplyBossAndModeSettings(m);
}

}  // namespace

void InitTitle() {
    continues = 3;
    ClearInvaders();
    ResetPlayfield();
    LoadBackground("data/title2.jpg");
    screenState = ScreenTitle;
    stateTimer = 0;
    score = 0;
    // Every way into a new game has left bossStage and rowsRemoved at 0: a full grid.
    InitFormation();
    ApplyShipSettings(NewGameSettings);
    // After a lost game the music was only stopped: free it before loading the first music.
    if (bgmHandle != 0) UnloadBgm();
    bgmHandle = LoadSoundFile("data/bgm/bgm1.mp3");  // starts once the field has faded in
    bossStage = 0;
    bossPhase = 0;
    bossCounter = 0;
    ApplyBossAndModeSettings(NewGameSettings);
    running = 1;
}

void UpdateTitle() {
    BlitGraph(0, 0, backgroundImage, 1);
    if (stateTimer < PromptShownFrames) {
        const char* prompt = "ＰＲＥＳＳ　ＡＮＹ　ＫＥＹ";
        if (herculeMode != 0) {
            prompt = "ＨＥＲＣＵＬＥ　ＭＯＤＥ！";
        } else if (editMode != 0) {
            prompt = "　ＥＤＩＴ　ＭＯＤＥ！";
        }
        DrawFontText(200, 382, prompt, MakeColorCode(0, 255, 255), 0);
    }
    stateTimer += 1;
    if (stateTimer > PromptPeriodLast) stateTimer = 0;

    if (heldKeys == KeyHome) {
        ChooseMode(EditSettings, editMode);
    } else if (heldKeys == KeyInsert) {
        ChooseMode(HerculeSettings, herculeMode);
    } else if (anyKeyHeld == 1 && titleKeyDelay == 0) {
        screenState = ScreenTitleFadeOut;
        fadeBrightness = FullBrightness;
        enemiesLeft = InvaderSlots;  // the first stage's full formation
    } else if (titleKeyDelay != 0) {
        // The key-accept delay after a result screen or the credits.
        titleKeyDelay -= 1;
    }
}

}  // namespace game
