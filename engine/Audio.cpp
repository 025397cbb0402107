/*
 * Passes effects and music on to the platform that PlatformOrNull finds. Effects go through Load,
 * which keeps sound ids by path, while music is looked up as a file on each call and remembered
 * only by its path.
 */
#include "engine/Audio.h"

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Eng {

// A platform set by hand wins, then the current engine's, then one held by the context.
Platform* Audio::PlatformOrNull() const {
    if (platform_) return platform_;
    if (!Context::HasCurrent()) return nullptr;
    if (Engine* e = CurrentEngine()) return &e->GetPlatform();
    return Context::Current().Find<Platform>();
}

bool Audio::Available() const {
    Platform* p = PlatformOrNull();
    return p && p->AudioAvailable();
}

SoundId Audio::Load(const std::string& path) {
    Platform* p = PlatformOrNull();
    if (!p || !p->AudioAvailable()) return 0;
    // Ids belong to the platform that gave them, so a change of platform empties the cache.
    if (p != soundsOwner_) {
        sounds_.clear();
        soundsOwner_ = p;
    }
    auto it = sounds_.find(path);
    if (it != sounds_.end()) return it->second;
    SoundId id = 0;
    if (auto file = Single<Resources>().SoundFile(path)) {
        id = p->LoadSound(*file);
        if (id == 0) Log::Error("Audio: sound \"" + path + "\" does not load");
    }
    sounds_[path] = id;
    return id;
}

int Audio::PlayEffect(const std::string& path, float volume) {
    if (effectsMuted_) return -1;
    SoundId id = Load(path);
    if (id == 0) return -1;
    return PlatformOrNull()->PlaySound(id, volume);
}

bool Audio::IsChannelPlaying(int channel) const {
    Platform* p = PlatformOrNull();
    return channel >= 0 && p && p->IsChannelPlaying(channel);
}

bool Audio::PlayMusic(const std::string& path, bool loop, float volume) {
    Platform* p = PlatformOrNull();
    if (!p || !p->AudioAvailable()) return false;
    // A missing file returns early and leaves the music playing and its name as they were; a
    // refusal by the platform clears the name.
    auto file = Single<Resources>().SoundFile(path);
    if (!file) return false;
    if (!p->PlayMusic(*file, loop, volume)) {
        Log::Error("Audio: music \"" + path + "\" does not play");
        music_.clear();
        return false;
    }
    music_ = path;
    return true;
}

void Audio::StopMusic() {
    if (Platform* p = PlatformOrNull()) p->StopMusic();
    music_.clear();
}

}  // namespace Eng
