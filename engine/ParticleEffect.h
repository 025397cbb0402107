#pragma once
// Eng::ParticleEffect is a small emitter drawn as part of its node: Play() releases a burst of
// `count` particles (and, with a rate, keeps emitting for `duration` seconds or, looping, until
// Stop()); each particle flies from the node's origin at `speed` in a direction within `spread`
// degrees around `direction`, falls with `gravity`, and fades from the start to the end colour
// and size over its `lifetime`. Positions are in the node's local units (y up), so the effect
// moves, scales and turns with its node.
//
// The randomness comes from the effect's own generator: the same seed and the same time steps
// give the same particles. Time advances only in Update(dt). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Math.h"

namespace Eng {

struct ParticleSettings {
    std::string sprite;          // resource path; "" draws solid squares
    int count = 12;              // particles per burst (Play)
    float rate = 0;              // further particles per second while emitting
    float duration = 0;          // seconds of emission at `rate` (0 = burst only)
    bool loop = false;           // emit at `rate` until Stop()
    float lifetime = 0.6f;       // seconds
    float lifetimeRandom = 0;    // up to this fraction shorter (0..1)
    float speed = 300;           // node units per second
    float speedRandom = 0.3f;    // up to this fraction slower (0..1)
    float direction = 90;        // degrees, counter-clockwise from +x (90 = up)
    float spread = 360;          // full width of the cone, degrees
    float gravity = 0;           // node units per second squared, pulling toward -y
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startSize = 24;        // node units (square)
    float endSize = 8;
    int maxParticles = 256;      // live particles beyond this are not emitted
    bool playOnAwake = false;
    std::uint32_t seed = 1;

    // Fields present in `j` replace the defaults; fields of the wrong kind are described in
    // `warnings` and left alone.
    static ParticleSettings FromJson(const nlohmann::json& j, std::string* warnings = nullptr);
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleEffect : public Component {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(ParticleSettings s) { SetSettings(std::move(s)); }

    const ParticleSettings& Settings() const { return settings_; }
    // Also restarts the random sequence from the settings' seed.
    void SetSettings(ParticleSettings s);
    // Restarts the random sequence.
    void SetSeed(std::uint32_t seed) { rng_ = seed ? seed : 1; }

    // Emits a burst and starts the emission time; particles already flying continue.
    void Play();
    // Stops emitting; with `clear`, removes the live particles too.
    void Stop(bool clear = false);
    bool IsEmitting() const { return emitting_; }
    // Emitting or particles still alive.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    bool Animating() const override { return IsAlive(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's colour and size now (interpolated over its life).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void Update(float dt) override;
    void Draw(DrawContext& ctx) override;

private:
    float Random01();
    void Emit(int n);

    ParticleSettings settings_;
    Sprite sprite_;
    bool spriteLoaded_ = false;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by the rate
    std::uint32_t rng_ = 1;
};

}  // namespace Eng
