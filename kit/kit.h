// The platform kit: every operation the game asks of its platform. The game includes
// nothing else that touches the operating system. kit/sdl implements it on SDL2 (a real
// window); kit/record wraps it with scripted keys and every call logged, the benchmark
// with keys of its own (see kit/binding.h).
//
// Contract shared by every kit:
// - A valid graph or sound handle is never 0 and never -1; an operation given 0, -1,
//   a freed handle or a number never issued does nothing and returns -1.
// - Every operation returns an int; the game tests only InitializeKit and
//   PumpWindowMessages for -1.
#pragma once

// SelectDrawScreen targets.
inline constexpr int BackScreen = -2;
inline constexpr int FrontScreen = -4;

// PlaySoundHandle play types.
inline constexpr int PlayToEnd = 0;         // returns when the sound has ended
inline constexpr int PlayInBackground = 1;  // plays once, returns at once
inline constexpr int PlayLooped = 3;        // repeats until stopped

// Keyboard scan codes (DirectInput numbering), as the game names its keys.
inline constexpr int ScanEscape = 0x01;
inline constexpr int ScanA = 0x1E;
inline constexpr int ScanZ = 0x2C;
inline constexpr int ScanX = 0x2D;
inline constexpr int ScanKanji = 0x94;
inline constexpr int ScanHome = 0xC7;
inline constexpr int ScanLeft = 0xCB;
inline constexpr int ScanRight = 0xCD;
inline constexpr int ScanInsert = 0xD2;

// Every operation, one row each: X(name, (parameters), (arguments)) under what it does.
// The operations below, the SDL kit's (kit/sdl/sdl_kit.h) and every binding and wrapper
// (kit/binding.h) are made from this one list: a new operation is one row here.
// clang-format off
#define CORVESSA_KIT_OPERATIONS(X)                                                                 \
    /* ---- Window and start-up ---- */                                                            \
    /* 1: a window rather than the full screen; called once before InitializeKit. */               \
    X(ChangeWindowMode, (int windowed), (windowed))                                                \
    /* The window's caption from its creation on. */                                               \
    X(SetWindowCaption, (const char* text), (text))                                                \
    /* The window's icon; 101 is the game's own, built into the program. */                        \
    X(SetWindowIconResource, (int resource), (resource))                                           \
    /* Opens the 640 x 480 window with input, sound and a back screen: 0, or -1 when it */         \
    /* cannot; a second copy of the game ends here with exit code 0. */                            \
    X(InitializeKit, (), ())                                                                       \
    /* Releases everything the kit holds and closes the window. */                                 \
    X(ShutdownKit, (), ())                                                                         \
    /* Handles the window's messages: -1 once it has been closed, else 0; waits while the */       \
    /* window is inactive. */                                                                      \
    X(PumpWindowMessages, (), ())                                                                  \
    /* ---- Drawing ---- */                                                                        \
    /* BackScreen or FrontScreen becomes the target of all drawing. */                             \
    X(SelectDrawScreen, (int screen), (screen))                                                    \
    /* Fills the draw screen with black. */                                                        \
    X(EraseDrawScreen, (), ())                                                                     \
    /* Shows the back screen and waits for the next frame (1/60 s): the loop's only pacing. */     \
    X(PresentBackScreen, (), ())                                                                   \
    /* The colour code of red, green and blue (0 to 255 each). */                                  \
    X(MakeColorCode, (int red, int green, int blue), (red, green, blue))                           \
    /* Loads a whole picture (BMP, JPEG, PNG; "_a" before the extension: its alpha) into a */      \
    /* new graph: its handle, or -1. */                                                            \
    X(LoadPictureFile, (const char* fileName), (fileName))                                         \
    /* Loads a picture and cuts it into tiles row by row from the left, one handle each in */      \
    /* handles: 0, or -1 with handles untouched. */                                                \
    X(LoadTileSheet,                                                                               \
      (const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,              \
        int tileHeight, int* handles),                                                             \
      (fileName, tileCount, tilesPerRow, rows, tileWidth, tileHeight, handles))                    \
    /* Frees a graph loaded by LoadPictureFile (beyond the platform's original set: each */        \
    /* full-screen picture is freed as a new one replaces it, so long runs stay flat). */          \
    X(DeleteGraph, (int graph), (graph))                                                           \
    /* Draws the graph with its top-left at (x, y); transparent 1: black is skipped and an */      \
    /* alpha channel blended, 0: copied opaque. */                                                 \
    X(BlitGraph, (int x, int y, int graph, int transparent), (x, y, graph, transparent))           \
    /* Draws the graph stretched onto x1 <= x < x2, y1 <= y < y2. */                               \
    X(BlitGraphStretched,                                                                          \
      (int x1, int y1, int x2, int y2, int graph, int transparent),                                \
      (x1, y1, x2, y2, graph, transparent))                                                        \
    /* Draws UTF-8 text in the fixed-pitch 16-pixel font with its top-left at (x, y). */           \
    X(DrawFontText,                                                                                \
      (int x, int y, const char* text, int color, int edgeColor),                                  \
      (x, y, text, color, edgeColor))                                                              \
    /* Scales every channel of all later drawing by value / 255, until the next call. */           \
    X(SetDrawShade, (int red, int green, int blue), (red, green, blue))                            \
    /* ---- Input ---- */                                                                          \
    /* 1 while the key with this scan code is held, else 0. */                                     \
    X(IsKeyDown, (int scanCode), (scanCode))                                                       \
    /* Non-zero while any key (Kanji excepted), button or direction is held. */                    \
    X(AnyInputPressed, (), ())                                                                     \
    /* ---- Sound ---- */                                                                          \
    /* Decodes a sound effect or opens a piece of music (WAV, MP3): its handle, or -1. */          \
    X(LoadSoundFile, (const char* fileName), (fileName))                                           \
    /* Plays the sound (PlayToEnd, PlayInBackground, PlayLooped); restart 1 starts a */            \
    /* playing sound again from its beginning, 0 leaves it alone. */                               \
    X(PlaySoundHandle, (int sound, int playType, int restart), (sound, playType, restart))         \
    /* Stops the sound without rewinding it. */                                                    \
    X(StopSoundHandle, (int sound), (sound))                                                       \
    /* Stops and frees the sound; the handle is invalid afterwards. */                             \
    X(DeleteSoundHandle, (int sound), (sound))
// clang-format on

#define CORVESSA_KIT_DECLARE(name, parameters, arguments) int name parameters;
CORVESSA_KIT_OPERATIONS(CORVESSA_KIT_DECLARE)
#undef CORVESSA_KIT_DECLARE

// Colour codes are 0xRRGGBB in the kits' 32-bit screen format.
inline constexpr int ColorRed(int code) {
    return (code >> 16) & 0xFF;
}
inline constexpr int ColorGreen(int code) {
    return (code >> 8) & 0xFF;
}
inline constexpr int ColorBlue(int code) {
    return code & 0xFF;
}
