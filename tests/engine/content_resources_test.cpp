/*
 * Checks how content names become files, textures, sprites, texts and sounds, and what is
 * remembered between calls. Each test writes small files through the content fixture, then asks
 * for them by a path that usually has no extension. Results, failures and folder listings are kept
 * until ReleaseAll, so a test must write its files before the first request that depends on them.
 * The last two tests cover Audio, first on the engine's own platform and then on a recording one
 * that shows which loads and channels were requested.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/NullPlatform.h"
#include "engine/Resources.h"
#include "tests/engine/content_fixture.h"
#include "tests/support/RecordingPlatform.h"

using content_test::TinyPng;

class ContentResources : public content_test::ContentTest {
protected:
    // The base fixture is fully constructed before this member is initialised, so the lookup
    // happens with the content set up.
    Eng::Resources& res = Eng::Single<Eng::Resources>();
};

TEST_F(ContentResources, FindsTheExtensionOfEachKind) {
    Write("Theme/theme.json", "{\"a\": 1}");
    Write("Text/default_and.txt", "hello");
    Write("Texture/Bg/bg_1.png", TinyPng(8, 4));
    // Four bytes will do, because the sound is only looked up here and not played.
    Write("Sound/click.wav", "RIFF");

    EXPECT_EQ(res.LoadText("Text/default_and"), "hello");
    auto theme = res.LoadJson("Theme/theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ((*theme)["a"], 1);
    EXPECT_EQ(res.LoadText("Theme/theme.json"), "{\"a\": 1}");  // an explicit extension works too

    Eng::Sprite bg = res.LoadSprite("Texture/Bg/bg_1");
    EXPECT_TRUE(bg.Valid());
    EXPECT_EQ(bg.width, 8);
    EXPECT_EQ(bg.height, 4);
    EXPECT_EQ(bg.name, "bg_1");
    EXPECT_EQ(res.LoadTexture("Texture/Bg/bg_1"), bg.texture);  // cached, not loaded again

    EXPECT_TRUE(res.SoundFile("Sound/click"));
    EXPECT_TRUE(res.Exists("Sound/click"));
    EXPECT_FALSE(res.Exists("Sound/none"));
}

// Asking three times shows that a failure is logged once per name, not once per call. A file that
// exists but does not parse is treated like a missing one.
TEST_F(ContentResources, MissingFilesGiveNoneAndOneErrorEach) {
    Write("Theme/broken.json", "{ not json");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(res.LoadTexture("Texture/none"), 0u);
        EXPECT_FALSE(res.LoadText("Text/none"));
        EXPECT_FALSE(res.LoadJson("Theme/broken"));
        EXPECT_FALSE(res.LoadSprite("Texture/Card", "card_none").Valid());
    }
    EXPECT_EQ(LogCount("Texture/none"), 1);
    EXPECT_EQ(LogCount("Text/none"), 1);
    EXPECT_EQ(LogCount("Theme/broken"), 1);
    EXPECT_EQ(LogCount("card_none"), 1);
}

TEST_F(ContentResources, PictureSetsAreFolders) {
    Write("Texture/Card/card_num_s1_1.png", TinyPng(20, 30));
    Write("Texture/Card/card_bg_1.png", TinyPng());
    Write("Texture/Card/readme.txt", "not a picture");

    // The names come back sorted and without extensions, whatever order the files were written in;
    // the text file is left out.
    EXPECT_EQ(res.SpriteNames("Texture/Card"), (std::vector<std::string>{"card_bg_1", "card_num_s1_1"}));
    Eng::Sprite s = res.LoadSprite("Texture/Card", "card_num_s1_1");
    EXPECT_TRUE(s.Valid());
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.name, "card_num_s1_1");
    EXPECT_FALSE(res.LoadSprite("Texture/Card", "readme").Valid());
    EXPECT_EQ(res.LoadSpriteSet("Texture/Card").size(), 2u);

    // The listing is read once: a picture added later is not part of the set.
    Write("Texture/Card/card_late.png", TinyPng());
    EXPECT_FALSE(res.LoadSprite("Texture/Card", "card_late").Valid());
    // Drops the remembered listing too, so the next request reads the folder again and finds the
    // late picture.
    res.ReleaseAll();
    EXPECT_TRUE(res.LoadSprite("Texture/Card", "card_late").Valid());
}

TEST_F(ContentResources, ReleaseAllFreesThePictures) {
    Write("Texture/a.png", TinyPng());
    Write("Texture/b.png", TinyPng());
    auto& platform = static_cast<Eng::NullPlatform&>(engine_->GetPlatform());
    // Compared as a difference, since the engine may already hold textures of its own.
    int before = platform.LiveTextures();
    res.LoadTexture("Texture/a");
    res.LoadTexture("Texture/b");
    EXPECT_EQ(platform.LiveTextures(), before + 2);
    res.ReleaseAll();
    EXPECT_EQ(platform.LiveTextures(), before);
}

TEST_F(ContentResources, AudioIsHarmlessWithoutADevice) {
    Write("Sound/click.wav", "RIFF");
    auto& audio = Eng::Single<Eng::Audio>();
    EXPECT_FALSE(audio.Available());
    // The file exists, so -1 here comes from the missing device; the same value may be passed on
    // to IsChannelPlaying.
    EXPECT_EQ(audio.PlayEffect("Sound/click"), -1);
    EXPECT_EQ(audio.PlayEffect("Sound/none"), -1);
    EXPECT_FALSE(audio.PlayMusic("Sound/click", true));
    EXPECT_EQ(audio.CurrentMusic(), "");
    audio.StopMusic();
    EXPECT_FALSE(audio.IsChannelPlaying(-1));
}

TEST_F(ContentResources, AudioLoadsEachEffectOnce) {
    Write("Sound/click.wav", "RIFF");
    Write("Sound/bad.wav", "RIFF");
    Write("Sound/bgm.ogg", "OggS");
    // Declared before audio, which keeps a pointer to it, so that it is destroyed after audio.
    TestSupport::RecordingPlatform platform;
    platform.failLoadsWith = "bad";
    Eng::Audio audio;
    audio.SetPlatform(&platform);

    EXPECT_EQ(audio.PlayEffect("Sound/click"), 0);
    EXPECT_EQ(audio.PlayEffect("Sound/click"), 1);
    EXPECT_EQ(audio.PlayEffect("Sound/bad"), -1);
    EXPECT_EQ(audio.PlayEffect("Sound/bad"), -1);
    // Four plays, two loads: the second click reuses the first load, and the failed one is not
    // tried again.
    EXPECT_EQ(platform.loads.size(), 2u);
    audio.SetEffectsMuted(true);
    EXPECT_EQ(audio.PlayEffect("Sound/click"), -1);
    // Still the two channels of the first two clicks: a muted effect never reaches the platform.
    EXPECT_EQ(platform.channels.size(), 2u);

    EXPECT_TRUE(audio.PlayMusic("Sound/bgm"));
    EXPECT_EQ(audio.CurrentMusic(), "Sound/bgm");
    // The platform is given the file with its extension, while CurrentMusic reports the name that
    // was asked for.
    EXPECT_NE(platform.music.find("bgm.ogg"), std::string::npos);
    audio.StopMusic();
    EXPECT_EQ(platform.music, "");
    EXPECT_FALSE(audio.PlayMusic("Sound/none"));
}
