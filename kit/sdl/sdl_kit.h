// The kit on SDL2: the operations of kit/kit.h in namespace sdlkit, so that a second
// kit (the recording kit) can draw and play through this one. kit/kit.cpp binds the
// global operations to these for the game's own program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlkit {

int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* text);
int SetWindowIconResource(int resource);
int InitializeKit();
int ShutdownKit();
int PumpWindowMessages();

int SelectDrawScreen(int screen);
int EraseDrawScreen();
int PresentBackScreen();
int MakeColorCode(int red, int green, int blue);
int LoadPictureFile(const char* fileName);
int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles);
int DeleteGraph(int graph);
int BlitGraph(int x, int y, int graph, int transparent);
int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
int DrawFontText(int x, int y, const char* text, int color, int edgeColor);
int SetDrawShade(int red, int green, int blue);

int IsKeyDown(int scanCode);
int AnyInputPressed();

int LoadSoundFile(const char* fileName);
int PlaySoundHandle(int sound, int playType, int restart);
int StopSoundHandle(int sound);
int DeleteSoundHandle(int sound);

// ---- Beyond the game's operations: for the replay driver, tests and benchmarks ----

struct Options {
    bool pacing = true;  // PresentBackScreen waits for the next 1/60 s deadline
    bool sound = true;   // false: run silent, never open an audio device
    bool singleInstance = true;
    bool echoLog = false;  // each line of the log to standard error as well (the program)
};
void SetOptions(const Options& options);

// The back screen as last presented (or as drawn so far), 640 x 480, 0xAARRGGBB rows.
bool ReadBackScreen(std::vector<uint32_t>& pixels);
// Saves the back screen as a PNG file.
bool SaveBackScreenPng(const std::string& path);

}  // namespace sdlkit
