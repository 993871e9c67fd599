// Sound on SDL2_mixer. Each sound handle is one voice: a short effect is decoded whole
// into a chunk with a mixer channel of its own; a long piece (music) is streamed, since
// decoding minutes of MP3 at a change of music would stall that frame. The mixer streams
// one piece at a time, which is all the game plays at once.
//
// The device is opened as the first sound is loaded rather than as the kit starts: by then
// the mixer library has come in, while the first frame showed (libraries.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/internal.h"
#include "kit/sdl/libraries.h"

namespace sdlkit {

namespace {

constexpr int kFirstSound = 0x01000000;   // apart from graph handles; never 0 or -1
constexpr double kStreamedSeconds = 8.0;  // longer than this is streamed
constexpr int kFrequency = 44100;
constexpr int kBufferSamples = 1024;

struct Sound {
    bool live = false;
    std::string name;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    int channel = -1;     // the chunk's own mixer channel
    bool paused = false;  // stopped without rewinding
    bool looped = false;
    double seconds = 0;  // its length
};

struct Mixer {
    bool pending = false;  // the kit has started with sound, the device is not yet opened
    bool open = false;
    std::vector<Sound> sounds;
    std::vector<int> freeChannels;
    int channels = 0;
    int streaming = -1;  // the sound whose music the mixer streams
};

Mixer mixer;

Sound* FindSound(int handle) {
    if (!mixer.open || handle < kFirstSound ||
        handle - kFirstSound >= static_cast<int>(mixer.sounds.size())) {
        return nullptr;
    }
    Sound& sound = mixer.sounds[static_cast<size_t>(handle - kFirstSound)];
    return sound.live ? &sound : nullptr;
}

uint32_t LittleEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--) value = (value << 8) | p[i];
    return value;
}

// Every format chunk of a WAV file names 1 to 8 channels (the mixer keeps only the low
// byte of the count) of whole bytes at a rate of audio. Chunks are walked as the mixer's
// streaming reader walks them, to a chunk of no length.
bool WavFormatsFit(SDL_RWops* file) {
    uint8_t chunk[8];
    while (SDL_RWread(file, chunk, 1, 8) == 8) {
        const uint32_t length = LittleEndian(chunk + 4, 4);
        if (length == 0) break;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[16];  // encoding, channels, rate, bytes a second, block, bits
            if (length < sizeof format || SDL_RWread(file, format, 1, 16) != 16) return false;
            const uint32_t channels = LittleEndian(format + 2, 2);
            const uint32_t rate = LittleEndian(format + 4, 4);
            const uint32_t bits = LittleEndian(format + 14, 2);
            if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || bits < 8 ||
                bits > 64) {
                return false;
            }
            if (SDL_RWseek(file, length - sizeof format, RW_SEEK_CUR) < 0) return false;
        } else if (SDL_RWseek(file, length, RW_SEEK_CUR) < 0) {
            return false;
        }
    }
    return true;
}

// Whether the mixer may open the file as a stream. Its streaming reader takes the format
// of a WAV or AIFF file as the header gives it and divides by it (a WAV of no channels
// crashes the program): such a file is streamed only when its format is sound, else it
// is decoded whole by SDL's own reader, which checks it.
bool MayStream(const char* fileName) {
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    if (file == nullptr) return false;
    uint8_t head[12];
    bool may = true;
    if (SDL_RWread(file, head, 1, sizeof head) == sizeof head) {
        if (std::memcmp(head, "FORM", 4) == 0) {
            may = false;
        } else if (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "WAVE", 4) == 0) {
            may = WavFormatsFit(file);
        }
    }
    SDL_RWclose(file);
    return may;
}

int IndexOf(const Sound& sound) {
    return static_cast<int>(&sound - mixer.sounds.data());
}

int TakeChannel() {
    if (!mixer.freeChannels.empty()) {
        const int channel = mixer.freeChannels.back();
        mixer.freeChannels.pop_back();
        return channel;
    }
    mixer.channels = Mix_AllocateChannels(mixer.channels + 1);
    return mixer.channels - 1;
}

bool IsPlaying(const Sound& sound) {
    if (sound.paused) return false;
    if (sound.chunk != nullptr) return Mix_Playing(sound.channel) != 0;
    return mixer.streaming == IndexOf(sound) && Mix_PlayingMusic() != 0;
}

bool Start(Sound& sound, int playType) {
    const bool looped = playType == PlayLooped;
    sound.paused = false;
    sound.looped = looped;
    if (sound.chunk != nullptr) {
        Mix_HaltChannel(sound.channel);
        return Mix_PlayChannel(sound.channel, sound.chunk, looped ? -1 : 0) >= 0;
    }
    if (mixer.streaming >= 0 && mixer.streaming != IndexOf(sound)) {
        mixer.sounds[static_cast<size_t>(mixer.streaming)].paused = false;
    }
    mixer.streaming = IndexOf(sound);
    // Looping inside the mixer's stream has no gap between the end and the start.
    return Mix_PlayMusic(sound.music, looped ? -1 : 1) == 0;
}

void Resume(Sound& sound) {
    sound.paused = false;
    if (sound.chunk != nullptr) {
        Mix_Resume(sound.channel);
    } else {
        Mix_ResumeMusic();
    }
}

void OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        detail::Log("sound: no device (%s): running silent", SDL_GetError());
        return;
    }
    if (!detail::MixerLibrary()) {
        detail::Log("sound: no mixer library (%s): running silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kBufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        detail::Log("sound: cannot open the device (%s): running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The game's sounds are WAV, which the mixer reads itself, and MP3.
    const int decoders = Mix_Init(MIX_INIT_MP3);
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    detail::Log("sound: driver %s, %d Hz, %d channels, MP3 %s", SDL_GetCurrentAudioDriver(),
                frequency, channels, (decoders & MIX_INIT_MP3) != 0 ? "yes" : "no");
    // Music and effects play at the mixer's full volume, which adds them and clips the sum:
    // their levels are set in the data, with room for the loudest scenes (tools/gen).
    mixer.channels = Mix_AllocateChannels(0);
    mixer.open = true;
}

// Whether sounds play, the device opened first if it is still to be.
bool Ready() {
    if (mixer.pending) {
        mixer.pending = false;
        OpenDevice();
    }
    return mixer.open;
}

}  // namespace

namespace detail {

void StartSound() {
    mixer = Mixer{};
    if (!CurrentOptions().sound) {
        Log("sound: off");
        return;
    }
    mixer.pending = true;
}

void StopSound() {
    if (!mixer.open) {
        mixer = Mixer{};
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (Sound& sound : mixer.sounds) {
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
        if (sound.music != nullptr) Mix_FreeMusic(sound.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer = Mixer{};
}

}  // namespace detail

int LoadSoundFile(const char* fileName) {
    if (!Ready() || fileName == nullptr) return -1;
    Sound sound;
    sound.live = true;
    sound.name = fileName;
    // Opening a stream costs next to nothing; only a short sound is then decoded whole.
    sound.music = MayStream(fileName) ? Mix_LoadMUS(fileName) : nullptr;
    if (sound.music != nullptr && Mix_MusicDuration(sound.music) <= kStreamedSeconds) {
        Mix_FreeMusic(sound.music);
        sound.music = nullptr;
    }
    if (sound.music == nullptr) {
        // Closed here, not by the mixer: given a file it cannot recognise, the mixer would
        // leave it open however asked.
        SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
        if (file != nullptr) {
            sound.chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        if (sound.chunk == nullptr) {
            detail::Log("LoadSoundFile: cannot read %s (%s)", fileName, Mix_GetError());
            return -1;
        }
        sound.channel = TakeChannel();
        int frequency = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const double bytesPerSecond =
            static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        sound.seconds = bytesPerSecond > 0 ? sound.chunk->alen / bytesPerSecond : 0;
    } else {
        sound.seconds = std::max(0.0, Mix_MusicDuration(sound.music));  // -1: unknown
    }
    mixer.sounds.push_back(sound);
    return kFirstSound + static_cast<int>(mixer.sounds.size()) - 1;
}

int PlaySoundHandle(int handle, int playType, int restart) {
    Sound* sound = FindSound(handle);
    if (sound == nullptr) return -1;
    if (playType != PlayToEnd && playType != PlayInBackground && playType != PlayLooped) {
        return -1;
    }
    if (restart == 0 && IsPlaying(*sound)) {
        // Left alone; PlayToEnd still waits for its end, unless it never ends.
    } else if (restart == 0 && sound->paused &&
               (sound->chunk != nullptr || mixer.streaming == IndexOf(*sound))) {
        Resume(*sound);
    } else if (!Start(*sound, playType)) {
        detail::Log("PlaySoundHandle: cannot play %s (%s)", sound->name.c_str(), Mix_GetError());
        return -1;
    }
    if (playType == PlayToEnd && !sound->looped) {
        // Bounded, should the device stop consuming sound.
        const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(sound->seconds * 1000) + 2000;
        while (IsPlaying(*sound) && SDL_GetTicks64() < end) SDL_Delay(5);
    }
    return 0;
}

int StopSoundHandle(int handle) {
    Sound* sound = FindSound(handle);
    if (sound == nullptr) return -1;
    if (!IsPlaying(*sound)) return 0;
    sound->paused = true;
    if (sound->chunk != nullptr) {
        Mix_Pause(sound->channel);
    } else {
        Mix_PauseMusic();
    }
    return 0;
}

int DeleteSoundHandle(int handle) {
    Sound* sound = FindSound(handle);
    if (sound == nullptr) return -1;
    if (sound->chunk != nullptr) {
        Mix_HaltChannel(sound->channel);
        Mix_FreeChunk(sound->chunk);
        mixer.freeChannels.push_back(sound->channel);
    } else {
        if (mixer.streaming == IndexOf(*sound)) {
            Mix_HaltMusic();
            mixer.streaming = -1;
        }
        Mix_FreeMusic(sound->music);
    }
    *sound = Sound{};  // the handle names nothing from now on
    return 0;
}

}  // namespace sdlkit
