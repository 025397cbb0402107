#pragma once
// SoundManager plays the game's short sound effects by name (SoundRes). Background music is not
// its business.
//
// On the desktop each play loads "Sound/" + name + ".wav" through the engine's audio (which keeps
// decoded files) and plays it once on the first source of the pool that is not playing; when all
// are busy a new source joins the pool, which never shrinks. The sound setting is read on every
// play, and nothing is loaded while sound is off.
//
// One instance per context (Instance()), created on first use. Main thread only.
#include <mutex>
#include <string>
#include <vector>

namespace Quen {

// One voice of the pool: the platform channel of the last effect it started.
struct AudioSource {
    int channel = -1;
    bool IsPlaying() const;
};

class SoundManager {
public:
    SoundManager();

    static SoundManager& Instance();

    // Plays the effect once, unless sound effects are switched off.
    void PlaySound(const std::string& name);

    // The effect's resource path.
    static std::string SoundPath(const std::string& name) { return "Sound/" + name + ".wav"; }

    std::vector<std::string> audioFileList;
    AudioSource audioSource;  // made at start-up like the pool's, not used for playing
    std::vector<AudioSource> sourceList;

private:
    AudioSource& FreeSource();

    std::mutex poolLock_;
};

}  // namespace Quen
