// The back screen, the front screen, the shade, drawing pictures onto a screen, and the
// frame clock.
//
// The screens are plain ARGB8888 surfaces, drawn on by the kit itself and copied to the
// window's own surface when shown; where the window's surface holds its pixels the same way
// (a 640 x 480 window), the back screen is that surface itself, and a present copies
// nothing. Pictures whose alpha is all 0 or 255 (every picture
// the game has, and every glyph) are drawn by the kit's own loops; anything else goes
// through SDL's blitters, just as its software renderer would call them.
//
// An erase is put off until something draws on the erased screen: a picture that covers
// the whole of it then needs no erase first, and drawn keyed over black it shows just as
// it does copied opaque.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/internal.h"
#include "kit/sdl/libraries.h"

namespace sdlkit {

namespace {

constexpr int FramesPerSecond = 60;
constexpr int MaxFramesBehind = 4;  // further behind than this, the clock starts afresh
constexpr uint32_t Opaque = 0xFF000000u;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Surface* back = nullptr;  // where the game draws; shown by PresentBackScreen
    bool backOnWindow = false;    // the back screen is the window's surface, seen as ARGB8888
    bool lost = false;  // no memory to move the back screen off the window: nothing more shown
    SDL_Surface* front = nullptr;  // made when first selected: drawing shows at once
    bool drawingToFront = false;
    bool backErased = false;  // an erase put off: the back screen counts as all black
    bool frontErased = false;
    detail::Shade shade = {255, 255, 255};
    detail::ShadeTables tables;
    Uint64 clockStart = 0;  // frame n is due at clockStart + n / 60 s
    Uint64 nextFrame = 0;   // the frame the next present shows
};

Video video;

void MakeTables(detail::ShadeTables& tables, const detail::Shade& shade) {
    tables.full = shade.red == 255 && shade.green == 255 && shade.blue == 255;
    tables.multiplier[0] = shade.red;
    tables.multiplier[1] = shade.green;
    tables.multiplier[2] = shade.blue;
    for (int c = 0; c < 256; c++) {
        tables.red[c] = detail::Scale(c, shade.red);
        tables.green[c] = detail::Scale(c, shade.green);
        tables.blue[c] = detail::Scale(c, shade.blue);
    }
}

SDL_Surface* MakeScreen() {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(
        0, detail::ScreenWidth, detail::ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (screen == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(screen, SDL_BLENDMODE_NONE);
    SDL_FillRect(screen, nullptr, Opaque);
    return screen;
}

bool& Erased(SDL_Surface* screen) {
    return screen == video.front ? video.frontErased : video.backErased;
}

// The screen with any erase put off done.
SDL_Surface* Ready(SDL_Surface* screen) {
    bool& erased = Erased(screen);
    if (erased) {
        SDL_FillRect(screen, nullptr, Opaque);
        erased = false;
    }
    return screen;
}

void CopyScreen(SDL_Surface* from, SDL_Surface* to) {
    Ready(from);
    Erased(to) = false;
    for (int y = 0; y < detail::ScreenHeight; y++) {
        std::memcpy(detail::Row(to, y), detail::Row(from, y),
                    detail::ScreenWidth * sizeof(uint32_t));
    }
}

// The window's surface holds the same four bytes a pixel, alpha aside.
bool SameLayout(const SDL_Surface* window) {
    const SDL_PixelFormat* f = window->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
           f->Bmask == 0x000000FFu;
}

// The window's own surface as the back screen, when it is 640 x 480 with the same layout.
SDL_Surface* BackOnWindow(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w != detail::ScreenWidth ||
        surface->h != detail::ScreenHeight || !SameLayout(surface)) {
        return nullptr;
    }
    SDL_Surface* back = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, detail::ScreenWidth,
                                                           detail::ScreenHeight, 32, surface->pitch,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (back == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_NONE);
    SDL_FillRect(back, nullptr, Opaque);
    return back;
}

// The back screen moves off the window's surface into one of its own, as it was: before
// the front screen is shown there, or once the window's surface is to be made anew (SDL
// frees the old one as it makes the next). False when there is no memory for it.
bool MoveBackOffWindow() {
    if (!video.backOnWindow) return true;
    SDL_Surface* own = MakeScreen();
    if (own == nullptr) return false;
    CopyScreen(video.back, own);
    SDL_FreeSurface(video.back);  // the pixels are the window's
    video.back = own;
    video.backOnWindow = false;
    return true;
}

void Show(SDL_Surface* screen) {
    if (video.lost) return;
    if (screen == video.back && video.backOnWindow) {
        Ready(screen);
        // Refused only when the window's surface is no longer valid (its size changed).
        if (SDL_UpdateWindowSurface(video.window) == 0) return;
        if (!MoveBackOffWindow()) {
            // Drawn on where it is, and never shown again: asking SDL for the window's new
            // surface would free the old one under it.
            video.lost = true;
            return;
        }
        screen = video.back;
    }
    SDL_Surface* window = SDL_GetWindowSurface(video.window);
    if (window == nullptr) return;
    Ready(screen);
    if (window->w == detail::ScreenWidth && window->h == detail::ScreenHeight) {
        if (SameLayout(window)) {
            SDL_LockSurface(window);
            CopyScreen(screen, window);
            SDL_UnlockSurface(window);
        } else {
            SDL_BlitSurface(screen, nullptr, window, nullptr);
        }
    } else {
        // Full screen: the picture as large as it fits, centred, the rest black.
        const double scale = std::min(static_cast<double>(window->w) / detail::ScreenWidth,
                                      static_cast<double>(window->h) / detail::ScreenHeight);
        SDL_Rect to;
        to.w = static_cast<int>(detail::ScreenWidth * scale);
        to.h = static_cast<int>(detail::ScreenHeight * scale);
        to.x = (window->w - to.w) / 2;
        to.y = (window->h - to.h) / 2;
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        SDL_BlitScaled(screen, nullptr, window, &to);
    }
    SDL_UpdateWindowSurface(video.window);
}

// Sleeps until the next frame is due; never spins, and never races to catch up.
void WaitForFrame() {
    if (!detail::CurrentOptions().pacing) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 due = video.clockStart + video.nextFrame * frequency / FramesPerSecond;
    video.nextFrame++;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= due) {
        if (now - due > MaxFramesBehind * frequency / FramesPerSecond) {
            // This late frame starts the clock afresh: the next is due 1/60 s after it.
            video.clockStart = now;
            video.nextFrame = 1;
        }
        return;
    }
    const auto wait = std::chrono::nanoseconds((due - now) * 1000000000ull / frequency);
    std::this_thread::sleep_for(wait);
}

#if defined(__SSE2__)
// Four pixels scaled by the shade: each channel c becomes floor(c * m / 255), which for
// c * m < 65536 is (c * m * 0x8081) >> 23; alpha becomes 255.
inline __m128i ShadeFour(__m128i pixels, __m128i multipliers) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), multipliers);
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), multipliers);
    low = _mm_srli_epi16(_mm_mulhi_epu16(low, reciprocal), 7);
    high = _mm_srli_epi16(_mm_mulhi_epu16(high, reciprocal), 7);
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(Opaque)));
}
#endif

#if defined(__x86_64__)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// DrawRow's work (below) eight pixels at a time, on a processor with AVX2: a fade shades the
// whole screen in every frame. The same arithmetic as ShadeFour, in each half. Gives the
// number of pixels done.
__attribute__((target("avx2"))) int DrawRowEight(const uint32_t* from, uint32_t* to, int w,
                                                 bool keyed, const detail::ShadeTables& t) {
    const short r = t.multiplier[0];
    const short g = t.multiplier[1];
    const short b = t.multiplier[2];
    const __m256i multipliers = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(Opaque));
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i seeThrough =
            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_srli_epi32(pixels, 24), zero),
                            _mm256_cmpeq_epi32(_mm256_and_si256(pixels, colour), zero));
        if (!t.full) {
            __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), multipliers);
            __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), multipliers);
            low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, reciprocal), 7);
            high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, reciprocal), 7);
            pixels = _mm256_or_si256(_mm256_packus_epi16(low, high), opaque);
        }
        if (keyed) {
            const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
            pixels = _mm256_or_si256(_mm256_and_si256(seeThrough, under),
                                     _mm256_andnot_si256(seeThrough, pixels));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), pixels);
    }
    return i;
}
#endif

// One row of a picture onto the screen: shaded unless the shade is full; keyed, pixels of
// alpha 0 or of pure black left out (a keyed form holds its see-through pixels as alpha 0,
// an opaque form drawn keyed as pure black).
void DrawRow(const uint32_t* from, uint32_t* to, int w, bool keyed, const detail::ShadeTables& t) {
    int i = 0;
#if defined(__x86_64__)
    if (w >= 8 && HasAvx2()) i = DrawRowEight(from, to, w, keyed, t);
#endif
#if defined(__SSE2__)
    // A narrow sprite (a bullet is 2 pixels wide) goes by the plain loop alone.
    if (w - i >= 4) {
        const __m128i multipliers =
            _mm_setr_epi16(t.multiplier[2], t.multiplier[1], t.multiplier[0], 0, t.multiplier[2],
                           t.multiplier[1], t.multiplier[0], 0);
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= w; i += 4) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i seeThrough = _mm_or_si128(
                _mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero),
                _mm_cmpeq_epi32(_mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF)), zero));
            if (!t.full) pixels = ShadeFour(pixels, multipliers);
            if (keyed) {
                const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
                pixels = _mm_or_si128(_mm_and_si128(seeThrough, under),
                                      _mm_andnot_si128(seeThrough, pixels));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), pixels);
        }
    }
#endif
    for (; i < w; i++) {
        if (keyed && ((from[i] >> 24) == 0 || (from[i] & 0x00FFFFFFu) == 0)) continue;
        to[i] = t.full ? from[i] : detail::ShadePixel(t, from[i]);
    }
}

}  // namespace

namespace detail {

bool StartVideo(SDL_Window* window) {
    const Shade shade = video.shade;  // a shade set before start-up holds
    video = Video{};
    video.shade = shade;
    MakeTables(video.tables, shade);
    video.back = BackOnWindow(window);
    video.backOnWindow = video.back != nullptr;
    if (video.back == nullptr) video.back = MakeScreen();
    if (video.back == nullptr) return false;
    video.window = window;
    return true;
}

void StopVideo() {
    if (video.front != nullptr) SDL_FreeSurface(video.front);
    if (video.back != nullptr) SDL_FreeSurface(video.back);
    video = Video{};
    MakeTables(video.tables, video.shade);
}

SDL_Surface* DrawTarget() {
    if (video.window == nullptr) return nullptr;
    return Ready(video.drawingToFront ? video.front : video.back);
}

void FinishDrawing() {
    if (video.drawingToFront) Show(video.front);
}

void RepaintWindow() {
    if (video.window == nullptr || video.back == nullptr) return;
    Show(video.front != nullptr ? video.front : video.back);
}

void RestartFrameClock() {
    video.clockStart = SDL_GetPerformanceCounter();
    video.nextFrame = 0;  // the first frame shows at once
}

Shade CurrentShade() {
    return video.shade;
}

uint8_t Scale(int channel, uint8_t by) {
    return static_cast<uint8_t>(channel * by / 255);
}

const ShadeTables& CurrentShadeTables() {
    return video.tables;
}

void DrawBinary(SDL_Surface* picture, const SDL_Rect& source, int x, int y, bool keyed) {
    SDL_Surface* target = DrawTarget();
    if (target == nullptr) return;
    // Clipped to the screen as SDL clips a blit.
    int sx = source.x;
    int sy = source.y;
    int w = source.w;
    int h = source.h;
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    w = std::min(w, target->w - x);
    h = std::min(h, target->h - y);
    if (w <= 0 || h <= 0) return;

    const ShadeTables& t = video.tables;
    if (keyed && t.full && w < 4) {
        // A narrow sprite (the 2-pixel bullets and shots, hundreds a frame) pixel by pixel,
        // as DrawRow's plain loop would, without a call for each of its rows.
        for (int row = 0; row < h; row++) {
            const uint32_t* from = detail::Row(picture, sy + row) + sx;
            uint32_t* to = detail::Row(target, y + row) + x;
            for (int i = 0; i < w; i++) {
                if ((from[i] >> 24) != 0 && (from[i] & 0x00FFFFFFu) != 0) to[i] = from[i];
            }
        }
        return;
    }
    for (int row = 0; row < h; row++) {
        const uint32_t* from = detail::Row(picture, sy + row) + sx;
        uint32_t* to = detail::Row(target, y + row) + x;
        if (!keyed && t.full) {
            std::memcpy(to, from, static_cast<size_t>(w) * sizeof(uint32_t));
        } else {
            DrawRow(from, to, w, keyed, t);
        }
    }
}

void DrawStretchedBinary(SDL_Surface* picture, const SDL_Rect& source, const SDL_Rect& target,
                         bool keyed) {
    SDL_Surface* screen = DrawTarget();
    if (screen == nullptr || target.w <= 0 || target.h <= 0) return;
    // Screen pixel i of the target takes source pixel (i * step + step / 2) >> 16, with
    // step = (source size << 16) / target size, as SDL stretches.
    const uint32_t stepX =
        (static_cast<uint32_t>(source.w) << 16) / static_cast<uint32_t>(target.w);
    const uint32_t stepY =
        (static_cast<uint32_t>(source.h) << 16) / static_cast<uint32_t>(target.h);
    const int left = std::max(0, -target.x);
    const int right = std::min(target.w, screen->w - target.x);  // one past
    const int top = std::max(0, -target.y);
    const int bottom = std::min(target.h, screen->h - target.y);
    if (left >= right || top >= bottom) return;
    const ShadeTables& t = video.tables;
    std::vector<uint32_t> row(static_cast<size_t>(right - left));
    for (int j = top; j < bottom; j++) {
        const int sy =
            source.y + static_cast<int>((static_cast<uint32_t>(j) * stepY + stepY / 2) >> 16);
        const uint32_t* from = detail::Row(picture, sy);
        for (int i = left; i < right; i++) {
            row[static_cast<size_t>(i - left)] =
                from[source.x +
                     static_cast<int>((static_cast<uint32_t>(i) * stepX + stepX / 2) >> 16)];
        }
        uint32_t* to = detail::Row(screen, target.y + j) + target.x + left;
        if (!keyed && t.full) {
            std::memcpy(to, row.data(), row.size() * sizeof(uint32_t));
        } else {
            DrawRow(row.data(), to, right - left, keyed, t);
        }
    }
}

bool CoversErasedScreen(const SDL_Rect& target) {
    SDL_Surface* screen = video.drawingToFront ? video.front : video.back;
    return screen != nullptr && Erased(screen) && target.x <= 0 && target.y <= 0 &&
           target.x + target.w >= screen->w && target.y + target.h >= screen->h;
}

void ForgetErase() {
    SDL_Surface* screen = video.drawingToFront ? video.front : video.back;
    if (screen != nullptr) Erased(screen) = false;
}

void BlitThroughSdl(SDL_Surface* picture, const SDL_Rect& source, const SDL_Rect& target) {
    SDL_Surface* screen = DrawTarget();
    if (screen == nullptr) return;
    SDL_SetSurfaceColorMod(picture, video.shade.red, video.shade.green, video.shade.blue);
    SDL_SetSurfaceAlphaMod(picture, 255);
    SDL_Rect from = source;
    SDL_Rect to = target;
    if (from.w == to.w && from.h == to.h) {
        SDL_BlitSurface(picture, &from, screen, &to);
        return;
    }
    if (to.x >= 0 && to.y >= 0 && to.x + to.w <= screen->w && to.y + to.h <= screen->h) {
        SDL_BlitScaled(picture, &from, screen, &to);
        return;
    }
    // Stretched past an edge: stretched whole first, then clipped, so that clipping does
    // not change which source pixel each screen pixel takes.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, to.w, to.h, 32, picture->format->format);
    if (whole == nullptr) return;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(picture, &blend);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(picture, 255, 255, 255);
    SDL_Rect all = {0, 0, to.w, to.h};
    SDL_BlitScaled(picture, &from, whole, &all);
    SDL_SetSurfaceBlendMode(picture, blend);
    SDL_SetSurfaceColorMod(whole, video.shade.red, video.shade.green, video.shade.blue);
    SDL_SetSurfaceBlendMode(whole, blend);
    SDL_BlitSurface(whole, nullptr, screen, &to);
    SDL_FreeSurface(whole);
}

}  // namespace detail

int SelectDrawScreen(int screen) {
    if (video.window == nullptr) return -1;
    if (screen == BackScreen) {
        video.drawingToFront = false;
    } else if (screen == FrontScreen) {
        if (video.front == nullptr) {
            video.front = MakeScreen();
            // The front screen is shown on the window's surface.
            if (video.front == nullptr || !MoveBackOffWindow()) {
                if (video.front != nullptr) SDL_FreeSurface(video.front);
                video.front = nullptr;
                return -1;
            }
            // The front screen starts as the last picture shown.
            CopyScreen(video.back, video.front);
        }
        video.drawingToFront = true;
    } else {
        return -1;
    }
    return 0;
}

int EraseDrawScreen() {
    if (video.window == nullptr) return -1;
    Erased(video.drawingToFront ? video.front : video.back) = true;
    detail::FinishDrawing();
    return 0;
}

int PresentBackScreen() {
    if (video.window == nullptr) return -1;
    Show(video.back);
    if (video.front != nullptr) CopyScreen(video.back, video.front);
    WaitForFrame();
    return 0;
}

int MakeColorCode(int red, int green, int blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    return (red << 16) | (green << 8) | blue;
}

int SetDrawShade(int red, int green, int blue) {
    video.shade = {static_cast<uint8_t>(std::clamp(red, 0, 255)),
                   static_cast<uint8_t>(std::clamp(green, 0, 255)),
                   static_cast<uint8_t>(std::clamp(blue, 0, 255))};
    MakeTables(video.tables, video.shade);
    return 0;
}

bool ReadBackScreen(std::vector<uint32_t>& pixels) {
    if (video.back == nullptr) return false;
    Ready(video.back);
    pixels.resize(static_cast<size_t>(detail::ScreenWidth) * detail::ScreenHeight);
    for (int y = 0; y < detail::ScreenHeight; y++) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * detail::ScreenWidth,
                    detail::Row(video.back, y), detail::ScreenWidth * sizeof(uint32_t));
    }
    return true;
}

bool SaveBackScreenPng(const std::string& path) {
    std::vector<uint32_t> pixels;
    if (!ReadBackScreen(pixels) || !detail::ImageLibrary()) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), detail::ScreenWidth, detail::ScreenHeight,
                                           32, detail::ScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return false;
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace sdlkit
