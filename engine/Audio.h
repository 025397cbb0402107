#pragma once
// Eng::Audio plays sound effects and background music through the platform.
//
// Effects are named by resource path ("Sound/card_place"; the extension is found) and loaded once;
// a sound that is missing is logged once and then skipped. Music streams from its file, one piece
// at a time. Without an audio device, or without a platform, every call is harmless and plays
// nothing. One instance per context (Eng::Single<Audio>()). Main thread only.
#include <map>
#include <string>

#include "engine/Platform.h"

namespace Eng {

class Audio {
public:
    // The platform sound goes through; when none is set, the current engine's.
    void SetPlatform(Platform* platform) { platform_ = platform; }

    // Loads (once) and returns the sound, 0 when it is missing or there is no device.
    SoundId Load(const std::string& path);
    // Plays an effect; the channel, or -1 when nothing plays.
    int PlayEffect(const std::string& path, float volume = 1.0f);
    bool IsChannelPlaying(int channel) const;

    // Starts music (replacing what plays); false when it cannot play.
    bool PlayMusic(const std::string& path, bool loop = true, float volume = 1.0f);
    void StopMusic();
    // The path of the music playing (as asked), or "" when none.
    const std::string& CurrentMusic() const { return music_; }

    // Muted effects do not play.
    void SetEffectsMuted(bool muted) { effectsMuted_ = muted; }
    bool EffectsMuted() const { return effectsMuted_; }

    bool Available() const;
    // Forgets the loaded sounds (the platform keeps or frees them with itself).
    void Clear() { sounds_.clear(); }

private:
    Platform* PlatformOrNull() const;

    Platform* platform_ = nullptr;
    Platform* soundsOwner_ = nullptr;
    std::map<std::string, SoundId> sounds_;  // 0 cached for failures
    std::string music_;
    bool effectsMuted_ = false;
};

}  // namespace Eng
