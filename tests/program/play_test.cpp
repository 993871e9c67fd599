// Play in the real window under Xvfb, by real key events: the ship moves and fires, the
// pause freezes the field and shows "ＰＡＵＳＥ", and the game runs without a sound device.
// Each step is checked on screenshots of the game's window, taken until what is awaited
// shows or a generous wait runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace programtest {
namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int ShipY = 430;
constexpr int ShipStartX = 240;
constexpr int FieldWidth = 480;  // the heads-up display stands right of it

struct Rgb {
    int width = 0;
    int height = 0;
    std::string bytes;  // 3 a pixel, rows from the top
    bool Valid() const {
        return width > 0 && bytes.size() == static_cast<size_t>(width * height * 3);
    }
    uint32_t At(int x, int y) const {
        const size_t i = static_cast<size_t>((y * width + x) * 3);
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 2]));
    }
};

// A tile of one of the game's sprite sheets, as the kit draws it at full shade.
Rgb Tile(const std::string& sheet, int x, int y, int w, int h) {
    Rgb tile;
    tile.width = w;
    tile.height = h;
    tile.bytes =
        Output("timeout 10 convert '" + std::string(CORVESSA_SOURCE_DIR) + "/data/" + sheet +
               "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
               "+" + std::to_string(y) + " +repage -depth 8 rgb:- 2>/dev/null");
    return tile;
}

// True when every pixel of the tile that is not black shows at (x, y): the tile is drawn
// there with its transparent black skipped.
bool ShowsAt(const Rgb& screen, const Rgb& tile, int x, int y) {
    int lit = 0;
    for (int ty = 0; ty < tile.height; ty++) {
        for (int tx = 0; tx < tile.width; tx++) {
            const uint32_t p = tile.At(tx, ty);
            if (p == 0) continue;
            if (screen.At(x + tx, y + ty) != p) return false;
            lit++;
        }
    }
    return lit > 0;
}

class Play : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ship_ = Tile("en_my.png", 96, 0, 32, 16);  // tile 3
        shot_ = Tile("missile.png", 2, 0, 2, 16);  // tile 1
        ASSERT_TRUE(ship_.Valid() && shot_.Valid()) << "cannot read the sprite sheets";
    }

    // The game's window as it shows now (import hangs on a window gone: X() times out).
    Rgb Screenshot() {
        Rgb shot;
        shot.width = ScreenWidth;
        shot.height = ScreenHeight;
        shot.bytes = X("import -window " + std::to_string(window_) + " -depth 8 rgb:-");
        return shot;
    }

    // Screenshots until one passes the test, or nullopt once the wait has run out.
    template <typename Test>
    std::optional<Rgb> WaitFor(Test test, double seconds = 20) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Rgb shot = Screenshot();
            if (shot.Valid() && test(shot)) return shot;
            Sleep(0.05);
        }
        return std::nullopt;
    }

    // The ship's x on the bottom line, or -1 when it does not show there at full shade.
    int ShipX(const Rgb& screen) const {
        for (int x = 0; x + ship_.width <= FieldWidth; x++) {
            if (ShowsAt(screen, ship_, x, ShipY)) return x;
        }
        return -1;
    }

    bool ShowsAShot(const Rgb& screen) const {
        for (int y = 0; y + shot_.height <= ShipY; y++) {
            for (int x = 0; x + shot_.width <= FieldWidth; x++) {
                if (ShowsAt(screen, shot_, x, y)) return true;
            }
        }
        return false;
    }

    // "ＰＡＵＳＥ" is the only pure cyan of the play screen.
    static int CyanPixels(const Rgb& screen) {
        int cyan = 0;
        for (int y = 440; y < ScreenHeight; y++) {
            for (int x = 0; x < FieldWidth; x++) cyan += screen.At(x, y) == 0x00FFFFu ? 1 : 0;
        }
        return cyan;
    }

    void Key(const std::string& key, bool down) {
        X(std::string("xdotool ") + (down ? "keydown " : "keyup ") + key);
    }

    // Starts the game and plays from the title to READY of stage 1, the ship at its start.
    pid_t StartPlaying(Env env = {}) {
        const pid_t game = StartGame(std::move(env));
        window_ = WaitForWindow();
        EXPECT_NE(window_, 0u) << Log();
        if (window_ == 0) return game;
        // The title: the picture fills the window.
        const auto title = WaitFor([](const Rgb& s) {
            int lit = 0;
            for (size_t i = 0; i < s.bytes.size(); i++) lit += s.bytes[i] != 0 ? 1 : 0;
            return lit > static_cast<int>(s.bytes.size() / 2);
        });
        EXPECT_TRUE(title.has_value()) << "no title\n" << Log();
        PressKey("space");
        const auto ready = WaitFor([&](const Rgb& s) { return ShipX(s) == ShipStartX; });
        EXPECT_TRUE(ready.has_value()) << "no ship at the start of stage 1\n" << Log();
        return game;
    }

    void Quit(pid_t game) {
        PressKey("Escape");
        EXPECT_EQ(WaitExit(game, 10), std::optional<int>(0)) << Log();
    }

    Window window_ = 0;
    Rgb ship_;
    Rgb shot_;
};

// The window shows the very pixels that the replay driver draws on the same kit: the title
// with its prompt on is the golden frame.
TEST_F(Play, TheTitleInTheWindowIsTheGoldenFrame) {
    Rgb golden;
    golden.width = ScreenWidth;
    golden.height = ScreenHeight;
    golden.bytes = Output("timeout 10 convert '" + std::string(CORVESSA_SOURCE_DIR) +
                          "/tests/golden/title.png' -depth 8 rgb:- 2>/dev/null");
    ASSERT_TRUE(golden.Valid());
    const pid_t game = StartGame();
    window_ = WaitForWindow();
    ASSERT_NE(window_, 0u) << Log();
    EXPECT_TRUE(WaitFor([&](const Rgb& s) { return s.bytes == golden.bytes; }, 10).has_value())
        << "the window never shows tests/golden/title.png";
    Quit(game);
}

TEST_F(Play, LeftMovesTheShipAndZFires) {
    const pid_t game = StartPlaying();
    ASSERT_FALSE(HasFailure());
    // Held through READY, the keys act once play begins.
    Key("Left", true);
    Key("z", true);
    const auto moved = WaitFor([&](const Rgb& s) {
        const int x = ShipX(s);
        return x >= 0 && x < ShipStartX;
    });
    EXPECT_TRUE(moved.has_value()) << "the ship did not move left";
    EXPECT_TRUE(WaitFor([&](const Rgb& s) { return ShowsAShot(s); }).has_value())
        << "no shot of the ship shows";
    Key("z", false);
    Key("Left", false);

    // Released, the ship stands.
    int last = -2;
    std::optional<Rgb> standing = WaitFor([&](const Rgb& s) {
        const int x = ShipX(s);
        const bool same = x >= 0 && x == last;
        last = x;
        return same;
    });
    ASSERT_TRUE(standing.has_value());
    const int stood = ShipX(*standing);
    Key("Right", true);
    EXPECT_TRUE(WaitFor([&](const Rgb& s) { return ShipX(s) > stood; }).has_value())
        << "Right did not move the ship back";
    Key("Right", false);
    Quit(game);
}

TEST_F(Play, APausesAndResumes) {
    const pid_t game = StartPlaying();
    ASSERT_FALSE(HasFailure());
    // Into play: the ship moves.
    Key("Left", true);
    ASSERT_TRUE(WaitFor([&](const Rgb& s) {
                    const int x = ShipX(s);
                    return x >= 0 && x < ShipStartX;
                }).has_value());
    Key("Left", false);

    PressKey("a");
    std::optional<Rgb> paused = WaitFor([](const Rgb& s) { return CyanPixels(s) > 100; });
    ASSERT_TRUE(paused.has_value()) << "ＰＡＵＳＥ does not show";

    // Paused, the field stands still (an explosion under way runs out first) and the ship
    // does not answer Left.
    std::optional<Rgb> still = WaitFor([&](const Rgb& s) {
        const bool same = s.bytes == paused->bytes;
        paused = s;
        return same;
    });
    ASSERT_TRUE(still.has_value()) << "the paused field does not stand still";
    const int pausedAt = ShipX(*still);
    Key("Left", true);
    Sleep(0.5);
    const Rgb held = Screenshot();
    Key("Left", false);
    EXPECT_TRUE(held.bytes == still->bytes) << "the paused screen changed while Left was held";
    EXPECT_EQ(ShipX(held), pausedAt);

    PressKey("a");
    EXPECT_TRUE(WaitFor([](const Rgb& s) { return CyanPixels(s) == 0; }).has_value())
        << "ＰＡＵＳＥ stays";
    Key("Right", true);
    EXPECT_TRUE(WaitFor([&](const Rgb& s) { return ShipX(s) > pausedAt; }).has_value())
        << "the ship does not move after the pause";
    Key("Right", false);
    Quit(game);
}

TEST_F(Play, WithoutASoundDeviceRunsSilent) {
    const pid_t game = StartPlaying({{"SDL_AUDIODRIVER", "no-such-device"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(Log().find("running silent"), std::string::npos) << Log();
    Key("Left", true);
    Key("z", true);
    EXPECT_TRUE(WaitFor([&](const Rgb& s) {
                    const int x = ShipX(s);
                    return x >= 0 && x < ShipStartX && ShowsAShot(s);
                }).has_value())
        << "no play without sound";
    Key("z", false);
    Key("Left", false);
    Quit(game);
}

}  // namespace
}  // namespace programtest
