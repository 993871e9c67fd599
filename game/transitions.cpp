// Fades, READY/GO, stage end and the result screen.
//
// A fade draws its image, then sets the shade for what follows; the shade lasts across
// frames, so each frame's image shows at the value passed in the frame before.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int FadeStep = 5;        // brightness per frame
constexpr int GoFrames = 20;       // the last frames of the count show GO
constexpr int ResultFrames = 300;  // the result image waits this long for a key
constexpr int ClearJingleAt = FullBrightness - FadeStep;  // a clear's first frame of fading
constexpr int KeyDelayAfterResult = 20;  // the title's key-accept delay after a result

void Shade(int value) {
    SetDrawShade(value, value, value);
}

void DrawBackground() {
    BlitGraph(0, 0, backgroundImage, 1);
}

}  // namespace

void FadeTitleToGame() {
    if (screenState == ScreenTitleFadeOut) {
        DrawBackground();
        Shade(fadeBrightness);
        fadeBrightness -= FadeStep;
        if (fadeBrightness <= 0) {
            if (editMode == 0) {
                screenState = ScreenFieldFadeIn;
            } else {
                screenState = ScreenEdit;
                editCursor = 0;
                // The edit screen is drawn at full brightness.
                Shade(FullBrightness);
            }
            LoadBackground("data/bg.png");
        }
        return;
    }

    DrawBackground();
    fadeBrightness += FadeStep;
    Shade(fadeBrightness);
    if (fadeBrightness >= FullBrightness) {
        screenState = ScreenReady;
        stateTimer = ReadyFrames;
        // The new game's music, whichever stage the edit screen chose.
        PlayBgm();
    }
}

void UpdateReady() {
    if (bossPhase == BossDescending) {
        // The descent counts stateTimer itself and comes back here when it ends.
        screenState = ScreenPlay;
        return;
    }
    const char* text = stateTimer > GoFrames ? "ＲＥＡＤＹ" : "　ＧＯ！";
    DrawFontText(190, 160, text, MakeColorCode(255, 255, 255), 0);
    stateTimer -= 1;
    if (stateTimer > 0) return;
    frameCounter = 0;
    stateTimer = 0;
    screenState = ScreenPlay;
}

void FadeStageEnd() {
    if (screenState == ScreenStageEndFadeOut) {
        DrawBackground();
        Shade(fadeBrightness);
        fadeBrightness -= FadeStep;
        // A lost game starts from 500 and passes 250 late, silently.
        if (fadeBrightness == ClearJingleAt && continues >= 0) PlaySound(SoundClear);
        if (fadeBrightness <= 0) {
            screenState = ScreenStageEndFadeIn;
            if (continues < 0) {
                bossPhase = 0;
                bossStage = 0;
                LoadBackground("data/gover.jpg");
            } else {
                stage += 1;
                AdvanceStage();
                // Between stages the empty play field fades back in.
                if (stage > 30) LoadBackground("data/end1.jpg");
            }
        }
        return;
    }

    DrawBackground();
    fadeBrightness += FadeStep;
    Shade(fadeBrightness);
    if (fadeBrightness >= FullBrightness) {
        if (stage <= 30 && continues >= 0) {
            screenState = ScreenNextStage;
        } else {
            screenState = ScreenResult;
            stateTimer = ResultFrames;
        }
    }
}

void UpdateResultScreen() {
    DrawBackground();
    if (stateTimer != 0 && anyKeyHeld != 1) {
        stateTimer -= 1;
        return;
    }
    if (bossHp > 0) {
        titleKeyDelay = KeyDelayAfterResult;
        screenState = ScreenNewGame;
    } else {
        StartCredits();  // the boss was beaten: on to the staff roll
    }
}

}  // namespace game
