// Sound through SDL_mixer: with the dummy audio driver, and without any device.
#include <gtest/gtest.h>

#include "tests/engine/sdl_test_util.h"

using namespace SdlTest;

namespace {

// Puts a platform through one script of loading, playing and stopping, with expectPlay telling
// whether sound must really come out. The three tests call it with no device, with the dummy
// driver and with a driver name that does not exist. Ids and return values carry the failures: a
// sound id of 0 means not loaded, and a channel of -1 means not played. A valid file must get an
// id even without a device, and the channel from PlaySound goes straight into IsChannelPlaying,
// even when negative.
void ExerciseSounds(Eng::SdlPlatform& p, const std::filesystem::path& dir, bool expectPlay) {
    std::string wav = MakeWav(dir / "click.wav");
    Eng::SoundId id = p.LoadSound(wav);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(p.LoadSound((dir / "missing.wav").string()), 0u);
    Eng::SoundId broken = p.LoadSound(WriteFile(dir / "broken.wav", "RIFF\x10\0\0\0WAVEjunkjunk"));
    if (expectPlay) {
        EXPECT_EQ(broken, 0u);  // without a device the file cannot be decoded, only found
    }

    int channel = p.PlaySound(id, 0.5f);
    EXPECT_EQ(channel >= 0, expectPlay);
    EXPECT_EQ(p.IsChannelPlaying(channel), expectPlay);
    EXPECT_EQ(p.PlaySound(0, 1), -1);
    EXPECT_EQ(p.PlaySound(12345, 1), -1);
    EXPECT_FALSE(p.IsChannelPlaying(-1));
    EXPECT_FALSE(p.IsChannelPlaying(1000));

    EXPECT_EQ(p.PlayMusic(MakeWav(dir / "music.wav", 44100), true, 0.3f), expectPlay);
    EXPECT_EQ(p.PlayMusic(wav, false, 2.0f), expectPlay);  // replaces; volume clamped
    EXPECT_FALSE(p.PlayMusic((dir / "missing.ogg").string(), true, 1));
    p.StopMusic();
    p.StopMusic();
}

}  // namespace

TEST(SdlAudio, HeadlessHasNoDeviceAndEveryCallIsHarmless) {
    auto p = Headless();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->AudioAvailable());
    ExerciseSounds(*p, ScratchDir(), false);
}

TEST(SdlAudio, PlaysOnTheDummyDevice) {
    // SDL picks its drivers from these variables when it starts, so they must be set before
    // Create.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Eng::SdlPlatform::Options o;
    o.assetsDir = SOL_ASSETS_DIR;
    o.vsync = false;
    auto p = Eng::SdlPlatform::Create(o);
    if (!p) GTEST_SKIP() << "no dummy video driver";
    if (!p->AudioAvailable()) GTEST_SKIP() << "no dummy audio driver";
    ExerciseSounds(*p, ScratchDir(), true);
}

TEST(SdlAudio, NoAudioDriverIsNotAFailure) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    Eng::SdlPlatform::Options o;
    o.assetsDir = SOL_ASSETS_DIR;
    o.vsync = false;
    auto p = Eng::SdlPlatform::Create(o);
    // The environment belongs to the whole process, so the bad name is replaced at once, before
    // the skip below can leave the test.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!p) GTEST_SKIP() << "no dummy video driver";
    EXPECT_FALSE(p->AudioAvailable());
    ExerciseSounds(*p, ScratchDir(), false);
}
