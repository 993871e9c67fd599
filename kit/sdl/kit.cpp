// Placeholder until the SDL kit is written: every operation fails.
#include "kit/sdl/sdl_kit.h"

namespace sdlkit {

// Answers each call with a fixed failure value, -1 from the int functions and false from the bool
// ones, touching no state, so the order of calls makes no difference.
int ChangeWindowMode(int) { return -1; }
int SetWindowCaption(const char*) { return -1; }
int SetWindowIconResource(int) { return -1; }
int InitializeKit() { return -1; }
int ShutdownKit() { return -1; }
int PumpWindowMessages() { return -1; }
int SelectDrawScreen(int) { return -1; }
int EraseDrawScreen() { return -1; }
int PresentBackScreen() { return -1; }
int MakeColorCode(int, int, int) { return -1; }
int LoadPictureFile(const char*) { return -1; }
// Nothing is written through the pointer, so the caller's ints keep their earlier values.
int LoadTileSheet(const char*, int, int, int, int, int, int*) { return -1; }
int DeleteGraph(int) { return -1; }
int BlitGraph(int, int, int, int) { return -1; }
int BlitGraphStretched(int, int, int, int, int, int) { return -1; }
int DrawFontText(int, int, const char*, int, int) { return -1; }
int SetDrawShade(int, int, int) { return -1; }
// A bare condition takes -1 as true; compare the result with a number instead.
int IsKeyDown(int) { return -1; }
int AnyInputPressed() { return -1; }
int LoadSoundFile(const char*) { return -1; }
int PlaySoundHandle(int, int, int) { return -1; }
int StopSoundHandle(int) { return -1; }
int DeleteSoundHandle(int) { return -1; }
// With no return value, the dropped options go unreported.
void SetOptions(const Options&) {}
// The vector is not even cleared: only the result tells.
bool ReadBackScreen(std::vector<uint32_t>&) { return false; }
bool SaveBackScreenPng(const std::string&) { return false; }

}  // namespace sdlkit
