// The ending credits: seven pages of staff roll scroll up over the ending image, then the
// second ending image waits for a key and the game returns to the title.
#include <cstdio>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int CreditsPageCount = 7;
constexpr int RollStartY = 490;           // a page enters from below the screen...
constexpr int RollEndY = -50;             // ...and is gone once its top reaches this
constexpr int StartDelay = 9;             // frames of the ending image before the roll
constexpr int PromptWait = 200;           // frames of the second image before input counts
constexpr int KeyDelayAfterCredits = 50;  // title frames during which input cannot start play
constexpr int LeftX = 160;
constexpr int RightX = 350;
constexpr int ModeLineX = 140;
constexpr int SecondLineDy = 15;

enum PageKind : int8_t {
    PageNames,     // a role at x 160, names at x 350
    PageScore,     // "SCORE" and the final score
    PageModeLine,  // one line at x 140, chosen by the mode of the game just ended
};

struct CreditsPage {
    PageKind kind;
    const char* left;   // at x 160
    const char* right;  // at x 350
    const char* below;  // at x 350, 15 pixels lower
};

// clang-format off
const CreditsPage CreditsPages[CreditsPageCount] = {
    {PageNames,    "デザイナー",   "ヌエダ１",              nullptr},       // 0 design
    {PageNames,    "プログラマー", "ヌエダ２",              nullptr},       // 1 program
    {PageNames,    "効果音",       "ザ・ソルトリッパーズ",  nullptr},       // 2 sound effects
    {PageNames,    "サウンド",     "bgm2,3・ヌエダ１",      "他・碧鳴舎"},  // 3 music
    {PageNames,    "プランナー",   "ヌエダ２",              nullptr},       // 4 planning
    {PageScore,    "SCORE",        nullptr,                 nullptr},       // 5 the score
    {PageModeLine, nullptr,        nullptr,                 nullptr},       // 6 the last word
};
// clang-format on

// The last page: thanks after an edit-mode game, else a hint at the mode not yet tried.
constexpr const char* ThanksLine = "ＴＨＡＮＫ　ＹＯＵ　ＦＯＲ　ＰＬＡＹＩＮＧ！";
constexpr const char* HomeHintLine = "ﾀｲﾄﾙでホームキーを押すと・・・・";
constexpr const char* InsertHintLine = "ﾀｲﾄﾙでInsertキーを押すとハーキュリーモードができるぞ！";

void DrawCyan(int x, int y, const char* text) {
    DrawFontText(x, y, text, MakeColorCode(0, 255, 255), 0);
}

void DrawCreditsPage(int page, int y) {
    if (page < 0 || page >= CreditsPageCount) return;
    const CreditsPage& p = CreditsPages[page];
    switch (p.kind) {
        case PageNames:
            DrawCyan(LeftX, y, p.left);
            DrawCyan(RightX, y, p.right);
            if (p.below != nullptr) DrawCyan(RightX, y + SecondLineDy, p.below);
            break;
        case PageScore:
            DrawCyan(LeftX, y, p.left);
            std::snprintf(textBuffer, sizeof textBuffer, "%08d", static_cast<int>(score));
            DrawCyan(RightX, y, textBuffer);
            break;
        case PageModeLine: {
            const char* line = InsertHintLine;
            if (editMode != 0) {
                line = ThanksLine;
            } else if (herculeMode != 0) {
                line = HomeHintLine;
            }
            DrawCyan(ModeLineX, y, line);
            break;
        }
    }
}

}  // namespace

void StartCredits() {
    screenState = ScreenCredits;
    rollY = RollStartY;
    creditsPage = 0;
    rollFinished = 0;
    stateTimer = StartDelay;
}

void UpdateCredits() {
    BlitGraph(0, 0, backgroundImage, 1);

    if (rollFinished == 0) {
        // The roll: a start delay, then one pixel a frame.
        stateTimer = stateTimer - 1;
        if (stateTimer > 0) return;
        rollY = rollY - 1;
        DrawCreditsPage(creditsPage, rollY);
        if (rollY <= RollEndY) {
            rollY = RollStartY;
            creditsPage = creditsPage + 1;
            if (creditsPage > CreditsPageCount - 1) {
                rollFinished = 1;
                LoadBackground("data/end2.jpg");
            }
        }
        stateTimer = 1;
        return;
    }

    // The roll is over: the second image, then the prompt.
    if (stateTimer <= PromptWait) {
        stateTimer = stateTimer + 1;
    } else {
        DrawCyan(32, 460, "ＰＲＥＳＳ　ＡＮＹ　ＫＥＹ");
    }
    if (anyKeyHeld == 1 && stateTimer >= PromptWait) {
        titleKeyDelay = KeyDelayAfterCredits;
        UnloadBgm();
        rollFinished = 0;
        bossStage = 0;
        screenState = ScreenNewGame;
    }
}

}  // namespace game
