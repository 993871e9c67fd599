// The edit screen: fourteen settings, a "GAME START" row and a help line on black. The
// values chosen here are the starting values of the one game that follows.
#include <cstdio>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int EditRowCount = 15;  // fourteen settings and "GAME START"
constexpr int EditStartRow = 14;  // "GAME START"
constexpr int CursorX = 142;
constexpr int LabelX = 190;
constexpr int FirstRowY = 40;
constexpr int RowSpacing = 25;
constexpr int StartRowY = 430;  // "GAME START" and the cursor on it
constexpr int HelpY = 400;
constexpr int BlinkHidden = 25;  // frames "GAME START" hides; it then shows for 26
constexpr int BlinkPeriodEnd = 50;

// Row labels, drawn exactly as they stand.
const char* const EditLabels[14] = {
    "ENEMY'S ATTACK",  // 0
    "GAME LEVEL",      // 1
    "ARMOR  Lv",       // 2
    "CHARGE Lv",       // 3
    "SPEED  Lv",       // 4
    "WEPON  Lv",       // 5
    "CONTINUE",        // 6
    "EQUIPEXP",        // 7
    "EQUIP",           // 8
    "BOSSHP",          // 9
    "BOSSMODE",        // 10
    "STAGE",           // 11
    "RAPID Lv",        // 12
    "HERCULE",         // 13
};

enum EditAction : int8_t {
    EditStep,    // step the setting, wrapping at the ends of its range
    EditToggle,  // "HERCULE": either key switches the mode
    EditStart,   // "GAME START": either key acts as A
};

// A second variable kept in step with the row's setting.
enum EditLink : int8_t {
    LinkNone,
    LinkArmor,        // armor := maxArmor
    LinkSavedSpeed,   // savedSpeed := speedLevel
    LinkEquipExp,     // equipExp := 5 * weaponLevel
    LinkWeaponLevel,  // weaponLevel := equipExp / 5
};

struct EditRow {
    EditAction action;
    int valueX;
    int32_t* setting;
    int32_t shownScale;  // shown = shownScale * setting + shownOffset
    int32_t shownOffset;
    int32_t step;
    int32_t low;   // n below this wraps to belowTo
    int32_t high;  // n above this wraps to aboveTo
    int32_t belowTo;
    int32_t aboveTo;
    EditLink link;
};

// The wraps are uneven on purpose: "CHARGE Lv" tests below 1 but wraps up to 0.
// clang-format off
const EditRow EditRows[EditRowCount] = {
    // action    x    setting       scale off  step    low   high     below    above   link
    {EditStep,   340, &enemyAttack, 1,    0,   1,      0,    200,     200,     0,      LinkNone},         // 0 ENEMY'S ATTACK
    {EditStep,   300, &gameLevel,   1,    0,   1,      1,    5,       5,       1,      LinkNone},         // 1 GAME LEVEL
    {EditStep,   280, &maxArmor,    1,    0,   1,      1,    14,      14,      1,      LinkArmor},        // 2 ARMOR  Lv
    {EditStep,   280, &chargeWait,  -1,   50,  1,      1,    49,      49,      0,      LinkNone},         // 3 CHARGE Lv
    {EditStep,   280, &speedLevel,  1,    -1,  1,      1,    51,      51,      1,      LinkSavedSpeed},   // 4 SPEED  Lv
    {EditStep,   280, &weaponLevel, 1,    1,   1,      0,    6,       6,       0,      LinkEquipExp},     // 5 WEPON  Lv
    {EditStep,   280, &continues,   1,    0,   1,      0,    12,      12,      0,      LinkNone},         // 6 CONTINUE
    {EditStep,   280, &equipExp,    1,    0,   1,      0,    33,      33,      0,      LinkWeaponLevel},  // 7 EQUIPEXP
    {EditStep,   280, &equip,       1,    0,   1,      0,    6,       6,       0,      LinkNone},         // 8 EQUIP
    {EditStep,   280, &bossHp,      1,    0,   1000,   1,    150000,  150000,  1000,   LinkNone},         // 9 BOSSHP
    {EditStep,   280, &bossMode,    1,    0,   1,      0,    3,       3,       0,      LinkNone},         // 10 BOSSMODE
    {EditStep,   280, &stage,       1,    0,   1,      1,    29,      29,      1,      LinkNone},         // 11 STAGE
    {EditStep,   280, &rapidLevel,  1,    0,   1,      1,    50,      50,      1,      LinkNone},         // 12 RAPID Lv
    {EditToggle, 280, nullptr,      1,    0,   0,      0,    0,       0,       0,      LinkNone},         // 13 HERCULE
    {EditStart,  0,   nullptr,      0,    0,   0,      0,    0,       0,       0,      LinkNone},         // 14 GAME START
};
// clang-format on

int RowY(int row) {
    return FirstRowY + RowSpacing * row;
}

int32_t ShownValue(const EditRow& row) {
    if (row.action == EditToggle) return herculeMode;
    return row.shownScale * *row.setting + row.shownOffset;
}

void DrawWhite(int x, int y, const char* text) {
    DrawFontText(x, y, text, MakeColorCode(255, 255, 255), 0);
}

}  // namespace

void AdjustEditItem(int delta) {
    if (editCursor < 0 || editCursor >= EditRowCount) return;
    const EditRow& row = EditRows[editCursor];
    switch (row.action) {
        case EditStep: {
            int32_t n = *row.setting + delta * row.step;
            if (n < row.low) {
                n = row.belowTo;
            } else if (n > row.high) {
                n = row.aboveTo;
            }
            *row.setting = n;
            switch (row.link) {
                case LinkNone:
                    break;
                case LinkArmor:
                    armor = n;
                    break;
                case LinkSavedSpeed:
                    savedSpeed = n;
                    break;
                case LinkEquipExp:
                    equipExp = 5 * n;
                    break;
                case LinkWeaponLevel:
                    weaponLevel = n / 5;
                    break;
            }
            break;
        }
        case EditToggle:
            herculeMode = herculeMode == 0 ? 1 : 0;
            break;
        // Read by the start test at the end of this same frame.
        case EditStart:
            pressedKeys |= KeyA;
            break;
    }
}

void UpdateEditScreen() {
    // Drawing first, keys last: a change shows from the next frame on.
    BlitGraph(CursorX, editCursor == EditStartRow ? StartRowY : RowY(editCursor), invaderTiles[4],
              1);
    for (int r = 0; r < 14; r++) DrawWhite(LabelX, RowY(r), EditLabels[r]);

    // 25 frames hidden, 26 shown.
    stateTimer = stateTimer + 1;
    if (stateTimer > BlinkHidden) {
        DrawWhite(LabelX, StartRowY, "GAME START");
        if (stateTimer > BlinkPeriodEnd) stateTimer = 0;
    }

    DrawWhite(LabelX, HelpY, "Ｚ、Ｘで項目選択、←・→で増減、Ａでゲーム開始");

    for (int r = 0; r < 14; r++) {
        std::snprintf(textBuffer, sizeof textBuffer, "%02d", ShownValue(EditRows[r]));
        DrawWhite(EditRows[r].valueX, RowY(r), textBuffer);
    }

    // Left and Right act on the row under the cursor before Z and X move it; the start
    // comes last, after every change of the frame.
    if ((pressedKeys & KeyLeft) != 0) AdjustEditItem(-1);
    if ((pressedKeys & KeyRight) != 0) AdjustEditItem(+1);
    if ((pressedKeys & KeyZ) != 0) {
        editCursor = editCursor + 1;
        if (editCursor > EditStartRow) editCursor = 0;
    }
    if ((pressedKeys & KeyX) != 0) {
        editCursor = editCursor - 1;
        if (editCursor < 0) editCursor = EditStartRow;
    }
    if ((pressedKeys & KeyA) != 0) {
        // The field fade-in brightens from black.
        screenState = ScreenFieldFadeIn;
        SetDrawShade(0, 0, 0);
        stateTimer = 0;
    }
}

}  // namespace game
