// Files made to hurt the game, through the SDL kit with a sound device (SDL's dummy
// driver): each is turned away before a decoder sees it, with one line in the log giving
// the reason, as a missing file is; files of the same kinds that are sound still load.
#include "tests/kit/hostile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

using namespace hostile;

class HostileFiles : public KitTest {
  protected:
    sdlkit::Options KitOptions() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sdlkit::Options options = QuietOptions();
        options.sound = true;
        return options;
    }

    // The load fails and the log says why, in one line naming the file.
    void ExpectRefused(const std::string& name, const std::string& why, bool sound = true) {
        const int handle =
            sound ? sdlkit::LoadSoundFile(name.c_str()) : sdlkit::LoadPictureFile(name.c_str());
        EXPECT_EQ(handle, -1) << name;
        const std::string line =
            (sound ? "LoadSoundFile: cannot read " : "cannot read ") + name + " (" + why;
        EXPECT_NE(Log().find(line), std::string::npos) << line << "\n" << Log();
    }

    // Loads and plays as a sound of the game does.
    void ExpectPlays(const std::string& name) {
        const int sound = sdlkit::LoadSoundFile(name.c_str());
        ASSERT_GT(sound, 0) << name << "\n" << Log();
        EXPECT_EQ(sdlkit::PlaySoundHandle(sound, PlayInBackground, 1), 0);
        EXPECT_EQ(sdlkit::PlaySoundHandle(sound, PlayLooped, 1), 0);
        SDL_Delay(30);
        EXPECT_EQ(sdlkit::DeleteSoundHandle(sound), 0);
    }
};

// Every chunk the mixer reads is walked first: the sampler chunk (whose loop count crashed
// the program), tag lists, ID3 tags, the format (1 Hz froze the game and flooded memory).
TEST_F(HostileFiles, WavChunksTheMixerReadsMustLieInsideTheFile) {
    const std::string tone = Samples(4410);
    std::vector<std::string> tiny(2000, Chunk("junk", "ab"));  // the mixer walked each
    tiny.insert(tiny.begin(), Format());
    tiny.push_back(tone);
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"many-chunks.wav", Riff(tiny), "a WAV of more chunks than a sound needs"},
        {"sampler-loops.wav", SamplerPastItsChunk(),
         "a WAV sampler chunk claiming 2147483647 loops in 36 bytes"},
        {"one-hertz.wav", OneHertz(), "a WAV of 1 Hz, a rate no sound device plays"},
        {"loop-outside.wav", Riff({Format(), Sampler(1, {{0, 4410}}), tone}),
         "a WAV loop outside its sound"},
        {"loop-backwards.wav", Riff({Format(), tone, Sampler(1, {{200, 100}})}),
         "a WAV loop outside its sound"},
        {"list-cut.wav", Riff({Format(), Chunk("LIST", "IN"), tone}), "a WAV list chunk cut short"},
        {"tag-unended.wav", Riff({Format(), tone, InfoList("INAM", "abcd", 4)}),
         "a WAV tag running past its chunk"},
        {"tag-cut.wav", Riff({Format(), tone, Chunk("LIST", "INFOxINAM\x01")}),
         "a WAV tag cut short"},
        {"id3.wav", Riff({Format(), tone, Chunk("id3 ", "ID3\x04")}), "a WAV with an ID3 tag"},
        {"chunk-past-end.wav", Riff({Format(), tone}) + "fact" + Le32(1000) + "abcd",
         "a WAV chunk running past the end of the file"},
        {"odd-chunk.wav", Riff({Format(), Chunk("junk", "abc"), tone}),
         "a WAV chunk of odd length before others"},
        {"two-formats.wav", Riff({Format(), Format(22050), tone}), "a WAV of more than one format"},
        {"no-channels.wav", Riff({Format(44100, 0), tone}), "a WAV of 0 channels"},
        {"float64.wav", Riff({Format(44100, 1, 64, 3), tone}),
         "a WAV encoding the game's sounds do not use"},
        {"no-sound.wav", Riff({Format()}), "a WAV with no sound in it"},
        {"zero-chunk.wav", Riff({Format(), Chunk("junk", ""), tone}), "a WAV with no sound in it"},
        {"aiff.wav", "FORM" + Le32(4) + "AIFF", "not a WAV or MP3 sound"},
    };
    for (const auto& c : cases) {
        WriteBytes(c.name, c.bytes);
        ExpectRefused(c.name, c.why);
    }
    EXPECT_EQ(scratch::ReadFile("sampler-loops.wav").size(), 90u);
}

// Chunks beyond the format and the samples, as other tools write them, are passed over.
TEST_F(HostileFiles, WavsWithOtherChunksStillPlay) {
    const std::string tone = Samples(4410);
    WriteBytes("tagged.wav", Riff({Format(), Chunk("fact", Le32(4410)), tone,
                                   InfoList("INAM", std::string("shot\0\0", 6), 6),
                                   Chunk("cue ", Le32(0)), Sampler(1, {{100, 4000}})}));
    ExpectPlays("tagged.wav");
    // Long enough to be streamed, with a loop the streaming reader follows.
    WriteBytes("long.wav", Riff({Format(8000), Samples(8000 * 9), Sampler(1, {{0, 7999}})}));
    ExpectPlays("long.wav");
}

// Only a regular file is opened, and not one larger than a sound could need: a FIFO
// blocked the game in open() for good, /dev/zero and a gigabyte of zeros filled memory.
TEST_F(HostileFiles, OnlyARegularFileOfASoundsSizeIsRead) {
    ASSERT_EQ(mkfifo("fifo.wav", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.wav"), 0);
    ASSERT_EQ(mkdir("folder.wav", 0700), 0);
    const int big = open("huge.wav", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, 1ll << 30), 0);  // a gigabyte of zeros, taking no room
    close(big);
    for (const char* name : {"fifo.wav", "zero.wav", "folder.wav"}) {
        ExpectRefused(name, "not a regular file");
    }
    ExpectRefused("huge.wav", "1073741824 bytes, more than the 67108864 such a file may hold");
    // A picture likewise: the FIFO is never opened.
    ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
    EXPECT_EQ(sdlkit::LoadPictureFile("fifo.png"), -1);
    EXPECT_NE(Log().find("LoadPictureFile: fifo.png is not a regular file"), std::string::npos)
        << Log();
    WriteBytes("huge.png", std::string(5 << 20, '\0'));
    ExpectRefused("huge.png", "5242880 bytes, more than the 2097152", false);
}

// An MP3 is its frames, end to end: the mixer's tag reader trusts the lengths in tags, and
// a header frame claiming a short sound had the mixer decode every frame into one chunk.
TEST_F(HostileFiles, AnMp3IsFramesOnly) {
    const std::string frames = Mp3Frames(100);
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"id3v2.mp3", std::string("ID3\x04\0\0\0\0\x7f\x7f", 10) + frames,
         "an MP3 with a tag before its sound"},
        {"ape.mp3", frames + "APETAGEX" + std::string(24, '\xff'),
         "an MP3 with a tag after its sound"},
        {"lyrics.mp3", frames + "LYRICSBEGINLYRICSEND", "an MP3 with a tag after its sound"},
        {"junk.mp3", frames.substr(0, 4170) + "junk" + frames.substr(4170),
         "not an MP3 frame at byte 4170"},
        {"claims-short.mp3", Mp3Frames(400, 10),
         "its header claims a short sound, its frames a long one"},
    };
    for (const auto& c : cases) {
        WriteBytes(c.name, c.bytes);
        ExpectRefused(c.name, c.why);
    }
    WriteBytes("frames.mp3", frames);
    ExpectPlays("frames.mp3");
    WriteBytes("id3v1.mp3", frames + "TAG" + std::string(125, ' '));
    ExpectPlays("id3v1.mp3");
    WriteBytes("streamed.mp3", Mp3Frames(400));
    ExpectPlays("streamed.mp3");
}

// Decoding takes time by the pixel and by the scan: a picture of more than a megapixel,
// or a JPEG of more scans than a progressive picture has, froze the game for seconds (a
// scan repeated 20,000 times: 50 s).
TEST_F(HostileFiles, APictureDecodesInAFewFrames) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, Argb(90, 90, 90));
    ASSERT_EQ(IMG_SaveJPG(s, "square.jpg", 80), 0);
    SDL_FreeSurface(s);
    const std::string baseline = scratch::ReadFile("square.jpg");
    WriteBytes("scans.jpg", ManyScans(baseline, 20000));
    WriteBytes("ten-scans.jpg", ManyScans(baseline, 9));
    WriteSolid("wide.png", 1025, 1024, Argb(1, 2, 3));
    ExpectRefused("scans.jpg", "the JPEG file has 20001 scans, more than 32", false);
    ExpectRefused("wide.png", "the picture is 1025x1024, more than 1048576 pixels", false);
    // Compressed text, which the decoder inflates whole though no picture shows it (500
    // chunks of 7 KB each took 17 s), and more chunks than a picture needs.
    WriteSolid("plain.png", 16, 16, Argb(1, 2, 3));
    const std::string png = scratch::ReadFile("plain.png");
    auto withChunks = [&png](const std::string& chunk, int count) {
        std::string out = png.substr(0, 33);  // the signature and the header chunk
        for (int i = 0; i < count; i++) out += chunk;
        return out + png.substr(33);
    };
    WriteBytes("ztxt.png", withChunks(Be32(4) + std::string("zTXtk\0\0x", 8) + Be32(0), 3));
    WriteBytes("itxt.png", withChunks(Be32(4) + std::string("iTXtk\0\0x", 8) + Be32(0), 1));
    WriteBytes("chunks.png", withChunks(Be32(1) + "tEXtk" + Be32(0), 5000));
    ExpectRefused("ztxt.png", "the PNG file holds compressed text", false);
    ExpectRefused("itxt.png", "the PNG file holds compressed text", false);
    ExpectRefused("chunks.png", "the PNG file has more chunks than a picture needs", false);
    EXPECT_GT(sdlkit::LoadPictureFile("plain.png"), 0);
    EXPECT_GT(sdlkit::LoadPictureFile("square.jpg"), 0);
    EXPECT_GT(sdlkit::LoadPictureFile("ten-scans.jpg"), 0) << Log();
}

}  // namespace
}  // namespace kittest
