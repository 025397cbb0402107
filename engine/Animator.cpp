/*
 * Plays one clip at a time by writing sampled track values into nodes. Play rewinds and shows time
 * 0, then each Update moves the time, applies the tracks, fires the events that are due and, at
 * the end of a clip that does not loop, runs the end callbacks. Handlers may call back into Play
 * or Stop in the middle of an Update; both bump generation_, and Fire compares it so that the
 * interrupted Update leaves the new playback alone.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace Eng {

void Animator::SetClips(std::vector<std::string> names) {
    clipNames_ = std::move(names);
    // Load now so that a broken clip shows up when the template is built, not on first play.
    for (const auto& n : clipNames_) Single<ClipLibrary>().Get(n);
}

// A clip that does not load leaves the current playback running, and the error is logged on each
// attempt.
bool Animator::Play(const std::string& clip, std::function<void()> onEnd) {
    auto c = Single<ClipLibrary>().Get(clip);
    if (!c) {
        Log::Error("Animator: \"" + GetNode()->Name() + "\" cannot play \"" + clip + "\"");
        return false;
    }
    return Play(std::move(c), std::move(onEnd));
}

bool Animator::Play(std::shared_ptr<const AnimationClip> clip, std::function<void()> onEnd) {
    if (!clip) return false;
    ++generation_;
    clip_ = std::move(clip);
    onEnd_ = std::move(onEnd);
    time_ = 0;
    nextEvent_ = 0;
    // Shows the first pose now rather than on the next Update; events at time 0 still wait for
    // that Update.
    Apply(*clip_, 0);
    return true;
}

void Animator::Stop() {
    ++generation_;
    clip_.reset();
    onEnd_ = nullptr;
    nextEvent_ = 0;
}

bool Animator::IsPlaying(const std::string& clip) const { return clip_ && clip_->name == clip; }

const std::string& Animator::CurrentClip() const {
    static const std::string none;
    return clip_ ? clip_->name : none;
}

void Animator::Sample(const AnimationClip& clip, float t) { Apply(clip, t); }

void Animator::RegisterEvent(const std::string& name, Handler fn, const void* owner) {
    if (fn) handlers_.emplace(name, Registered{std::move(fn), owner});
}

// Compares pointers only, so a null owner removes the handlers that were registered without one.
void Animator::UnregisterEvents(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& kv) { return kv.second.owner == owner; });
}

// Reads the current value, changes only the driven channels and writes it back. For "position.y"
// (first 1, count 1) v[0] goes to p.y, while x and z stay. Tracks whose child is not found are
// skipped, and where two tracks drive the same channel the later one wins.
void Animator::Apply(const AnimationClip& clip, float t) {
    Node* self = GetNode();
    if (!self) return;
    for (const auto& track : clip.tracks) {
        Node* target = track.path.empty() ? self : self->Find(track.path);
        if (!target) continue;
        float v[4];
        track.Sample(t, v);
        const int first = track.first, count = track.count;
        switch (track.property) {
        case ClipProperty::Position: {
            Vec3 p = target->LocalPosition();
            float* ch[3] = {&p.x, &p.y, &p.z};
            for (int i = 0; i < count && first + i < 3; ++i) *ch[first + i] = v[i];
            target->SetLocalPosition(p);
            break;
        }
        case ClipProperty::Scale: {
            Vec2 s = target->LocalScale();
            float* ch[2] = {&s.x, &s.y};
            for (int i = 0; i < count && first + i < 2; ++i) *ch[first + i] = v[i];
            target->SetLocalScale(s);
            break;
        }
        case ClipProperty::Rotation:
            target->SetLocalRotation(v[0]);
            break;
        case ClipProperty::Color:
            if (auto* g = target->GetComponent<Graphic>()) {
                float* ch[4] = {&g->color.r, &g->color.g, &g->color.b, &g->color.a};
                for (int i = 0; i < count && first + i < 4; ++i) *ch[first + i] = v[i];
            }
            break;
        }
    }
}

// Returns true when there is no handler as well; that warning is logged once per event name. A
// change of playback also skips the remaining handlers of this event.
bool Animator::Fire(const std::string& event) {
    const unsigned gen = generation_;
    auto range = handlers_.equal_range(event);
    if (range.first == range.second) {
        if (std::find(unhandledLogged_.begin(), unhandledLogged_.end(), event) == unhandledLogged_.end()) {
            unhandledLogged_.push_back(event);
            Log::Warning("Animator: \"" + GetNode()->Name() + "\": no handler for the event \"" + event + "\"");
        }
        return true;
    }
    // Copies: a handler may register or unregister handlers.
    std::vector<Handler> fns;
    for (auto it = range.first; it != range.second; ++it) fns.push_back(it->second.fn);
    for (auto& fn : fns) {
        fn();
        if (generation_ != gen) return false;
    }
    return true;
}

void Animator::Update(float dt) {
    // Written as !(dt >= 0) so that NaN is refused too; a dt of 0 passes and can fire events at
    // time 0.
    if (!clip_ || !(dt >= 0) || !std::isfinite(dt)) return;
    const unsigned gen = generation_;
    auto clip = clip_;  // kept alive while handlers run
    const float length = clip->length;
    time_ += dt * speed_;

    // A looping clip of length 0 takes the path below instead and ends after one update.
    if (clip->loop && length > 0) {
        // Pass over every end reached this frame (at most a few: dt is capped by the engine).
        for (int wraps = 0; time_ >= length && wraps < 1000; ++wraps) {
            Apply(*clip, length);
            while (nextEvent_ < clip->events.size()) {
                if (!Fire(clip->events[nextEvent_++].name)) return;
            }
            // With length 0.2 and time_ 0.45 the loop runs twice, leaving 0.05, and each pass
            // fires its remaining events at the end pose.
            time_ -= length;
            nextEvent_ = 0;
        }
        if (time_ >= length) time_ = std::fmod(time_, length);
        Apply(*clip, time_);
        while (nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= time_) {
            if (!Fire(clip->events[nextEvent_++].name)) return;
        }
        return;
    }

    const bool ended = time_ >= length;
    // Clamping makes the last pose exact.
    if (ended) time_ = length;
    Apply(*clip, time_);
    while (nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= time_) {
        if (!Fire(clip->events[nextEvent_++].name)) return;
    }
    if (!ended || generation_ != gen) return;
    // The state is cleared before the callbacks run, so a clip that onEnd starts is not wiped
    // afterwards.
    auto onEnd = std::move(onEnd_);
    clip_.reset();
    onEnd_ = nullptr;
    ++generation_;
    if (onEnd) onEnd();
    if (onClipEnd) onClipEnd(clip->name);
}

}  // namespace Eng
