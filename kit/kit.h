// The platform kit: every operation the game asks of its platform. The game includes
// nothing else that touches the operating system. Two kits implement this header:
// kit/sdl (a real window, SDL2) and kit/record (scripted keys, every call logged).
//
// Contract shared by both kits:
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

// Window and start-up.
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* text);
int SetWindowIconResource(int resource);
int InitializeKit();
int ShutdownKit();
int PumpWindowMessages();

// Drawing.
int SelectDrawScreen(int screen);
int EraseDrawScreen();
int PresentBackScreen();
int MakeColorCode(int red, int green, int blue);
int LoadPictureFile(const char* fileName);
int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles);
// Frees a graph loaded by LoadPictureFile (not in the platform's original set: the game
// releases each full-screen image that a new one replaces, so long runs stay flat).
int DeleteGraph(int graph);
int BlitGraph(int x, int y, int graph, int transparent);
int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
int DrawFontText(int x, int y, const char* text, int color, int edgeColor);
int SetDrawShade(int red, int green, int blue);

// Input.
int IsKeyDown(int scanCode);
int AnyInputPressed();

// Sound.
int LoadSoundFile(const char* fileName);
int PlaySoundHandle(int sound, int playType, int restart);
int StopSoundHandle(int sound);
int DeleteSoundHandle(int sound);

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
