// The game program's kit operations, bound to the SDL kit.
#include "kit/kit.h"

#include "kit/sdl/sdl_kit.h"

int ChangeWindowMode(int windowed) {
    return sdlkit::ChangeWindowMode(windowed);
}
int SetWindowCaption(const char* text) {
    return sdlkit::SetWindowCaption(text);
}
int SetWindowIconResource(int resource) {
    return sdlkit::SetWindowIconResource(resource);
}
int InitializeKit() {
    return sdlkit::InitializeKit();
}
int ShutdownKit() {
    return sdlkit::ShutdownKit();
}
int PumpWindowMessages() {
    return sdlkit::PumpWindowMessages();
}
int SelectDrawScreen(int screen) {
    return sdlkit::SelectDrawScreen(screen);
}
int EraseDrawScreen() {
    return sdlkit::EraseDrawScreen();
}
int PresentBackScreen() {
    return sdlkit::PresentBackScreen();
}
int MakeColorCode(int red, int green, int blue) {
    return sdlkit::MakeColorCode(red, green, blue);
}
int LoadPictureFile(const char* fileName) {
    return sdlkit::LoadPictureFile(fileName);
}
int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    return sdlkit::LoadTileSheet(fileName, tileCount, tilesPerRow, rows, tileWidth, tileHeight,
                                 handles);
}
int DeleteGraph(int graph) {
    return sdlkit::DeleteGraph(graph);
}
int BlitGraph(int x, int y, int graph, int transparent) {
    return sdlkit::BlitGraph(x, y, graph, transparent);
}
int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    return sdlkit::BlitGraphStretched(x1, y1, x2, y2, graph, transparent);
}
int DrawFontText(int x, int y, const char* text, int color, int edgeColor) {
    return sdlkit::DrawFontText(x, y, text, color, edgeColor);
}
int SetDrawShade(int red, int green, int blue) {
    return sdlkit::SetDrawShade(red, green, blue);
}
int IsKeyDown(int scanCode) {
    return sdlkit::IsKeyDown(scanCode);
}
int AnyInputPressed() {
    return sdlkit::AnyInputPressed();
}
int LoadSoundFile(const char* fileName) {
    return sdlkit::LoadSoundFile(fileName);
}
int PlaySoundHandle(int sound, int playType, int restart) {
    return sdlkit::PlaySoundHandle(sound, playType, restart);
}
int StopSoundHandle(int sound) {
    return sdlkit::StopSoundHandle(sound);
}
int DeleteSoundHandle(int sound) {
    return sdlkit::DeleteSoundHandle(sound);
}
