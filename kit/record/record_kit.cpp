// Placeholder until the recording kit is written.
#include "kit/kit.h"
#include "kit/record/replay.h"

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
int LoadTileSheet(const char*, int, int, int, int, int, int*) { return -1; }
int BlitGraph(int, int, int, int) { return -1; }
int BlitGraphStretched(int, int, int, int, int, int) { return -1; }
int DrawFontText(int, int, const char*, int, int) { return -1; }
int SetDrawShade(int, int, int) { return -1; }
int IsKeyDown(int) { return -1; }
int AnyInputPressed() { return -1; }
int LoadSoundFile(const char*) { return -1; }
int PlaySoundHandle(int, int, int) { return -1; }
int StopSoundHandle(int) { return -1; }
int DeleteSoundHandle(int) { return -1; }
namespace replay {
Result Run(const Options&) { return {}; }
bool ParseRanges(const std::string&, std::set<int>&) { return false; }
std::vector<nlohmann::json> Calls(const Result&, int, const std::string&) { return {}; }
nlohmann::json State(const Result&, int) { return {}; }
}  // namespace replay
namespace replay {
void ResetForTest(const std::string&) {}
std::vector<nlohmann::json> TakeCalls() { return {}; }
nlohmann::json StateJson() { return {}; }
}  // namespace replay
