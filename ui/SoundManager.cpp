/*
 * Plays effects by name through a pool of voices, each remembering the channel of its last effect.
 * PlaySound checks the setting, loads the file and then starts it on a voice from FreeSource.
 */
#include "ui/SoundManager.h"

#include "data/SettingManager.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "table/SoundRes.h"

namespace Quen {

bool AudioSource::IsPlaying() const { return Eng::Single<Eng::Audio>().IsChannelPlaying(channel); }

SoundManager::SoundManager() : audioFileList(SoundRes::All().begin(), SoundRes::All().end()) {}

SoundManager& SoundManager::Instance() { return Eng::Single<SoundManager>(); }

void SoundManager::PlaySound(const std::string& name) {
    if (!SettingManager::Instance().IsPlaySound()) return;
    auto& audio = Eng::Single<Eng::Audio>();
    const std::string path = SoundPath(name);
    if (audio.Load(path) == 0) return;  // missing file (logged once) or no audio device
    AudioSource* source;
    {
        std::lock_guard<std::mutex> lock(poolLock_);
        source = &FreeSource();
    }
    source->channel = audio.PlayEffect(path, 1.0f);
}

// The reference is valid only until the pool next grows, since emplace_back may move the elements.
// A new voice starts with channel -1.
AudioSource& SoundManager::FreeSource() {
    for (auto& s : sourceList)
        if (!s.IsPlaying()) return s;
    return sourceList.emplace_back();
}

}  // namespace Quen
