// AnimationClip: parsing the clip JSON and sampling tracks.
#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Eng {

namespace {

using nlohmann::json;

// Checks the range as a double before narrowing, so the float can neither overflow nor hold NaN.
// On false `out` is left as it was.
bool FiniteNumber(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct PropertyInfo {
    ClipProperty property;
    int first;  // first channel driven
    int count;  // channels driven; 0 = as many as the first key's value has
};

// Matches the whole name, case included. For example "scale.y" gives first 1 and count 1, so a
// key's single value drives channel 1 only, while "scale" gives count 0 and lets the first usable
// key decide.
bool ParseProperty(const std::string& name, PropertyInfo& out) {
    static const struct {
        const char* name;
        PropertyInfo info;
    } table[] = {
        {"position", {ClipProperty::Position, 0, 0}},   {"position.x", {ClipProperty::Position, 0, 1}},
        {"position.y", {ClipProperty::Position, 1, 1}}, {"position.z", {ClipProperty::Position, 2, 1}},
        {"scale", {ClipProperty::Scale, 0, 0}},         {"scale.x", {ClipProperty::Scale, 0, 1}},
        {"scale.y", {ClipProperty::Scale, 1, 1}},       {"rotation", {ClipProperty::Rotation, 0, 1}},
        {"color", {ClipProperty::Color, 0, 0}},         {"color.r", {ClipProperty::Color, 0, 1}},
        {"color.g", {ClipProperty::Color, 1, 1}},       {"color.b", {ClipProperty::Color, 2, 1}},
        {"color.a", {ClipProperty::Color, 3, 1}},       {"alpha", {ClipProperty::Color, 3, 1}},
    };
    for (const auto& row : table) {
        if (name == row.name) {
            out = row.info;
            return true;
        }
    }
    return false;
}

// How many channels the property has. FromJson subtracts the track's first channel to get the room
// left, so "color.a" has 4 - 3 = 1.
int ChannelLimit(ClipProperty p) {
    switch (p) {
    case ClipProperty::Position: return 3;
    case ClipProperty::Scale: return 2;
    case ClipProperty::Rotation: return 1;
    case ClipProperty::Color: return 4;
    }
    return 1;
}

// Reads a key value: a number, an array of numbers, or (for colours) "#RRGGBB" / "#RRGGBBAA".
int ReadValue(const json& j, ClipProperty property, float (&out)[4]) {
    // Returns how many values were written, 0 for anything unusable, or -2 for a bare number on a
    // scale. A bad array or hex string may leave `out` partly filled, so the caller must look at
    // the result first.
    float v;
    if (FiniteNumber(j, v)) {
        out[0] = v;
        // A single number for a whole scale means a uniform scale.
        if (property == ClipProperty::Scale) {
            out[1] = v;
            // Kept apart from a plain 2 because this function cannot tell "scale" from "scale.x";
            // FromJson turns it into two channels for the first and one for the second.
            return -2;
        }
        return 1;
    }
    if (j.is_array()) {
        // More than 4 items would write past `out`.
        if (j.empty() || j.size() > 4) return 0;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FiniteNumber(j[i], out[i])) return 0;
        }
        return static_cast<int>(j.size());
    }
    if (j.is_string() && property == ClipProperty::Color) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return 0;
        int n = static_cast<int>(s.size() - 1) / 2;
        // Each pair of digits makes one channel: in "#80FF00" the first pair is 8 * 16 + 0 = 128,
        // stored as 128 / 255, about 0.502.
        for (int i = 0; i < n; ++i) {
            int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return 0;
            out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (n == 3) out[3] = 1;
        // Both forms report 4 channels, so "#RRGGBB" and "#RRGGBBAA" keys can share a track.
        return 4;
    }
    return 0;
}

// On false `out` is unchanged, so a track with an unknown ease keeps its linear default.
bool ParseEase(const std::string& s, ClipEase& out) {
    static const struct {
        const char* name;
        ClipEase ease;
    } table[] = {{"linear", ClipEase::Linear}, {"step", ClipEase::Step},
                 {"in", ClipEase::In},         {"out", ClipEase::Out},
                 {"inOut", ClipEase::InOut}};
    for (const auto& row : table) {
        if (s == row.name) {
            out = row.ease;
            return true;
        }
    }
    return false;
}

}  // namespace

// At u = 0.5 In gives 0.25, Out 0.75 and InOut 0.5, where its two halves meet; Step holds 0 until
// u reaches 1.
float ApplyClipEase(ClipEase ease, float u) {
    switch (ease) {
    case ClipEase::Linear: return u;
    case ClipEase::Step: return u < 1 ? 0.0f : 1.0f;
    case ClipEase::In: return u * u;
    case ClipEase::Out: return 1 - (1 - u) * (1 - u);
    case ClipEase::InOut: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    }
    return u;
}

// With keys (0, 0) and (0.2, 1), t = 0.05 gives u = 0.25, so linear writes 0.25 and "in" writes
// 0.0625.
void ClipTrack::Sample(float t, float* out) const {
    if (keys.empty()) return;
    if (!(t > keys.front().time) || keys.size() == 1) {  // NaN lands here too
        std::copy_n(keys.front().value, count, out);
        return;
    }
    if (t >= keys.back().time) {
        std::copy_n(keys.back().value, count, out);
        return;
    }
    // First key after t; keys are sorted by time.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const ClipKey& k) { return time < k.time; });
    // Here t lies after the first key and before the last, so `next` is neither begin nor end and
    // both neighbours exist. Where keys inside the track share a time, `prev` is the last of them,
    // which makes the value jump.
    auto prev = next - 1;
    float span = next->time - prev->time;
    float u = span > 0 ? (t - prev->time) / span : 1.0f;
    u = ApplyClipEase(ease, std::clamp(u, 0.0f, 1.0f));
    for (int c = 0; c < count; ++c) {
        out[c] = prev->value[c] + (next->value[c] - prev->value[c]) * u;
    }
}

// Tracks and events are read before "length", because the default length is the latest time found
// in them. Each skipped part adds its text to `warnings`, joined by "; ".
std::optional<AnimationClip> AnimationClip::FromJson(const json& j, const std::string& name,
                                                     std::string* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) {
            if (!warnings->empty()) *warnings += "; ";
            *warnings += w;
        }
    };
    if (!j.is_object()) {
        warn("a clip is a JSON object");
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = name;
    if (auto it = j.find("loop"); it != j.end()) {
        if (it->is_boolean()) clip.loop = it->get<bool>();
        else warn("\"loop\" is not true or false");
    }

    float lastTime = 0;
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) warn("\"tracks\" is not a list");
        else {
            for (size_t ti = 0; ti < tracks->size(); ++ti) {
                const json& tj = (*tracks)[ti];
                std::string where = "track " + std::to_string(ti);
                if (!tj.is_object()) {
                    warn(where + " is not an object");
                    continue;
                }
                ClipTrack track;
                auto path = tj.find("path");
                // A track without "path" keeps the empty one, which means the animator's own node;
                // a path of the wrong type drops the track.
                if (path != tj.end()) {
                    if (path->is_string()) track.path = path->get<std::string>();
                    else {
                        warn(where + ": \"path\" is not text");
                        continue;
                    }
                }
                auto prop = tj.find("property");
                PropertyInfo info{};
                if (prop == tj.end() || !prop->is_string() ||
                    !ParseProperty(prop->get<std::string>(), info)) {
                    warn(where + ": unknown \"property\"");
                    continue;
                }
                track.property = info.property;
                track.first = info.first;
                if (auto ease = tj.find("ease"); ease != tj.end()) {
                    if (!ease->is_string() || !ParseEase(ease->get<std::string>(), track.ease)) {
                        warn(where + ": unknown \"ease\", using linear");
                    }
                }
                auto keys = tj.find("keys");
                if (keys == tj.end() || !keys->is_array()) {
                    warn(where + ": no \"keys\" list");
                    continue;
                }
                // 0 means the shape is still open: the first usable key sets it and later keys
                // must match. In a "position" track that starts with [1, 2], a later [1, 2, 3] is
                // dropped.
                int count = info.count;
                int limit = ChannelLimit(info.property) - info.first;
                for (size_t ki = 0; ki < keys->size(); ++ki) {
                    const json& kj = (*keys)[ki];
                    ClipKey key;
                    float values[4] = {0, 0, 0, 1};
                    auto tIt = kj.is_object() ? kj.find("time") : kj.end();
                    auto vIt = kj.is_object() ? kj.find("value") : kj.end();
                    int n = 0;
                    // The end checks come first so that neither iterator is read when the key is
                    // not an object or lacks a member; `n` then stays 0 and the key is rejected
                    // below.
                    if (tIt != kj.end() && vIt != kj.end() && FiniteNumber(*tIt, key.time) &&
                        key.time >= 0) {
                        n = ReadValue(*vIt, info.property, values);
                    }
                    bool uniform = n == -2;
                    if (uniform) n = info.count == 1 ? 1 : 2;
                    if (n <= 0 || n > limit || (count > 0 && n != count && !(uniform && count == 1))) {
                        warn(where + ": key " + std::to_string(ki) + " is not {time, value} of the track's shape");
                        continue;
                    }
                    if (count == 0) count = n;
                    std::copy_n(values, 4, key.value);
                    track.keys.push_back(key);
                    lastTime = std::max(lastTime, key.time);
                }
                if (track.keys.empty()) {
                    warn(where + " has no usable key");
                    continue;
                }
                track.count = count;
                // Sample's binary search needs keys in time order; the stable sort keeps keys with
                // equal times in file order.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
                clip.tracks.push_back(std::move(track));
            }
        }
    }

    if (auto events = j.find("events"); events != j.end()) {
        if (!events->is_array()) warn("\"events\" is not a list");
        else {
            for (size_t ei = 0; ei < events->size(); ++ei) {
                const json& ej = (*events)[ei];
                ClipEvent ev;
                auto tIt = ej.is_object() ? ej.find("time") : ej.end();
                auto nIt = ej.is_object() ? ej.find("name") : ej.end();
                if (tIt == ej.end() || nIt == ej.end() || !FiniteNumber(*tIt, ev.time) || ev.time < 0 ||
                    !nIt->is_string() || nIt->get_ref<const std::string&>().empty()) {
                    warn("event " + std::to_string(ei) + " is not {time, name}");
                    continue;
                }
                ev.name = nIt->get<std::string>();
                clip.events.push_back(std::move(ev));
                lastTime = std::max(lastTime, clip.events.back().time);
            }
            // Update walks the events with one index that moves forward, so they must be in time
            // order; events at the same time fire in file order.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
    }

    // With the last key at 0.2 and an event at 0.3, the default length is 0.3.
    clip.length = lastTime;
    if (auto len = j.find("length"); len != j.end()) {
        float l;
        if (FiniteNumber(*len, l) && l >= 0) {
            // A given length wins even when it is shorter. Keys past it stay and still shape the
            // curve: linear keys (0, 0) and (0.2, 1) with length 0.1 end at 0.5.
            clip.length = l;
            if (l < lastTime) warn("keys or events lie past \"length\"");
        } else {
            warn("\"length\" is not a number of seconds; using the last key's time");
        }
    }
    // Events past the end would never fire.
    for (auto& ev : clip.events) ev.time = std::min(ev.time, clip.length);
    // Taking the minimum cannot put the events out of order, so they need no second sort.
    return clip;
}

// A null entry is a remembered failure and is returned like any other hit. Warnings are logged on
// loading even when the clip is usable.
std::shared_ptr<const AnimationClip> ClipLibrary::Get(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::shared_ptr<const AnimationClip> clip;
    if (auto j = Single<Resources>().LoadJson("Anim/" + name)) {
        std::string warnings;
        auto parsed = AnimationClip::FromJson(*j, name, &warnings);
        if (!warnings.empty()) Log::Warning("Animator: clip \"" + name + "\": " + warnings);
        if (parsed) clip = std::make_shared<const AnimationClip>(std::move(*parsed));
    }
    clips_[name] = clip;  // failures too, so a missing clip is looked for and logged once
    return clip;
}

// Replaces any entry of that name, a remembered failure included. An animator already playing the
// old clip holds its own pointer and carries on with it.
void ClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (clip) clips_[clip->name] = std::move(clip);
}

}  // namespace Eng
