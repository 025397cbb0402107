/*
 * Checks particle effects from their settings to the quads they draw: seeded randomness, the life
 * of a burst, steady emission, drawing through a node and reading settings from JSON. The first
 * four tests take the settings from Burst, change what they need and call Play, then step the
 * effect with Update or render it, so the test alone decides how much time passes. Effects from
 * Make hang under a private root and are only stepped; the drawing test puts its node under the
 * engine's root, which is the tree that gets rendered.
 */
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/ParticleEffect.h"
#include "tests/engine/content_fixture.h"

using Eng::ParticleEffect;
using Eng::ParticleSettings;

namespace {

ParticleSettings Burst(int count, std::uint32_t seed) {
    ParticleSettings s;
    s.count = count;
    s.lifetime = 0.5f;
    s.lifetimeRandom = 0.5f;
    s.speed = 200;
    s.gravity = 400;
    s.seed = seed;
    return s;
}

// Keeps the order of the particles, so comparing two results checks count, order and exact float
// values, with no tolerance.
std::vector<Eng::Vec2> Positions(const ParticleEffect& e) {
    std::vector<Eng::Vec2> out;
    for (const auto& p : e.Particles()) out.push_back(p.position);
    return out;
}

class ContentParticles : public content_test::ContentTest {
protected:
    std::unique_ptr<Eng::Node> root = Eng::Node::MakeRoot("root");
    // Each call adds another child named "fx"; root owns the nodes, so the returned pointer is
    // good for as long as the fixture.
    ParticleEffect* Make(const ParticleSettings& s) {
        return root->CreateChild("fx")->AddComponent<ParticleEffect>(s);
    }
};

}  // namespace

TEST_F(ContentParticles, TheSameSeedGivesTheSameParticles) {
    auto* a = Make(Burst(20, 42));
    auto* b = Make(Burst(20, 42));
    auto* c = Make(Burst(20, 43));
    for (auto* e : {a, b, c}) e->Play();
    for (int i = 0; i < 10; ++i)
        for (auto* e : {a, b, c}) e->Update(1 / 60.f);
    EXPECT_EQ(Positions(*a), Positions(*b));
    EXPECT_NE(Positions(*a), Positions(*c));
    // Replaying continues the sequence instead of repeating it.
    a->Stop(true);
    a->Play();
    // Setting the seed again restarts b's sequence while a carries on with its own. Both are
    // cleared, replayed and stepped by the same 0.1 s, so only the random numbers can make them
    // differ.
    b->SetSeed(42);
    b->Stop(true);
    b->Play();
    a->Update(0.1f);
    b->Update(0.1f);
    EXPECT_NE(Positions(*a), Positions(*b));
}

TEST_F(ContentParticles, ABurstFliesFallsFadesAndDies) {
    ParticleSettings s = Burst(30, 7);
    s.direction = 90;
    s.spread = 0;       // straight up
    s.speedRandom = 0;
    s.lifetimeRandom = 0;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {1, 0, 0, 0};
    s.startSize = 20;
    s.endSize = 10;
    auto* fx = Make(s);
    fx->Play();
    EXPECT_FALSE(fx->IsEmitting());  // a burst only
    EXPECT_TRUE(fx->IsAlive());
    ASSERT_EQ(fx->Particles().size(), 30u);

    // Half of the 0.5 s lifetime: alpha is halfway from 1 to 0, size halfway from 20 to 10, and
    // gravity has cut the upward speed from 200 to 100.
    fx->Update(0.25f);
    const auto& p = fx->Particles().front();
    EXPECT_NEAR(p.position.x, 0, 1e-3f);
    EXPECT_NEAR(p.velocity.y, 200 - 400 * 0.25f, 1e-3f);
    EXPECT_GT(p.position.y, 0);
    EXPECT_NEAR(fx->ColorOf(p).a, 0.5f, 1e-5f);
    EXPECT_NEAR(fx->SizeOf(p), 15, 1e-4f);

    // 0.25 + 0.25 is exact in binary, so the age lands on the lifetime itself, and a particle of
    // that age is already gone.
    fx->Update(0.25f);
    EXPECT_TRUE(fx->Particles().empty());
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ContentParticles, RateEmitsForItsDurationOrUntilStopped) {
    ParticleSettings s = Burst(3, 1);
    s.rate = 32;  // two per 1/16 s step, exact in binary
    s.duration = 0.5f;
    // Outlives the whole test, so the counts below only ever grow: 3 from the burst plus 2 a step,
    // for 8 steps when timed and 16 when looping.
    s.lifetime = 10;
    s.lifetimeRandom = 0;
    auto* timed = Make(s);
    s.loop = true;
    auto* looping = Make(s);
    timed->Play();
    looping->Play();
    for (int i = 0; i < 16; ++i) {  // 1 s
        timed->Update(1.0f / 16);
        looping->Update(1.0f / 16);
    }
    EXPECT_EQ(timed->Particles().size(), 3u + 16u);
    EXPECT_FALSE(timed->IsEmitting());
    EXPECT_EQ(looping->Particles().size(), 3u + 32u);
    looping->Stop();
    // Half a second more would have added 16 particles if Stop had not ended the emission; those
    // already out stay until Stop(true) clears them.
    looping->Update(0.5f);
    EXPECT_EQ(looping->Particles().size(), 3u + 32u);
    looping->Stop(true);
    EXPECT_FALSE(looping->IsAlive());
}

TEST_F(ContentParticles, ParticlesAreDrawnWithTheirNode) {
    Write("Texture/spark.png", content_test::TinyPng(8, 8));
    ParticleSettings s = Burst(6, 3);
    s.sprite = "Texture/spark";
    s.speed = 0;
    s.speedRandom = 0;
    s.gravity = 0;
    Eng::Node* fxNode = Eng::Node::Create("fx", &engine_->Root());
    fxNode->SetLocalPosition(100, 200);
    auto* fx = fxNode->AddComponent<ParticleEffect>(s);

    engine_->Render();
    EXPECT_TRUE(engine_->LastDrawItems().empty());
    fx->Play();
    engine_->Render();
    const auto& items = engine_->LastDrawItems();
    ASSERT_EQ(items.size(), 6u);
    for (const auto& item : items) {
        EXPECT_NE(item.texture, 0u);
        // No size is set in this test or in Burst, so 24 rests on the defaults of the settings;
        // the picture itself is 8 wide.
        EXPECT_NEAR(item.dst.w, 24, 1e-3f);
        EXPECT_NEAR(item.dst.x + item.dst.w / 2, 100, 1e-3f);  // centred on the node
    }
    fxNode->SetActive(false);
    engine_->Render();
    EXPECT_TRUE(engine_->LastDrawItems().empty());
}

TEST_F(ContentParticles, SettingsReadFromJsonKeepDefaultsForBadFields) {
    std::string warnings;
    auto s = ParticleSettings::FromJson(nlohmann::json::parse(R"({
        "count": 4, "speed": "fast", "spread": 720, "startColor": "#FF8000", "endColor": [0, 0, 1],
        "loop": true, "seed": -1})"), &warnings);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.speed, ParticleSettings{}.speed);
    EXPECT_EQ(s.spread, 360);  // clamped
    // 0x80 is 128, hence 128 / 255 for green; a colour without an alpha part is opaque in both
    // notations.
    EXPECT_EQ(s.startColor, (Eng::Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(s.endColor, (Eng::Color{0, 0, 1, 1}));
    EXPECT_TRUE(s.loop);
    EXPECT_EQ(s.seed, ParticleSettings{}.seed);
    EXPECT_NE(warnings.find("speed"), std::string::npos);
    EXPECT_NE(warnings.find("seed"), std::string::npos);
}
