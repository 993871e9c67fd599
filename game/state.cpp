// Storage for all game state, with the values each variable holds at launch.
#include "game/state.h"

#include <cstring>

namespace game {

Projectile playerShots[PlayerShotSlots];
Projectile enemyBullets[EnemyBulletSlots];
Projectile items[ItemSlots];
Invader invaders[InvaderSlots];
Boss boss;
char textBuffer[TextBufferSize];

int8_t screenState = ScreenStart;
int32_t stateTimer = 0;
int32_t frameCounter = 0;
uint8_t running = 0;
int32_t backgroundImage = 0;
int32_t bgmHandle = 0;

int32_t heldKeys = 0;
int32_t prevHeldKeys = 0;
int32_t pressedKeys = 0;
int32_t anyKeyHeld = 0;

double playerX = 0.0;
double playerY = 0.0;
int32_t speedLevel = 0;
int32_t savedSpeed = 0;
int32_t fireCooldown = 0;
int32_t chargeWait = 0;
int32_t armor = 0;
int32_t maxArmor = 0;
int32_t rapidLevel = 0;
int32_t continues = 0;
int32_t playerBlast = 0;
int32_t playerFlash = 0;
int32_t weaponLevel = 0;
int32_t equipExp = 0;
int32_t equip = 0;
int32_t itemDropCount = 0;

uint32_t score = 0;
uint32_t hiScore = 10000;
uint32_t nextExtendScore = 2000;

int32_t stage = 0;
int32_t enemiesLeft = 0;
int32_t enemyAttack = 0;
int32_t gameLevel = 0;
int32_t rowsRemoved = 0;
int32_t& bossPhase = rowsRemoved;
int32_t formationStep = 7;
int32_t formationDir = 0;
int32_t savedFormationStep = 0;
uint8_t bossStage = 0;

int32_t bossHp = 0;
int32_t bossMode = 0;
int32_t bossBob = 0;
int32_t bossCounter = 0;

int32_t& fadeBrightness = stateTimer;
int32_t& titleKeyDelay = enemiesLeft;
int32_t& wingPattern = bossCounter;
int32_t& nextPuff = bossCounter;
int32_t& puffWaves = gameLevel;
int32_t& rollY = bossCounter;
int32_t& creditsPage = gameLevel;
int32_t& rollFinished = rowsRemoved;

uint8_t herculeMode = 0;
uint8_t editMode = 0;
int32_t editCursor = 0;

int32_t missileTiles[3];
int32_t invaderTiles[10];
int32_t blastTiles[7];
int32_t lifeTiles[2];
int32_t itemTiles[6];
int32_t bossTiles[2];
int32_t soundHandles[6];

uint32_t randState = 1;

int rand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void ResetGameStateForLaunch() {
    std::memset(playerShots, 0, sizeof playerShots);
    std::memset(enemyBullets, 0, sizeof enemyBullets);
    std::memset(items, 0, sizeof items);
    std::memset(invaders, 0, sizeof invaders);
    boss = Boss{};
    std::memset(textBuffer, 0, sizeof textBuffer);

    screenState = ScreenStart;
    stateTimer = frameCounter = 0;
    running = 0;
    backgroundImage = bgmHandle = 0;
    heldKeys = prevHeldKeys = pressedKeys = anyKeyHeld = 0;

    playerX = playerY = 0.0;
    speedLevel = savedSpeed = fireCooldown = chargeWait = 0;
    armor = maxArmor = rapidLevel = continues = 0;
    playerBlast = playerFlash = weaponLevel = equipExp = equip = itemDropCount = 0;

    score = 0;
    hiScore = 10000;
    nextExtendScore = 2000;

    stage = enemiesLeft = enemyAttack = gameLevel = rowsRemoved = 0;
    formationStep = 7;
    formationDir = savedFormationStep = 0;
    bossStage = 0;
    bossHp = bossMode = bossBob = bossCounter = 0;
    herculeMode = editMode = 0;
    editCursor = 0;

    std::memset(missileTiles, 0, sizeof missileTiles);
    std::memset(invaderTiles, 0, sizeof invaderTiles);
    std::memset(blastTiles, 0, sizeof blastTiles);
    std::memset(lifeTiles, 0, sizeof lifeTiles);
    std::memset(itemTiles, 0, sizeof itemTiles);
    std::memset(bossTiles, 0, sizeof bossTiles);
    std::memset(soundHandles, 0, sizeof soundHandles);

    randState = 1;
}

}  // namespace game
