// Start-up, the frame loop and the dispatch of the screen state machine. One pass of
// the loop is one frame; every duration in the game is a count of passes.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

void DrawLoadingText() {
    DrawFontText(160, 160, "NOW LOADING...", MakeColorCode(0, 255, 255), 0);
}

}  // namespace

void SetupWindow() {
    ChangeWindowMode(1);
    SetWindowCaption("Corvessa Ver2.2");
    SetWindowIconResource(101);
}

void RunState() {
    switch (screenState) {
        case ScreenTitle:
            UpdateTitle();
            break;
        case ScreenTitleFadeOut:
        case ScreenFieldFadeIn:
            FadeTitleToGame();
            break;
        case ScreenReady:
            // READY and GO stand over the frozen play field.
            DrawGame();
            UpdateReady();
            break;
        case ScreenPlay:
            UpdatePlay();
            break;
        case ScreenStageEndFadeOut:
        case ScreenStageEndFadeIn:
            FadeStageEnd();
            break;
        case ScreenResult:
            UpdateResultScreen();
            break;
        case ScreenNewGame:
            InitTitle();
            break;
        case ScreenNextStage:
            InitStage();
            break;
        case ScreenLoading:
            // Drawn before the loads: this pass is presented only once they are done,
            // so the previous pass's text stays up while the game loads.
            DrawLoadingText();
            LoadAssets();
            break;
        case ScreenCredits:
            UpdateCredits();
            break;
        case ScreenStart:
            screenState = ScreenLoading;
            DrawLoadingText();
            break;
        case ScreenEdit:
            UpdateEditScreen();
            break;
        default:
            break;  // no handler: a black frame
    }
}

int WinMain() {
    SetupWindow();
    if (InitializeKit() == -1) return -1;
    SelectDrawScreen(BackScreen);

    // Escape is tested before every pass; a pass once begun always runs to its present.
    while (IsKeyDown(ScanEscape) == 0) {
        EraseDrawScreen();
        ReadInput();
        RunState();
        frameCounter = frameCounter + 1;
        PresentBackScreen();
        if (PumpWindowMessages() == -1) break;
    }

    ShutdownKit();
    return 0;
}

}  // namespace game
