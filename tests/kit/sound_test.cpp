// Sound: one voice per handle, restart and resume, looping, streamed music, and every
// operation doing nothing quietly when there is no sound device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test does not upset the measured
// length.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Listens to what the mixer plays (the dummy driver plays in real time).
struct Listener {
    // Guards both fields below: the mixer calls Listen on SDL's audio thread while the test thread
    // starts and stops the recording.
    std::mutex lock;
    std::vector<int16_t> left;  // every sample of the left channel since Start
    bool recording = false;
};
Listener listener;

// The mixer hands over interleaved 16-bit stereo, so bytes / 2 is the number of samples and every
// second one is the left channel: 4096 bytes hold 2048 samples, 1024 of them kept. SetUp checks
// that format before this is installed.
void Listen(void*, Uint8* stream, int bytes) {
    std::lock_guard<std::mutex> guard(listener.lock);
    // The callback stays installed for the whole test, so without this the vector would grow
    // between recordings too.
    if (!listener.recording) return;
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i + 1 < bytes / 2; i += 2) listener.left.push_back(samples[i]);
}

void StartListening() {
    std::lock_guard<std::mutex> guard(listener.lock);
    // Drops what an earlier recording left, under the same lock that turns recording on, so that
    // no old sample is counted as new.
    listener.left.clear();
    listener.recording = true;
}

std::vector<int16_t> StopListening() {
    std::lock_guard<std::mutex> guard(listener.lock);
    listener.recording = false;
    // The copy is made while the lock is still held, so the audio thread cannot add to the vector
    // meanwhile.
    return listener.left;
}

// Anything audible during the next tenth of a second.
bool Audible() {
    // This blocks for a tenth of a second, which counts towards the timing of the test that calls
    // it. The limit of 1000 is far below the 8000 of Tone.
    StartListening();
    Sleep(0.1);
    for (int16_t s : StopListening()) {
        if (std::abs(s) > 1000) return true;
    }
    return false;
}

// Turns sound on and taps the mixer's output, so that tests can judge what is heard as well as
// what the calls return. The timings are real, because the dummy driver plays at normal speed.
class Sound : public KitTest {
  protected:
    sdlkit::Options KitOptions() override {
        sdlkit::Options options = QuietOptions();
        options.sound = true;
        return options;
    }
    void SetUp() override {
        KitTest::SetUp();
        // The kit opens the device as the first sound is loaded.
        EXPECT_EQ(sdlkit::LoadSoundFile("no-such-file.wav"), -1);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Mix_QuerySpec gives 0 while no device is open, so the failed load above must come first.
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "no dummy device";
        // Listen reads the stream as int16_t pairs, so any other format or channel count would
        // make its samples meaningless.
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
        Mix_SetPostMix(Listen, nullptr);
    }
    void TearDown() override {
        // Takes the callback off before the base class shuts the kit down.
        Mix_SetPostMix(nullptr, nullptr);
        KitTest::TearDown();
    }
};

TEST_F(Sound, HandlesAreNeverZeroOrMinusOne) {
    WriteWav("a.wav", Tone(0.1));
    for (int i = 0; i < 3; i++) {
        const int handle = sdlkit::LoadSoundFile("a.wav");
        EXPECT_NE(handle, 0);
        EXPECT_NE(handle, -1);
    }
}

TEST_F(Sound, PlayToEndReturnsWhenTheSoundHasEnded) {
    WriteWav("half.wav", Tone(0.5));
    const int sound = sdlkit::LoadSoundFile("half.wav");
    const auto start = Clock::now();
    ASSERT_EQ(sdlkit::PlaySoundHandle(sound, PlayToEnd, 1), 0);
    const double took = Since(start);
    // The lower bound shows that the call waited for the half second of sound, with a little
    // slack; the upper one is wide enough for a busy machine.
    EXPECT_GE(took, 0.45);
    EXPECT_LT(took, 3.0);
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, PlayInBackgroundReturnsAtOnceAndPlaysOnce) {
    WriteWav("half.wav", Tone(0.5));
    const int sound = sdlkit::LoadSoundFile("half.wav");
    const auto start = Clock::now();
    ASSERT_EQ(sdlkit::PlaySoundHandle(sound, PlayInBackground, 1), 0);
    EXPECT_LT(Since(start), 0.1);
    EXPECT_TRUE(Audible());
    // With the tenth of a second spent in Audible, this is about 0.7 s after the start, well past
    // the 0.5 s of the sound.
    Sleep(0.6);
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, RestartOneStartsAPlayingSoundAgainAndZeroLeavesIt) {
    WriteWav("one.wav", Tone(1.0));
    const int sound = sdlkit::LoadSoundFile("one.wav");
    // Half way through, restart 0 leaves it: it ends after the other half.
    sdlkit::PlaySoundHandle(sound, PlayInBackground, 1);
    Sleep(0.5);
    auto start = Clock::now();
    sdlkit::PlaySoundHandle(sound, PlayToEnd, 0);
    // About 0.5 s should be left. Returning at once would take nearly 0 s and starting again 1 s,
    // and both fall outside 0.3 to 0.8.
    EXPECT_GE(Since(start), 0.3) << "PlayToEnd waits for the end of the sound left playing";
    EXPECT_LT(Since(start), 0.8);
    // Half way through, restart 1 starts it from its beginning: a whole second more.
    sdlkit::PlaySoundHandle(sound, PlayInBackground, 1);
    Sleep(0.5);
    start = Clock::now();
    sdlkit::PlaySoundHandle(sound, PlayToEnd, 1);
    // Without the restart only about half a second would be left, so 0.9 tells the two apart.
    EXPECT_GE(Since(start), 0.9);
}

TEST_F(Sound, StopDoesNotRewind) {
    WriteWav("one.wav", Tone(1.0));
    const int sound = sdlkit::LoadSoundFile("one.wav");
    sdlkit::PlaySoundHandle(sound, PlayInBackground, 1);
    Sleep(0.5);
    ASSERT_EQ(sdlkit::StopSoundHandle(sound), 0);
    EXPECT_FALSE(Audible());
    // The clock starts after the silent check, so only the remaining half second is measured; a
    // rewound sound would take a full second and fail the upper bound.
    const auto start = Clock::now();
    sdlkit::PlaySoundHandle(sound, PlayToEnd, 0);  // goes on from where it stopped
    EXPECT_GE(Since(start), 0.3);
    EXPECT_LT(Since(start), 0.8);
    EXPECT_EQ(sdlkit::StopSoundHandle(sound), 0);  // stopping a silent sound is harmless
}

TEST_F(Sound, PlayToEndOnALoopingSoundReturnsAtOnce) {
    WriteWav("short.wav", Tone(0.2));
    const int sound = sdlkit::LoadSoundFile("short.wav");
    sdlkit::PlaySoundHandle(sound, PlayLooped, 1);
    const auto start = Clock::now();
    EXPECT_EQ(sdlkit::PlaySoundHandle(sound, PlayToEnd, 0), 0);
    EXPECT_LT(Since(start), 0.5) << "it would never end";
    EXPECT_TRUE(Audible());
}

TEST_F(Sound, LoopedSoundRepeatsUntilStopped) {
    WriteWav("short.wav", Tone(0.2));
    const int sound = sdlkit::LoadSoundFile("short.wav");
    ASSERT_EQ(sdlkit::PlaySoundHandle(sound, PlayLooped, 1), 0);
    // More than three lengths of the 0.2 s sound, so anything heard now comes from a repeat.
    Sleep(0.7);
    EXPECT_TRUE(Audible());
    sdlkit::StopSoundHandle(sound);
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, EachHandleIsItsOwnVoice) {
    WriteWav("a.wav", Tone(0.6));
    const int a = sdlkit::LoadSoundFile("a.wav");
    const int b = sdlkit::LoadSoundFile("a.wav");
    sdlkit::PlaySoundHandle(a, PlayLooped, 1);
    sdlkit::PlaySoundHandle(b, PlayInBackground, 1);
    sdlkit::StopSoundHandle(b);
    EXPECT_TRUE(Audible()) << "stopping one voice leaves the other playing";
    sdlkit::StopSoundHandle(a);
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, DeleteStopsAndFreesTheHandle) {
    WriteWav("a.wav", Tone(2.0));
    const int sound = sdlkit::LoadSoundFile("a.wav");
    // Looped, so the silence after the delete cannot be the sound reaching its own end.
    sdlkit::PlaySoundHandle(sound, PlayLooped, 1);
    ASSERT_EQ(sdlkit::DeleteSoundHandle(sound), 0);
    EXPECT_FALSE(Audible());
    EXPECT_EQ(sdlkit::PlaySoundHandle(sound, PlayInBackground, 1), -1);
    EXPECT_EQ(sdlkit::StopSoundHandle(sound), -1);
    EXPECT_EQ(sdlkit::DeleteSoundHandle(sound), -1);  // a second unload does nothing
    // The next sound loaded gets a handle of its own.
    EXPECT_NE(sdlkit::LoadSoundFile("a.wav"), sound);
}

TEST_F(Sound, HandlesThatNameNoSoundDoNothing) {
    WriteWav("a.wav", Tone(0.1));
    const int sound = sdlkit::LoadSoundFile("a.wav");
    for (int handle : {0, -1, sound + 100, 1, 12345}) {
        EXPECT_EQ(sdlkit::PlaySoundHandle(handle, PlayInBackground, 1), -1) << handle;
        EXPECT_EQ(sdlkit::StopSoundHandle(handle), -1) << handle;
        EXPECT_EQ(sdlkit::DeleteSoundHandle(handle), -1) << handle;
    }
    // The handle is valid here, so the refusal is for the play type alone.
    EXPECT_EQ(sdlkit::PlaySoundHandle(sound, 2, 1), -1) << "no such play type";
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, FilesThatCannotBeReadGiveMinusOne) {
    WriteBytes("empty.wav", "");
    WriteBytes("junk.mp3", std::string(2000, '\x11'));
    for (const char* name : {"missing.wav", "empty.wav", "junk.mp3"}) {
        EXPECT_EQ(sdlkit::LoadSoundFile(name), -1) << name;
        EXPECT_NE(Log().find(name), std::string::npos) << name << "\n" << Log();
    }
    // There is no name to look for in the log, so only the result is checked.
    EXPECT_EQ(sdlkit::LoadSoundFile(nullptr), -1);
}

TEST_F(Sound, LongPiecesAreStreamedAndShortOnesAreNot) {
    WriteWav("music.wav", Tone(12.0));
    WriteWav("effect.wav", Tone(1.0));
    const int music = sdlkit::LoadSoundFile("music.wav");
    const int effect = sdlkit::LoadSoundFile("effect.wav");
    sdlkit::PlaySoundHandle(effect, PlayInBackground, 1);
    // Mix_PlayingMusic reports the mixer's music stream only, so 0 while the effect plays means
    // that it went to an ordinary channel.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    sdlkit::PlaySoundHandle(music, PlayLooped, 1);
    EXPECT_NE(Mix_PlayingMusic(), 0);
    // The effect is stopped first, so that what is heard next is the music alone.
    sdlkit::StopSoundHandle(effect);
    EXPECT_TRUE(Audible());
    sdlkit::StopSoundHandle(music);
    EXPECT_FALSE(Audible());
    // Streamed or not, a stopped piece goes on from where it stopped.
    sdlkit::PlaySoundHandle(music, PlayLooped, 0);
    EXPECT_TRUE(Audible());
    ASSERT_EQ(sdlkit::DeleteSoundHandle(music), 0);
    EXPECT_FALSE(Audible());
}

TEST_F(Sound, StartingOnePieceOfMusicEndsTheOther) {
    WriteWav("a.wav", Tone(12.0));
    const int first = sdlkit::LoadSoundFile("a.wav");
    const int second = sdlkit::LoadSoundFile("a.wav");
    sdlkit::PlaySoundHandle(first, PlayLooped, 1);
    // The mixer has one music stream, and this start takes it over from the first handle. Deleting
    // the first must then not halt the stream, which now plays the second.
    sdlkit::PlaySoundHandle(second, PlayLooped, 1);
    sdlkit::DeleteSoundHandle(first);  // freeing the one that no longer plays
    EXPECT_TRUE(Audible());
    sdlkit::StopSoundHandle(second);
    EXPECT_FALSE(Audible());
}

// Music made the way the game's own is (lame), looped: no silence where it joins.
TEST_F(Sound, LoopedMp3MusicJoinsWithoutAGap) {
    WriteWav("loop.wav", Tone(9.0));
    // A failed command skips the test, as there is then no MP3 to play. Both files are written to
    // the test's private directory.
    if (std::system("lame --quiet -b 128 loop.wav loop.mp3 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "lame is not installed";
    }
    const int music = sdlkit::LoadSoundFile("loop.mp3");
    ASSERT_NE(music, -1) << Log();
    // Recording starts before the sound, so its beginning is not missed.
    StartListening();
    ASSERT_EQ(sdlkit::PlaySoundHandle(music, PlayLooped, 1), 0);
    EXPECT_NE(Mix_PlayingMusic(), 0) << "a 9-second piece is streamed";
    // One second longer than the piece, so that the join falls inside the recording.
    Sleep(10.0);
    const std::vector<int16_t> heard = StopListening();
    // Skips the silence before the tone, which would otherwise count as a gap.
    size_t first = 0;
    while (first < heard.size() && std::abs(heard[first]) < 1000) first++;
    ASSERT_LT(first, heard.size()) << "nothing played";
    // Asks for 401310 samples, the nine seconds and a tenth more; a shorter recording might end
    // before the join and prove nothing.
    ASSERT_GT(heard.size() - first, 9u * 44100 + 4410) << "heard less than the loop";
    size_t quiet = 0;
    size_t longest = 0;
    for (size_t i = first; i < heard.size(); i++) {
        // Counts the current run of quiet samples; a loud one sets it back to 0, and the longest
        // run is kept.
        quiet = std::abs(heard[i]) < 1000 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    // The tone crosses zero every 50 samples; the encoder's padding would be ~1000.
    EXPECT_LT(longest, 64u);
}

// Keeps the options of KitTest, in which sound is off, so no load gives a handle.
class NoSound : public KitTest {};

TEST_F(NoSound, EveryOperationDoesNothingQuietly) {
    WriteWav("a.wav", Tone(0.2));
    const int sound = sdlkit::LoadSoundFile("a.wav");
    EXPECT_EQ(sound, -1);
    for (int handle : {sound, 0, 1, 0x01000000}) {
        EXPECT_EQ(sdlkit::PlaySoundHandle(handle, PlayInBackground, 1), -1);
        // PlayToEnd must return as well, not wait for a sound that never plays.
        EXPECT_EQ(sdlkit::PlaySoundHandle(handle, PlayToEnd, 1), -1);
        EXPECT_EQ(sdlkit::StopSoundHandle(handle), -1);
        EXPECT_EQ(sdlkit::DeleteSoundHandle(handle), -1);
    }
    EXPECT_NE(Log().find("sound: off"), std::string::npos) << Log();
}

// Built on InTempDir and not on KitTest, whose SetUp would start the kit before the test could
// name a missing driver. TearDown still shuts the kit down.
class NoSoundDevice : public InTempDir {};

TEST_F(NoSoundDevice, StartUpStillSucceedsAndTheGameRunsSilent) {
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    const std::string old = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    sdlkit::Options options = QuietOptions();
    options.sound = true;
    sdlkit::SetOptions(options);
    // Kept and checked only after the variable is put back: a failed ASSERT leaves the test at
    // once, and later tests in the process would inherit the bad driver.
    const int started = sdlkit::InitializeKit();
    WriteWav("a.wav", Tone(0.2));
    // The device is looked for as the first sound is loaded.
    const int sound = sdlkit::LoadSoundFile("a.wav");
    setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    ASSERT_EQ(started, 0);
    EXPECT_EQ(sound, -1);
    EXPECT_EQ(sdlkit::PlaySoundHandle(sound, PlayToEnd, 1), -1);
    EXPECT_EQ(sdlkit::StopSoundHandle(sound), -1);
    EXPECT_EQ(sdlkit::DeleteSoundHandle(sound), -1);
    EXPECT_NE(Log().find("running silent"), std::string::npos) << Log();
    // The screen must go on working without sound.
    EXPECT_EQ(sdlkit::PresentBackScreen(), 0);
}

}  // namespace
}  // namespace kittest
