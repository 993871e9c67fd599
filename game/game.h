// Every operation of the game, grouped by the file that holds it. All take at most an
// index or an amount and return nothing but what the game reads back (Overlap).
#pragma once

#include "game/state.h"

namespace game {

// main_loop.cpp: start-up, the frame loop, screen dispatch.
int WinMain();
void SetupWindow();
void RunState();

// input.cpp
void ReadInput();

// assets.cpp: sprite sheets, sound effects, music.
void LoadAssets();
void PlayBgm();
void UnloadBgm();
void ChangeBgm(const char* file);       // the music: the old piece freed, the new one started
void PlaySound(int sound);              // a sound effect: in the background, from its start
void LoadBackground(const char* file);  // a full-screen image, freeing the one it replaces

// title.cpp: new game, title screen.
void InitTitle();
void UpdateTitle();

// transitions.cpp: fades, READY/GO, stage end, result screen.
void FadeTitleToGame();
void UpdateReady();
void FadeStageEnd();
void UpdateResultScreen();

// play.cpp: the play frame, pause, death and continues.
void UpdatePlay();
void HandlePlayerDeath();
void TogglePause();

// draw.cpp: the play screen and its heads-up display.
void DrawGame();
void DrawInvasionFlash();

// ship.cpp: the player's ship and its shots.
void MovePlayer();
void CycleEquip();
void FirePlayerShot();
void MovePlayerShots();
int ShotSlotsInUse();  // rapidLevel held to the shot table

// formation.cpp
void KeepFormationStep();  // the step every reset of the play field restores
void InitFormation();
void StepFormation();
void ResetFormation();

// enemy_fire.cpp
// Leading enemyBullets slots in use: enemyAttack held to 0..200. Every loop over the
// table stops here, so a value pushed past the table's end never reaches past it.
int EnemyBulletSlotsInUse();
void UpdateFormationFire();
void UpdateEnemyFire(int index);
void SpawnInvaderBullet(int index);
void MoveInvaderBullets();

// hits.cpp: the one hit test and its uses outside the boss fight.
bool Overlap(int ax, int ay, int bx, int by, int left, int right, int up, int down);
void HitInvadersWithShots();
void HitPlayerWithBullets();

// items.cpp: items, score and extends.
void CountKillForItem();
void MoveItems();
void CollectItems();
void ApplyItem(int kind);
void AddScore(int32_t points);

// stages.cpp: the difficulty curve and the music schedule, stage set-up, play-field reset.
void AdvanceStage();
void ClearInvaders();
void InitStage();
void ResetPlayfield();

// boss.cpp: set-up, descent, movement.
void InitBoss();
void ResetBoss();
void LowerBoss();
void MoveBoss();

// boss_fire.cpp
void UpdateBossFire();
void SpawnBossBullet(int mount);
void MoveBossBullets();

// boss_damage.cpp
void HitBossWithShots();
void ExplodeBoss();
void EndBossStage();

// edit.cpp
void UpdateEditScreen();
void AdjustEditItem(int delta);

// credits.cpp
void StartCredits();
void UpdateCredits();

}  // namespace game
