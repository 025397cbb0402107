#pragma once
// The test double of Eng::Platform: a NullPlatform (no window, a manual clock, the last frame's
// draw list kept) with a pretend audio device that records what is asked of it. Sound ids are
// 1, 2, ... in the order of loading; a load fails (id 0) when its path contains `failLoadsWith`.
// Each play takes the lowest channel not in `playing` and keeps it there until the test erases it,
// as a device whose sounds never end; with `freeChannels` plays report no channel (-1) and keep
// none. Main thread only.
#include <set>
#include <string>
#include <vector>

#include "engine/NullPlatform.h"

namespace TestSupport {

class RecordingPlatform : public Eng::NullPlatform {
public:
    std::vector<std::string> loads;   // every path asked for, in order, also those that failed
    std::vector<std::string> played;  // the path of each sound played, in order
    std::vector<int> channels;        // the channel of each sound played, in order
    std::set<int> playing;            // the channels busy
    std::string music;                // the music playing; empty when none
    std::string failLoadsWith;        // a path containing this does not load; empty: every path loads
    bool freeChannels = false;

    bool AudioAvailable() const override { return true; }
    Eng::SoundId LoadSound(const std::string& path) override {
        loads.push_back(path);
        if (!failLoadsWith.empty() && path.find(failLoadsWith) != std::string::npos) return 0;
        paths_.push_back(path);
        return static_cast<Eng::SoundId>(paths_.size());
    }
    int PlaySound(Eng::SoundId id, float) override {
        if (id == 0 || id > paths_.size()) return -1;
        played.push_back(paths_[id - 1]);
        if (freeChannels) return -1;
        int channel = 0;
        while (playing.count(channel)) ++channel;
        playing.insert(channel);
        channels.push_back(channel);
        return channel;
    }
    bool IsChannelPlaying(int channel) const override { return playing.count(channel) > 0; }
    bool PlayMusic(const std::string& path, bool, float) override {
        music = path;
        return true;
    }
    void StopMusic() override { music.clear(); }

    // The names of the sounds played (file names without folder or extension), and forgets them.
    std::vector<std::string> TakePlayedNames() {
        std::vector<std::string> out;
        for (const std::string& p : played) {
            std::string name = p.substr(p.find_last_of('/') + 1);
            out.push_back(name.substr(0, name.rfind('.')));
        }
        played.clear();
        return out;
    }

private:
    std::vector<std::string> paths_;  // by sound id - 1
};

}  // namespace TestSupport
