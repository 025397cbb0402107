// Generated input for the template and clip loaders: random JSON built from the formats' own
// vocabulary, and valid texts with random byte edits. Nothing may crash, hang or trip the
// sanitizers; bad input only logs. Seeded, so a failure repeats; SOL_FUZZ_ITERATIONS and
// SOL_FUZZ_SEED override the short default run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "tests/engine/content_fixture.h"

using nlohmann::json;

namespace {

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0, and zero iterations fail the tests' check on `built`, because 0 is not greater than 0.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Stands in for a view class that templates can name in "class". It keeps whatever JSON it is
// handed without checking it, so no input is refused here.
class FuzzView : public Eng::Component {
public:
    void LoadFields(const json& j) { fields = j; }
    json fields;
};

// Members of both formats share one list, so each loader also meets names that belong to the
// other. A new member has to be added here, or generated objects will hardly ever contain it.
const char* const kKeys[] = {
    "name", "tag", "active", "rect", "anchorMin", "anchorMax", "pivot", "size", "position",
    "offsetMin", "offsetMax", "stretch", "scale", "rotation", "components", "class", "fields",
    "children", "type", "sprite", "color", "nineslice", "preserveAspect", "raycastTarget", "flipX",
    "nativeSize", "text", "key", "font", "align", "fit", "wrap", "lineSpacing", "interactable",
    "target", "isOn", "group", "graphic", "allowSwitchOff", "referenceResolution", "match",
    "sortingOrder", "clips", "count", "rate", "duration", "loop", "lifetime", "speed", "gravity",
    "spread", "startColor", "endColor", "startSize", "endSize", "maxParticles", "seed", "length",
    "tracks", "path", "property", "ease", "keys", "time", "value", "events",
};
// The first nine entries must remain the component types, since Node draws "type" from indices 0
// to 8. The rest mixes usable values with broken ones, such as paths with empty parts, a bad
// colour and bytes that are not UTF-8.
const char* const kWords[] = {
    "image", "text", "button", "toggle", "toggleGroup", "canvas", "animator", "particle", "FuzzView",
    "Panel", "Panel/Title", "Title", "", "/", "..", "Panel//x", "position", "position.x", "scale",
    "scale.y", "rotation", "color", "color.a", "alpha", "linear", "step", "in", "out", "inOut",
    "#FFFFFF", "#00000080", "#GG", "Texture/UI/tick", "Anim/AM_Test", "AM_Test", "UpperLeft",
    "MiddleCenter", "cjk", "bold", "日本語", "\xff\xfe",
};

// Builds random JSON out of one seeded engine. The same seed repeats a run only while the draws
// keep their order, so adding or moving a draw changes every input after it. The standard
// distributions may also give other values under another standard library.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Both ends are included, and lo must not exceed hi; list lookups therefore pass the size
    // minus one.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    json Number() {
        // Half of the cases are extremes: values beyond the range of float, NaN, infinity and the
        // smallest 64-bit integer.
        switch (Int(0, 7)) {
        case 0: return Int(-2, 2);
        case 1: return std::uniform_real_distribution<double>(-1, 2)(rng_);
        case 2: return std::uniform_real_distribution<double>(-2000, 2000)(rng_);
        case 3: return 1e300;
        case 4: return -1e300;
        case 5: return std::numeric_limits<double>::quiet_NaN();  // only reachable built in code
        case 6: return std::numeric_limits<double>::infinity();
        default: return std::numeric_limits<std::int64_t>::min();
        }
    }
    std::string Word() {
        if (Chance(2)) return std::string(static_cast<size_t>(Int(100, 2000)), 'x');
        if (Chance(10)) {
            std::string s;
            // Any byte value may appear, including zero and sequences that are not valid UTF-8.
            for (int i = Int(0, 12); i > 0; --i) s += static_cast<char>(Int(0, 255));
            return s;
        }
        return kWords[Int(0, std::size(kWords) - 1)];
    }
    json Scalar() {
        switch (Int(0, 4)) {
        case 0: return nullptr;
        case 1: return Chance(50);
        case 2: return Number();
        default: return Word();
        }
    }
    json Vector() {
        json a = json::array();
        // Zero to five elements, so a vector may be too short or too long for its member, and now
        // and then an element is not a number.
        for (int i = Int(0, 5); i > 0; --i) a.push_back(Chance(85) ? Number() : Scalar());
        return a;
    }
    // The depth bounds the recursion: each nested array or object is built with one less, and at
    // zero only scalars are left.
    json Any(int depth) {
        if (depth <= 0) return Scalar();
        switch (Int(0, 5)) {
        case 0: return Vector();
        case 1: {
            json a = json::array();
            for (int i = Int(0, 4); i > 0; --i) a.push_back(Any(depth - 1));
            return a;
        }
        case 2: return Object(depth - 1);
        default: return Scalar();
        }
    }
    json Object(int depth) {
        json o = json::object();
        for (int i = Int(0, 8); i > 0; --i) {
            std::string key = Chance(90) ? kKeys[Int(0, std::size(kKeys) - 1)] : Word();
            // A key drawn twice overwrites its earlier value, so the object may end up with fewer
            // members than the loop has turns.
            o[key] = Any(depth);
        }
        return o;
    }
    // Mostly well-shaped: objects with the format's members and plausible values.
    json Node(int depth) {
        // Starts from noise and then overwrites some members with well-formed ones. Where a draw
        // below fails, a random value may remain under that name.
        json n = Object(1);
        if (Chance(60)) {
            json comps = json::array();
            for (int i = Int(0, 4); i > 0; --i) {
                json c = Object(1);
                c["type"] = kWords[Int(0, 8)];
                comps.push_back(c);
            }
            n["components"] = comps;
        }
        if (Chance(30)) n["class"] = Chance(80) ? "FuzzView" : Word();
        if (Chance(50)) {
            json r = json::object();
            for (const char* k : {"anchorMin", "anchorMax", "pivot", "size", "position", "offsetMin"})
                if (Chance(40)) r[k] = Vector();
            n["rect"] = r;
        }
        if (depth > 0 && Chance(70)) {
            json kids = json::array();
            // At depth 4 this gives at most 1 + 3 + 9 + 27 + 81 = 121 nodes, leaving aside those
            // that arise from noise.
            for (int i = Int(0, 3); i > 0; --i) kids.push_back(Chance(90) ? Node(depth - 1) : Any(1));
            n["children"] = kids;
        }
        return n;
    }
    json Clip() {
        json c = Object(1);
        json tracks = json::array();
        for (int i = Int(0, 4); i > 0; --i) {
            json t = Object(1);
            t["property"] = Word();
            // Both paths exist in the tree that FeedClip builds, so these tracks can find their
            // node.
            if (Chance(50)) t["path"] = Chance(50) ? "" : "Face";
            json keys = json::array();
            for (int k = Int(0, 5); k > 0; --k) {
                json key = json::object();
                // Each time is drawn on its own, so the keys of a track come unsorted and may
                // repeat or lie far outside the clip.
                key["time"] = Chance(80) ? json(std::uniform_real_distribution<double>(0, 1)(rng_)) : Number();
                // Chosen anew for each key, so keys of one track can disagree on their number of
                // channels.
                key["value"] = Chance(50) ? Number() : Vector();
                keys.push_back(key);
            }
            t["keys"] = keys;
            tracks.push_back(t);
        }
        c["tracks"] = tracks;
        if (Chance(70)) {
            json evs = json::array();
            for (int i = Int(0, 3); i > 0; --i) evs.push_back({{"time", Number()}, {"name", Word()}});
            c["events"] = evs;
        }
        return c;
    }
    // A few random edits of a valid text.
    std::string Mutate(std::string s) {
        // The check for empty text protects the next line, which would otherwise ask for a number
        // between 0 and -1.
        for (int i = Int(1, 6); i > 0 && !s.empty(); --i) {
            size_t at = static_cast<size_t>(Int(0, static_cast<int>(s.size()) - 1));
            switch (Int(0, 4)) {
            case 0: s[at] = static_cast<char>(Int(0, 255)); break;
            // A count that runs past the end is cut off by std::string, so no check is needed.
            case 1: s.erase(at, static_cast<size_t>(Int(1, 8))); break;
            case 2: s.insert(at, 1, "{}[]\",:0-e."[Int(0, 10)]); break;
            // Repeats a piece of the text in place, which gives duplicate members and unbalanced
            // brackets.
            case 3: s.insert(at, s.substr(at, static_cast<size_t>(Int(1, 40)))); break;
            // Cuts the text off here; at position 0 nothing is left and the loop ends.
            default: s.resize(at); break;
            }
        }
        return s;
    }
    std::mt19937& Rng() { return rng_; }

private:
    std::mt19937 rng_;
};

// Has to load as it stands, because the template test builds it unchanged at the end. Its sprite
// and clip names match the files that the fixture writes.
const char* kTemplateSample = R"({"name": "Dlg", "class": "FuzzView", "fields": {"a": 1},
  "rect": {"stretch": true, "offsetMin": [10, 10]},
  "components": [{"type": "image", "sprite": "Texture/UI/tick", "nineslice": [1, 1, 1, 1], "color": "#FFFFFF"}],
  "children": [
    {"name": "Panel", "rect": {"size": [300, 200], "position": [0, -10]}, "scale": 2,
     "components": [{"type": "toggleGroup"}, {"type": "canvas", "referenceResolution": [720, 1280]}],
     "children": [
       {"name": "Title", "components": [{"type": "text", "text": "Hi", "key": "k", "size": 30, "fit": true}]},
       {"name": "T1", "components": [{"type": "toggle", "group": "Panel", "isOn": true, "graphic": "Panel/Title"}]},
       {"name": "B", "components": [{"type": "button", "target": "Panel/Title"}]},
       {"name": "A", "components": [{"type": "animator", "clips": ["AM_Test"]},
                                    {"type": "particle", "count": 3, "playOnAwake": true}]}]}]})";

// Serves both as the text to mutate and as the content of the AM_Test clip file. FeedClip
// registers handlers for its two event names.
const char* kClipSample = R"({"length": 0.3, "loop": false, "tracks": [
  {"path": "Face", "property": "position", "ease": "inOut", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.3, "value": [5, 5]}]},
  {"path": "", "property": "color", "keys": [{"time": 0.1, "value": "#FF000080"}]}],
  "events": [{"time": 0.3, "name": "Stop"}, {"time": 0, "name": "Go"}]})";

class ContentFuzz : public content_test::ContentTest {
protected:
    ContentFuzz() {
        Eng::ComponentRegistry::Register<FuzzView>("FuzzView");
        Write("Texture/UI/tick.png", content_test::TinyPng(4, 4));
        Write("Anim/AM_Test.json", kClipSample);
        // Silences the output of thousands of bad inputs. The former sink is kept and put back by
        // the destructor, because the log outlives the fixture.
        oldSink_ = Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
    }
    ~ContentFuzz() override {
        Eng::Log::SetSink(oldSink_);
        Eng::Log::TakeCaptured();
        Eng::ComponentRegistry::Remove("FuzzView");
    }

    void FeedTemplate(const json& j) {
        // The result is ignored: collecting references only has to survive the same input as the
        // build.
        Eng::Template::References(j);
        auto parent = Eng::Node::Create("Parent", &engine_->Root());
        if (Eng::Template::Build(j, parent, "Prefabs/Fuzz")) ++built;
        // One input in five also lives through an engine frame, so odd values get past loading and
        // into the components' running code.
        if (gen.Chance(20)) engine_->Frame(1 / 60.f);
        parent->Destroy();
    }
    void FeedClip(const json& j) {
        auto clip = Eng::AnimationClip::FromJson(j, "fuzz");
        if (!clip) return;
        ++built;
        auto node = Eng::Node::MakeRoot("Anim");
        node->CreateChild("Face");
        auto* anim = node->AddComponent<Eng::Animator>();
        int calls = 0;
        anim->RegisterEvent("Go", [&] { ++calls; });
        // Stops the animator from within its own update.
        anim->RegisterEvent("Stop", [&] { anim->Stop(); });
        anim->Play(std::make_shared<const Eng::AnimationClip>(*clip));
        for (int i = 0; i < 8; ++i) {
            // One step in five has an arbitrary length, which may be negative, huge or not a
            // number.
            float dt = gen.Chance(80) ? 1 / 60.f : static_cast<float>(gen.Number().get<double>());
            anim->Update(dt);
        }
        // Bounds the work of eight updates. A looping clip of 0.001 s given a step of 2000 s would
        // otherwise pass its event two million times.
        EXPECT_LE(calls, 1000);
    }

    // Each test gets a new fixture, so both start from the same seed and do not depend on which
    // ran before.
    Generator gen{static_cast<unsigned>(EnvInt("SOL_FUZZ_SEED", 20240601))};
    int iterations = EnvInt("SOL_FUZZ_ITERATIONS", 1500);
    Eng::Log::Sink oldSink_;
    int built = 0;  // inputs that loaded: the generator must reach the builders, not only the checks
};

}  // namespace

TEST_F(ContentFuzz, TemplatesSurviveGeneratedInput) {
    for (int i = 0; i < iterations; ++i) {
        SCOPED_TRACE("iteration " + std::to_string(i));
        // Takes turns between shaped nodes, plain noise and edited text. Only the last goes
        // through the text parser, so broken syntax is tested there.
        switch (i % 3) {
        case 0: FeedTemplate(gen.Node(gen.Int(0, 4))); break;
        case 1: FeedTemplate(gen.Any(4)); break;
        default: {
            std::string text = gen.Mutate(kTemplateSample);
            auto parent = Eng::Node::Create("Parent", &engine_->Root());
            if (Eng::Template::BuildFromText(text, parent, "Prefabs/Mutated")) ++built;
            parent->Destroy();
        }
        }
        // Emptying the captured log now and then keeps it from growing over a long run.
        if (i % 64 == 0) {
            engine_->Frame(1 / 60.f);
            Eng::Log::TakeCaptured();
        }
    }
    engine_->Frame(1 / 60.f);
    // With the default 1500 iterations, more than 300 inputs must have loaded.
    EXPECT_GT(built, iterations / 5);
    // Still working afterwards.
    EXPECT_NE(Eng::Template::BuildFromText(kTemplateSample, nullptr, "Prefabs/Sample"), nullptr);
}

TEST_F(ContentFuzz, ClipsSurviveGeneratedInput) {
    for (int i = 0; i < iterations; ++i) {
        SCOPED_TRACE("iteration " + std::to_string(i));
        switch (i % 3) {
        case 0: FeedClip(gen.Clip()); break;
        case 1: FeedClip(gen.Any(4)); break;
        default: {
            // Parses without exceptions: broken syntax gives a discarded value, which is skipped,
            // as the clip loader takes parsed JSON only.
            json j = json::parse(gen.Mutate(kClipSample), nullptr, false);
            if (!j.is_discarded()) FeedClip(j);
        }
        }
        if (i % 64 == 0) Eng::Log::TakeCaptured();
    }
    EXPECT_GT(built, iterations / 5);
    EXPECT_TRUE(Eng::AnimationClip::FromJson(json::parse(kClipSample), "ok").has_value());
}
