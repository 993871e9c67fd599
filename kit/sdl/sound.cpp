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

constexpr int FirstSound = 0x01000000;   // apart from graph handles; never 0 or -1
constexpr double StreamedSeconds = 8.0;  // longer than this is streamed
// The game's sound files are far smaller. A file decoded whole is held whole as well, so
// it is bounded tighter than music, which is streamed.
constexpr long long LargestSoundFile = 64ll << 20;
constexpr long long LargestDecodedWhole = 8ll << 20;
// A short sound whose frames outlast its header's claim by more than this is refused: the
// mixer would decode all of them, for as long as they take, into one chunk.
constexpr double ClaimSlackSeconds = 1.0;
constexpr int Frequency = 44100;
constexpr int BufferSamples = 1024;

struct Sound {
    bool live = false;
    std::string name;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    SDL_RWops* file = nullptr;  // the streamed music's file, open while it lives
    int channel = -1;           // the chunk's own mixer channel
    bool paused = false;        // stopped without rewinding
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
    if (!mixer.open || handle < FirstSound ||
        handle - FirstSound >= static_cast<int>(mixer.sounds.size())) {
        return nullptr;
    }
    Sound& sound = mixer.sounds[static_cast<size_t>(handle - FirstSound)];
    return sound.live ? &sound : nullptr;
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
    if (Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, 2, BufferSamples, nullptr,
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
        if (sound.file != nullptr) SDL_RWclose(sound.file);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer = Mixer{};
}

}  // namespace detail

int LoadSoundFile(const char* fileName) {
    if (!Ready() || fileName == nullptr) return -1;
    auto refuse = [fileName](SDL_RWops* file, const char* why) {
        detail::Log("LoadSoundFile: cannot read %s (%s)", fileName, why);
        if (file != nullptr) SDL_RWclose(file);
        return -1;
    };
    SDL_RWops* file = detail::OpenCheckedFile(fileName, LargestSoundFile);
    detail::SoundFileShape shape;
    if (file == nullptr || !detail::CheckSoundFile(file, shape)) {
        return refuse(file, SDL_GetError());
    }
    Sound sound;
    sound.live = true;
    sound.name = fileName;
    // Opening a stream costs next to nothing; only a short sound is then decoded whole.
    sound.music = Mix_LoadMUS_RW(file, 0);
    if (sound.music != nullptr && Mix_MusicDuration(sound.music) > StreamedSeconds) {
        sound.file = file;
        sound.seconds = Mix_MusicDuration(sound.music);
    } else {
        if (sound.music != nullptr) Mix_FreeMusic(sound.music);
        sound.music = nullptr;
        if (shape.seconds > StreamedSeconds + ClaimSlackSeconds) {
            return refuse(file, "its header claims a short sound, its frames a long one");
        }
        if (SDL_RWsize(file) > LargestDecodedWhole) {
            return refuse(file, "too many bytes for a short sound");
        }
        // Closed here, not by the mixer: given a file it cannot read, the mixer would
        // leave it open however asked.
        SDL_RWseek(file, 0, RW_SEEK_SET);
        sound.chunk = Mix_LoadWAV_RW(file, 0);
        SDL_RWclose(file);
        if (sound.chunk == nullptr) return refuse(nullptr, Mix_GetError());
        sound.channel = TakeChannel();
        int frequency = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const double bytesPerSecond =
            static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        sound.seconds = bytesPerSecond > 0 ? sound.chunk->alen / bytesPerSecond : 0;
    }
    mixer.sounds.push_back(sound);
    return FirstSound + static_cast<int>(mixer.sounds.size()) - 1;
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
        SDL_RWclose(sound->file);
    }
    *sound = Sound{};  // the handle names nothing from now on
    return 0;
}

}  // namespace sdlkit
