// Sprite sheets and sound effects, loaded once while "NOW LOADING..." shows, and the
// one piece of music at a time.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

struct SheetSpec {
    const char* file;
    int tileCount;
    int tilesPerRow;
    int rows;
    int tileWidth;
    int tileHeight;
    int32_t* tiles;
};

// Loaded in this order.
// clang-format off
const SheetSpec Sheets[] = {
    {"data/missile.png", 3,  3, 1, ShotWidth, ShotHeight, missileTiles},  // bullets and shots
    {"data/en_my.png",   10, 5, 2, ShipWidth, ShipHeight, invaderTiles},  // invaders, ship, cursor
    {"data/expl2.png",   7,  7, 1, ShipWidth, ShipHeight, blastTiles},    // explosion frames
    {"data/life.png",    2,  2, 1, 8,         20,         lifeTiles},     // armor pips
    {"data/bullet.png",  6,  6, 1, ItemSize,  ItemSize,   itemTiles},     // items
    {"data/boss3.png",   2,  2, 1, BossWidth, BossHeight, bossTiles},     // the boss
};
// clang-format on

// By SoundIndex.
const char* const SoundFiles[] = {
    "data/se/tama1.wav",     // SoundShot
    "data/se/upgrade.wav",   // SoundUpgrade
    "data/se/hit62.wav",     // SoundHit
    "data/se/bom25.wav",     // SoundBlast
    "data/se/bom_last.wav",  // SoundFinalBlast
    "data/se/clear.mp3",     // SoundClear
};

}  // namespace

void LoadAssets() {
    for (const SheetSpec& s : Sheets) {
        LoadTileSheet(s.file, s.tileCount, s.tilesPerRow, s.rows, s.tileWidth, s.tileHeight,
                      s.tiles);
    }
    KeepFormationStep();  // the formation's first step, for every reset of the play field
    for (int i = 0; i < 6; i++) soundHandles[i] = LoadSoundFile(SoundFiles[i]);
    screenState = ScreenNewGame;
}

void PlaySound(int sound) {
    PlaySoundHandle(soundHandles[sound], PlayInBackground, 1);
}

void PlayBgm() {
    PlaySoundHandle(bgmHandle, PlayLooped, 1);
}

void UnloadBgm() {
    StopSoundHandle(bgmHandle);
    DeleteSoundHandle(bgmHandle);
}

// The piece it replaces is stopped and freed first; the new one starts from its beginning.
void ChangeBgm(const char* file) {
    UnloadBgm();
    bgmHandle = LoadSoundFile(file);
    PlayBgm();
}

// Each screen loads its image anew when it is entered; the one it replaces is freed so
// that a long run of games does not grow.
void LoadBackground(const char* file) {
    DeleteGraph(backgroundImage);
    backgroundImage = LoadPictureFile(file);
}

}  // namespace game
