/*
 * Lets a test drive the engine by hand and see what it did. The constructor puts an engine in the
 * context and keeps plain pointers to it and its platform; tests then build nodes, advance time
 * with Frames and read the result from the platform or the trace. Recorder turns each hook call
 * into a short string, so the order of calls can be compared as a list.
 */
#pragma once
// A fresh context with a headless engine on a NullPlatform, and a recorder component that
// writes every hook it receives into a shared trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NullPlatform.h"

namespace core_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class CoreTest : public ::testing::Test {
protected:
    explicit CoreTest(int w = 720, int h = 1280) {
        Eng::ScreenMetrics m;
        m.width = w;
        m.height = h;
        m.safeArea = {0, 0, float(w), float(h)};
        auto p = std::make_unique<Eng::NullPlatform>(m);
        // Taken before the move below, after which the engine owns the platform and p is empty;
        // the pointer is good only while the engine lives.
        platform_ = p.get();
        engine_ = &ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(p)));
        // Throws away lines captured up to now, so a test sees only its own.
        Eng::Log::TakeCaptured();
    }
    Eng::Node* MakeCanvas(float refW = 720, float refH = 1280) {
        Eng::Node* n = Eng::Node::Create("Canvas", &engine_->Root());
        n->AddComponent<Eng::Canvas>(refW, refH, 0.5f);
        return n;
    }
    Eng::Node* Box(Eng::Node* parent, const char* name, float x, float y, float w, float h) {
        Eng::Node* n = Eng::Node::Create(name, parent);
        n->SetSize(w, h);
        // The position is relative to the parent, so nested boxes move with it.
        n->SetLocalPosition(x, y);
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
    }

    // Declared before the context: components may still write to it while the scene ends.
    std::vector<std::string> trace_;
    Eng::Context ctx_;
    Eng::NullPlatform* platform_ = nullptr;
    Eng::Engine* engine_ = nullptr;
};

// Appends "<name>:<hook>" to a trace for each lifecycle and pointer hook.
class Recorder : public Eng::Component {
public:
    // The trace is not owned and must outlive the component, which may still write to it when
    // destroyed. Passing false for pointer makes WantsPointer answer no.
    Recorder(std::vector<std::string>* trace, std::string name, bool pointer = true)
        : trace_(trace), name_(std::move(name)), pointer_(pointer) {}
    void Awake() override { Put("awake"); }
    void OnEnable() override { Put("enable"); }
    void Start() override { Put("start"); }
    // Off unless a test asks, because an entry for every frame would bury the others.
    void Update(float) override { if (logUpdates) Put("update"); }
    void OnDisable() override { Put("disable"); }
    void OnDestroy() override { Put("destroy"); }
    void OnApplicationPause(bool p) override { Put(p ? "pause" : "resume"); }
    bool WantsPointer() const override { return pointer_; }
    void OnPointerDown(const Eng::PointerEvent& e) override { Put("down"); last = e; }
    void OnPointerUp(const Eng::PointerEvent& e) override { Put("up"); last = e; }
    void OnPointerClick(const Eng::PointerEvent& e) override { Put("click"); last = e; }
    void OnBeginDrag(const Eng::PointerEvent& e) override { Put("begin"); last = e; }
    void OnDrag(const Eng::PointerEvent& e) override { Put("drag"); last = e; }
    void OnEndDrag(const Eng::PointerEvent& e) override { Put("end"); last = e; }

    bool logUpdates = false;
    // A copy of the event from the latest pointer hook, so it can be read after the call has
    // ended.
    Eng::PointerEvent last;

private:
    void Put(const char* what) { trace_->push_back(name_ + ":" + what); }
    std::vector<std::string>* trace_;
    std::string name_;
    bool pointer_;
};

using Trace = std::vector<std::string>;

}  // namespace core_test
