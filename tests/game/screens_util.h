// Small helpers for the tests of the screens, the play frame and the play-screen drawing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "tools/replay/replay.h"

namespace screens {

using replay::Json;

// The asset folder: the real data when all of it is there, else empty files of its names.
inline const std::string& Root() {
    static const std::string root = [] {
        for (const std::string& file : fixture::AssetFiles()) {
            if (!std::filesystem::exists(std::string(CORVESSA_SOURCE_DIR) + "/" + file)) {
                return fixture::AssetRoot("screens");
            }
        }
        return std::string(CORVESSA_SOURCE_DIR);
    }();
    return root;
}

// One pass of the main loop by direct calls, keys as the test has set them; its kit calls.
inline std::vector<Json> DirectPass() {
    game::RunState();
    game::frameCounter += 1;
    return replay::TakeCalls();
}

inline Json Call(const char* name, Json args) {
    return Json{{"call", name}, {"args", std::move(args)}};
}

inline Json Blit(int x, int y, const std::string& graph, int transparent) {
    return Call("BlitGraph", {x, y, graph, transparent});
}

// A trace line without its frame and result.
inline Json Strip(const Json& line) {
    return Call(line["call"].get<std::string>().c_str(), line["args"]);
}

inline std::vector<Json> Args(const std::vector<Json>& lines) {
    std::vector<Json> args;
    for (const Json& line : lines) args.push_back(line["args"]);
    return args;
}

// The args of every text drawn.
inline std::vector<Json> Texts(const std::vector<Json>& lines) {
    return Args(fixture::Only(lines, "DrawFontText"));
}

// Only the calls that draw or colour: the loop's, the loads' and the sounds' left out.
inline std::vector<Json> DrawCalls(const std::vector<Json>& lines) {
    std::vector<Json> draws;
    for (const Json& line : lines) {
        const std::string call = line["call"];
        if (call == "BlitGraph" || call == "BlitGraphStretched" || call == "DrawFontText" ||
            call == "MakeColorCode" || call == "SetDrawShade") {
            draws.push_back(line);
        }
    }
    return draws;
}

// The BlitGraph calls of the tiles of one sheet (or of one image).
inline std::vector<Json> BlitsOf(const std::vector<Json>& lines, const std::string& file) {
    std::vector<Json> found;
    for (const Json& line : fixture::Only(lines, "BlitGraph")) {
        const Json& graph = line["args"][2];
        if (graph.is_string() && graph.get<std::string>().rfind(file, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// A heads-up display text: its colour asked anew (black), then the text, edge colour 0.
inline void HudText(std::vector<Json>& out, int x, int y, const std::string& text) {
    out.push_back(Call("MakeColorCode", {0, 0, 0}));
    out.push_back(Call("DrawFontText", {x, y, text, {0, 0, 0}, {0, 0, 0}}));
}

struct HudValues {
    std::string stage, score, hiScore, rapid, armorLv, charge, speed, weapon, equip;
};

// The display from "STAGE Lv" down to the "ARMOR" label, before the armor pips.
inline std::vector<Json> HudLines(const HudValues& v) {
    std::vector<Json> out;
    HudText(out, 496, 20, "STAGE Lv");
    HudText(out, 578, 20, v.stage);
    HudText(out, 496, 40, "SCORE");
    HudText(out, 496, 60, v.score);
    HudText(out, 496, 80, "HIGH SCORE");
    HudText(out, 496, 100, v.hiScore);
    HudText(out, 496, 120, "Ｚキー：ｼｮｯﾄ");
    HudText(out, 496, 140, "Ｘキー：ﾁｪﾝｼﾞ");
    HudText(out, 496, 160, "←・→：移動");
    HudText(out, 496, 180, "ＥＳＣ：終了");
    HudText(out, 496, 200, "Ａキー：停止");
    out.push_back(Blit(496, 239, "data/bullet.png#0", 1));
    HudText(out, 510, 235, "RAPID  Lv");
    HudText(out, 602, 235, v.rapid);
    out.push_back(Blit(496, 259, "data/bullet.png#1", 1));
    HudText(out, 510, 255, "ARMOR  Lv");
    HudText(out, 602, 255, v.armorLv);
    out.push_back(Blit(496, 279, "data/bullet.png#2", 1));
    HudText(out, 510, 275, "CHARGE Lv");
    HudText(out, 602, 275, v.charge);
    out.push_back(Blit(496, 299, "data/bullet.png#5", 1));
    HudText(out, 510, 295, "SPEED  Lv");
    HudText(out, 602, 295, v.speed);
    out.push_back(Blit(496, 319, "data/bullet.png#4", 1));
    HudText(out, 510, 315, "WEPON  Lv");
    HudText(out, 602, 315, v.weapon);
    HudText(out, 496, 335, "EQUIP : ");
    HudText(out, 570, 335, v.equip);
    out.push_back(Blit(496, 356, "data/bullet.png#3", 1));
    HudText(out, 510, 352, "ARMOR");
    return out;
}

}  // namespace screens
