#pragma once
// Eng::Animator plays named animation clips on its node and the node's children.
//
// A clip is data: assets/Anim/<name>.json, loaded once per context by Eng::ClipLibrary.
//
//   {
//     "length": 0.2,                 seconds; default: the time of the last key or event
//     "loop": false,
//     "tracks": [
//       { "path": "Face",            child path from the animator's node ("" = the node itself)
//         "property": "scale.x",     position[.x|.y|.z], scale[.x|.y], rotation (degrees),
//                                    color[.r|.g|.b|.a] or alpha (the Image's or Text's tint)
//         "ease": "linear",          between keys: linear (default), step, in, out, inOut
//         "keys": [ {"time": 0, "value": 0}, {"time": 0.2, "value": 1} ] }
//     ],                             a value is a number, a list of numbers (position [x, y] or
//                                    [x, y, z], scale [x, y], color [r, g, b, a]) or "#RRGGBB[AA]"
//     "events": [ {"time": 0.2, "name": "OnFlipStop"} ]
//   }
//
// A value holds before its first key and after its last. Malformed parts of a clip are skipped
// with a logged warning; a clip that is not a JSON object does not load.
//
// Playback advances in Update(dt). Each frame: the tracks are applied at the new time, then the
// events whose time was reached fire (each once per pass through the clip, in time order; an event
// at 0 fires on the first update after Play), then a clip that reached its end stops and its end
// callback runs. An event calls the handlers registered under its name with RegisterEvent, which
// components on the node (e.g. a card's animation callback) use. Handlers may Play, Stop or destroy
// the node; the rest of that frame's events are then dropped.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace Eng {

class Node;

enum class ClipProperty { Position, Scale, Rotation, Color };
enum class ClipEase { Linear, Step, In, Out, InOut };

float ApplyClipEase(ClipEase ease, float u);  // u in [0, 1]

struct ClipKey {
    float time = 0;
    float value[4] = {0, 0, 0, 1};
};

struct ClipTrack {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    int first = 0;  // first channel driven (x/r = 0)
    int count = 1;  // channels driven
    ClipEase ease = ClipEase::Linear;
    std::vector<ClipKey> keys;  // sorted by time, never empty

    // Writes `count` values for time t to out[0..count).
    void Sample(float t, float* out) const;
};

struct ClipEvent {
    float time = 0;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time, all within [0, length]

    // None when `j` is not a clip at all; parts that do not parse are described in `warnings`.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& j, const std::string& name,
                                                 std::string* warnings = nullptr);
};

// Clips by name, loaded from "Anim/<name>" on first use and kept for the context.
class ClipLibrary {
public:
    // Null when the clip is missing or does not parse (logged once).
    std::shared_ptr<const AnimationClip> Get(const std::string& name);
    // Adds or replaces a clip made in code (tests, tools).
    void Add(std::shared_ptr<const AnimationClip> clip);

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

class Animator : public Component {
public:
    using Handler = std::function<void()>;

    // Clip names this animator knows (from its template); Play accepts any clip of the library.
    void SetClips(std::vector<std::string> names);
    const std::vector<std::string>& Clips() const { return clipNames_; }

    // Rewinds and plays; the previous clip stops without its end callback. False (logged) when the
    // clip does not load. Tracks are applied at time 0 at once.
    bool Play(const std::string& clip, std::function<void()> onEnd = {});
    bool Play(std::shared_ptr<const AnimationClip> clip, std::function<void()> onEnd = {});
    // Stops where it is; the end callback does not run.
    void Stop();
    bool IsPlaying() const { return clip_ != nullptr; }
    bool Animating() const override { return IsPlaying(); }
    bool IsPlaying(const std::string& clip) const;
    const std::string& CurrentClip() const;
    float Time() const { return time_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Applies one clip at time t without firing events (editor-style preview, tests).
    void Sample(const AnimationClip& clip, float t);

    // `owner` lets a component take back its handlers when it goes (UnregisterEvents).
    void RegisterEvent(const std::string& name, Handler fn, const void* owner = nullptr);
    void UnregisterEvents(const void* owner);

    // Runs after the end callback of every clip that ends (not for Stop or a replaced clip).
    std::function<void(const std::string& clip)> onClipEnd;

    void Update(float dt) override;

private:
    void Apply(const AnimationClip& clip, float t);
    // False when a handler changed the playback (then the caller stops).
    bool Fire(const std::string& event);

    struct Registered {
        Handler fn;
        const void* owner;
    };
    std::vector<std::string> clipNames_;
    std::shared_ptr<const AnimationClip> clip_;
    std::function<void()> onEnd_;
    float time_ = 0;
    float speed_ = 1;
    size_t nextEvent_ = 0;
    unsigned generation_ = 0;  // bumps on every Play/Stop
    std::multimap<std::string, Registered> handlers_;
    std::vector<std::string> unhandledLogged_;
};

}  // namespace Eng
