// Keys by DirectInput scan code, mapped by key position to SDL's scancodes; and the
// "any input" test over keys, mouse buttons and joysticks.
#include <array>
#include <cstdlib>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/internal.h"

namespace sdlkit {

namespace {

// Out of a full swing of 32768, and compared with the distance from rest, not from zero.
constexpr int AxisDeadZone = 16384;  // half way over: a direction is held

// One pair of the table below. Two codes may share an SDL scancode, as 0x0D and 0x90 do, but each
// code should stand once: in the map a later entry would replace an earlier one.
struct ScanCode {
    int dik;
    SDL_Scancode sdl;
};

// The whole standard keyboard, Japanese keys included, by DirectInput code.
constexpr ScanCode ScanCodes[] = {
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1},
    {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4},
    {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7},
    {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0},
    {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},
    {0x11, SDL_SCANCODE_W},
    {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},
    {0x14, SDL_SCANCODE_T},
    {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},
    {0x17, SDL_SCANCODE_I},
    {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},
    {0x1A, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},
    {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},
    {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},
    {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},
    {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},
    {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2C, SDL_SCANCODE_Z},
    {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V},
    {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M},
    {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH},
    {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT},
    {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1},
    {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},
    {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7},
    {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS},
    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6},
    {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2},
    {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH},
    {0x57, SDL_SCANCODE_F11},
    {0x58, SDL_SCANCODE_F12},
    {0x64, SDL_SCANCODE_F13},
    {0x65, SDL_SCANCODE_F14},
    {0x66, SDL_SCANCODE_F15},
    {0x70, SDL_SCANCODE_INTERNATIONAL2},  // Kana
    {0x73, SDL_SCANCODE_INTERNATIONAL1},  // Ro
    {0x79, SDL_SCANCODE_INTERNATIONAL4},  // Henkan
    {0x7B, SDL_SCANCODE_INTERNATIONAL5},  // Muhenkan
    {0x7D, SDL_SCANCODE_INTERNATIONAL3},  // Yen
    {0x7E, SDL_SCANCODE_KP_COMMA},
    {0x8D, SDL_SCANCODE_KP_EQUALS},
    {0x90, SDL_SCANCODE_EQUALS},          // ^ on a Japanese keyboard
    {0x91, SDL_SCANCODE_LEFTBRACKET},     // @
    {0x92, SDL_SCANCODE_APOSTROPHE},      // :
    {0x93, SDL_SCANCODE_INTERNATIONAL1},  // _
    {0x94, SDL_SCANCODE_MODE},            // Kanji (see KanjiHeld)
    {0x95, SDL_SCANCODE_STOP},
    {0x97, SDL_SCANCODE_UNKNOWN},
    {0x99, SDL_SCANCODE_AUDIONEXT},
    {0x9C, SDL_SCANCODE_KP_ENTER},
    {0x9D, SDL_SCANCODE_RCTRL},
    {0xA0, SDL_SCANCODE_MUTE},
    {0xA1, SDL_SCANCODE_CALCULATOR},
    {0xA2, SDL_SCANCODE_AUDIOPLAY},
    {0xA4, SDL_SCANCODE_AUDIOSTOP},
    {0xAE, SDL_SCANCODE_VOLUMEDOWN},
    {0xB0, SDL_SCANCODE_VOLUMEUP},
    {0xB2, SDL_SCANCODE_AC_HOME},
    {0xB3, SDL_SCANCODE_KP_COMMA},
    {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN},
    {0xB8, SDL_SCANCODE_RALT},
    {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME},
    {0xC8, SDL_SCANCODE_UP},
    {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT},
    {0xCD, SDL_SCANCODE_RIGHT},
    {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN},
    {0xD1, SDL_SCANCODE_PAGEDOWN},
    {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE},
    {0xDB, SDL_SCANCODE_LGUI},
    {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
    {0xDE, SDL_SCANCODE_POWER},
    {0xDF, SDL_SCANCODE_SLEEP},
    {0xE5, SDL_SCANCODE_AC_SEARCH},
    {0xE6, SDL_SCANCODE_AC_BOOKMARKS},
    {0xE7, SDL_SCANCODE_AC_REFRESH},
    {0xE8, SDL_SCANCODE_AC_STOP},
    {0xE9, SDL_SCANCODE_AC_FORWARD},
    {0xEA, SDL_SCANCODE_AC_BACK},
    {0xEB, SDL_SCANCODE_COMPUTER},
    {0xEC, SDL_SCANCODE_MAIL},
    {0xED, SDL_SCANCODE_MEDIASELECT},
};

// The empty braces fill the map with 0, which is SDL_SCANCODE_UNKNOWN, so a code absent from the
// table reads as no key. Table codes must stay below 256, the map's size.
constexpr std::array<SDL_Scancode, 256> MakeScanCodeMap() {
    std::array<SDL_Scancode, 256> map{};
    for (const ScanCode& code : ScanCodes) map[static_cast<size_t>(code.dik)] = code.sdl;
    return map;
}

// Built at compile time, so that IsKeyDown needs one index instead of a search.
constexpr std::array<SDL_Scancode, 256> ScanCodeMap = MakeScanCodeMap();

// An open joystick. The id is SDL's instance id, which stays the same while the device is
// connected, unlike the device index it was opened by.
struct Stick {
    SDL_Joystick* joystick;
    SDL_JoystickID id;
    std::vector<Sint16> rest;  // each axis at rest (a trigger may rest at one end)
};

// Each entry owns one open reference, closed by CloseStick or StopInput.
std::vector<Stick> sticks;
bool joysticksPending = false;  // the kit has started; the joysticks are still to be opened
// True only after the subsystem came up, so that StopInput quits just what was started here.
bool joysticksStarted = false;

void OpenStick(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    // SDL may also announce a device that StartJoysticks has already opened. Opening it again
    // returns the same joystick with one more reference, so without this check it would stand in
    // the list twice.
    for (const Stick& stick : sticks) {
        if (stick.id == id) {
            SDL_JoystickClose(joystick);  // already open: drop the extra reference
            return;
        }
    }
    Stick stick{joystick, id, {}};
    for (int axis = 0; axis < SDL_JoystickNumAxes(joystick); axis++) {
        Sint16 rest = 0;
        // Without a known initial state the axis is taken to rest in the middle.
        if (SDL_JoystickGetAxisInitialState(joystick, axis, &rest) == SDL_FALSE) rest = 0;
        stick.rest.push_back(rest);
    }
    sticks.push_back(stick);
    detail::Log("joystick: %s", SDL_JoystickName(joystick));
}

// An id that isn't in the list, such as that of a joystick that failed to open, changes nothing.
void CloseStick(SDL_JoystickID id) {
    for (size_t i = 0; i < sticks.size(); i++) {
        if (sticks[i].id == id) {
            SDL_JoystickClose(sticks[i].joystick);
            sticks.erase(sticks.begin() + static_cast<long>(i));
            return;
        }
    }
}

// True when a button is down, a hat is off centre or an axis has moved far enough from rest.
bool StickHeld(const Stick& stick) {
    SDL_Joystick* joystick = stick.joystick;
    for (int i = 0; i < SDL_JoystickNumButtons(joystick); i++) {
        if (SDL_JoystickGetButton(joystick, i) != 0) return true;
    }
    for (int i = 0; i < SDL_JoystickNumHats(joystick); i++) {
        if (SDL_JoystickGetHat(joystick, i) != SDL_HAT_CENTERED) return true;
    }
    // The second bound keeps the index within the rest values recorded when the stick was opened.
    for (int i = 0; i < SDL_JoystickNumAxes(joystick) && i < static_cast<int>(stick.rest.size());
         i++) {
        // Worked out as int, since the difference can pass 16 bits. A trigger resting at -32768
        // isn't held at -20000 (moved 12768) but is at 0 (moved 32768).
        const int moved = SDL_JoystickGetAxis(joystick, i) - stick.rest[static_cast<size_t>(i)];
        if (std::abs(moved) > AxisDeadZone) return true;
    }
    return false;
}

// The Kanji key: SDL has no scancode of its own for it. On a Japanese layout the
// Zenkaku/Hankaku key sits where the grave key is, or arrives as mode switch.
bool IsKanjiKey(SDL_Scancode code) {
    if (code == SDL_SCANCODE_MODE) return true;
    // Where the layout gives a backquote for this key, it is an ordinary key and not Kanji.
    return code == SDL_SCANCODE_GRAVE &&
           SDL_GetKeyFromScancode(SDL_SCANCODE_GRAVE) != SDLK_BACKQUOTE;
}

}  // namespace

namespace detail {

// Only notes that joysticks are wanted; StartJoysticks does the opening when it is called later.
void StartInput() {
    sticks.clear();
    joysticksPending = true;
}

void StartJoysticks() {
    if (!joysticksPending) return;
    // Cleared before the attempt, so a failed start isn't tried again until the next StartInput.
    joysticksPending = false;
    joysticksStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!joysticksStarted) return;
    // Covers the devices already connected; later ones come through HandleInputEvent.
    for (int i = 0; i < SDL_NumJoysticks(); i++) OpenStick(i);
}

void StopInput() {
    // The joysticks are closed before their subsystem is quit, since their handles don't outlive
    // it.
    for (const Stick& stick : sticks) SDL_JoystickClose(stick.joystick);
    sticks.clear();
    if (joysticksStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joysticksStarted = false;
    // Also cancels a start that was asked for but never made, so a later StartJoysticks does
    // nothing.
    joysticksPending = false;
}

// SDL gives "which" two meanings: a device index when a joystick is added, an instance id when it
// is removed. OpenStick and CloseStick each take the kind their event carries.
void HandleInputEvent(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED) OpenStick(event.jdevice.which);
    if (event.type == SDL_JOYDEVICEREMOVED) CloseStick(event.jdevice.which);
}

}  // namespace detail

int IsKeyDown(int scanCode) {
    // The range check protects the lookup in the map of 256 entries; a code outside it reads as
    // not held.
    if (!detail::Started() || scanCode < 0 || scanCode > 255) return 0;
    // The array belongs to SDL and changes as events are pumped, so the answer is as fresh as the
    // last pump.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Handled apart from the map because two SDL keys can stand for it, one of them depending on
    // the layout.
    if (scanCode == ScanKanji) {
        return keys[SDL_SCANCODE_MODE] != 0 ||
                       (keys[SDL_SCANCODE_GRAVE] != 0 && IsKanjiKey(SDL_SCANCODE_GRAVE))
                   ? 1
                   : 0;
    }
    const SDL_Scancode code = ScanCodeMap[static_cast<size_t>(scanCode)];
    // Codes without an SDL key map to UNKNOWN and are never held.
    return code != SDL_SCANCODE_UNKNOWN && keys[code] != 0 ? 1 : 0;
}

// Asks the keyboard, then the mouse buttons, then the joysticks, and stops at the first thing
// held.
int AnyInputPressed() {
    if (!detail::Started()) return 0;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Starts at 1 because entry 0 is SDL_SCANCODE_UNKNOWN, which is no key.
    for (int i = 1; i < count; i++) {
        // Kanji keys don't count as input here, though IsKeyDown still reports them. The grave key
        // counts on layouts where it gives a backquote.
        if (keys[i] != 0 && !IsKanjiKey(static_cast<SDL_Scancode>(i))) return 1;
    }
    // The result is a mask of the buttons held; moving the mouse alone doesn't count.
    if (SDL_GetMouseState(nullptr, nullptr) != 0) return 1;
    for (const Stick& stick : sticks) {
        if (StickHeld(stick)) return 1;
    }
    return 0;
}

}  // namespace sdlkit
