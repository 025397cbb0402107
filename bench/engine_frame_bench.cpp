// One headless frame of a busy table: 300 active nodes with pictures (a few texts among them),
// 60 running tweens and 20 running tasks, on the null platform. Target: median under 0.2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/NullPlatform.h"
#include "engine/Task.h"
#include "engine/Text.h"
#include "engine/Tween.h"

namespace {

// The smallest per-frame script load: cards 0, 8 and 16 of each stack carry one, 45 in total.
struct Spinner : Eng::Component {
    float t = 0;
    void Update(float dt) override { t += dt; }
};

// Never finishes, so the task count holds through the run. Even i resumes every frame; odd i
// sleeps between 0.05 s (i = 5) and 0.25 s (i = 9), which mixes both kinds of waiting. The counter
// must outlive the last resume.
Eng::Task Ticker(int* counter, int i) {
    for (;;) {
        if (i % 2 == 0)
            co_await Eng::NextFrame();
        else
            co_await Eng::Wait(0.05f * static_cast<float>(i % 5 + 1));
        ++*counter;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Eng::Context ctx;
    auto& engine = ctx.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::make_unique<Eng::NullPlatform>()));
    Eng::Node* canvas = Eng::Node::Create("Canvas", &engine.Root());
    canvas->AddComponent<Eng::Canvas>(720.0f, 1280.0f, 0.5f);

    // 15 stacks of 19 cards (285 nodes) plus 15 stack holders = 300 under the canvas.
    std::vector<Eng::Node*> cards;
    for (int s = 0; s < 15; ++s) {
        Eng::Node* stack = Eng::Node::Create("Stack", canvas);
        stack->SetSize(97, 140);
        // Seven columns 102 apart, centred on x = 0, in rows 300 apart: stack 8 lands at (-204,
        // 100), and stack 14 starts the third row at (-306, -200).
        stack->SetLocalPosition(-306.0f + 102 * (s % 7), 400.0f - 300 * (s / 7));
        for (int c = 0; c < 19; ++c) {
            Eng::Node* card = Eng::Node::Create("Card", stack);
            card->SetSize(97, 140);
            card->SetLocalPosition(0, -20.0f * c, 1);
            Eng::Sprite sp;
            sp.texture = 1 + static_cast<Eng::TextureId>(c);
            sp.width = 90;
            sp.height = 130;
            card->AddComponent<Eng::Image>(sp);
            if (c % 8 == 0) card->AddComponent<Spinner>();
            if (c == 18) card->AddComponent<Eng::Text>("K", 24);
            cards.push_back(card);
        }
    }
    for (int i = 0; i < 60; ++i) {
        // Every fourth card gets one tween, so no two share a node; the last index, 59 * 4 = 236,
        // stays within the 285 cards.
        Eng::Node* n = cards[static_cast<std::size_t>(i) * 4];
        // Twenty tweens of each kind. The move times grow from 0.30 s to 0.87 s with i, so their
        // turning points spread over different frames.
        if (i % 3 == 0)
            Eng::Tween::MoveLocal(n, {30, -200, 1}, 0.3f + 0.01f * i).SetLoops(-1, true);
        else if (i % 3 == 1)
            Eng::Tween::Rotate(n, 15, 0.5f).SetLoops(-1, true);
        else
            Eng::Tween::Fade(n->GetComponent<Eng::Image>(), 0.3f, 0.4f).SetLoops(-1, true);
    }
    Eng::TaskRunner runner;
    int ticks = 0;
    for (int i = 0; i < 20; ++i) runner.Start(Ticker(&ticks, i));

    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // warm caches and buffers
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(ticks);
    }
    // Read after the timed loop, these counters show whether the intended load was still there at
    // the end.
    state.counters["tweens"] = Eng::Single<Eng::TweenManager>().Count();
    state.counters["tasks"] = runner.Count();
    state.counters["draw_items"] = static_cast<double>(engine.LastDrawItems().size());
}
// Five repetitions are built in, so the median appears without a flag; in this unit the target
// reads 200.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
