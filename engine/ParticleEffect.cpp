/*
 * Reads particle settings from JSON, then simulates and draws the particles of one effect. Play()
 * emits the burst and decides whether timed emission follows; Update() moves and removes live
 * particles before adding the ones owed by the rate; Draw() turns the survivors into quads.
 * Emission and drawing both read the current settings_, while a particle stores only its own
 * motion, age and lifetime. Particle randomness comes from rng_ alone, so the order of draws is
 * part of the result.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Resources.h"

namespace Eng {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;

// Accepts only finite numbers within ±1e7, checked as a double before narrowing to float. `out` is
// untouched on failure, so callers keep their old value.
bool Finite(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
    out = static_cast<float>(d);
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const json& j, Color& out) {
    // Alpha stays 1 when only three components are given.
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i)
            if (!Finite(j[i], v[i])) return false;
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // One pass per pair of hex digits: "#ff8000" has 7 characters, so 3 passes give 1, about
        // 0.502 and 0.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            v[i] = (hi * 16 + lo) / 255.0f;
        }
    } else {
        return false;
    }
    // Written only once every component has parsed, so a bad colour never leaves the field half
    // changed.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

// Absent fields keep their defaults silently, and out-of-range numbers are clamped silently.
// Numbers that Finite refuses count as the wrong kind: a lifetime of 20000 becomes 10000, but 2e7
// warns and leaves 0.6.
ParticleSettings ParticleSettings::FromJson(const json& j, std::string* warnings) {
    ParticleSettings s;
    auto warn = [&](const std::string& field) {
        if (!warnings) return;
        if (!warnings->empty()) *warnings += "; ";
        *warnings += "particle \"" + field + "\" has the wrong kind";
    };
    if (!j.is_object()) {
        warn("settings");
        return s;
    }
    auto number = [&](const char* name, float& field, float lo, float hi) {
        auto it = j.find(name);
        if (it == j.end()) return;
        float v;
        if (Finite(*it, v)) field = std::clamp(v, lo, hi);
        else warn(name);
    };
    // Goes through number(), so a fraction is accepted and cut toward zero: 12.9 gives 12. If the
    // field is absent or refused, v still holds the old value.
    auto integer = [&](const char* name, int& field, int lo, int hi) {
        float v = static_cast<float>(field);
        number(name, v, static_cast<float>(lo), static_cast<float>(hi));
        field = static_cast<int>(v);
    };
    auto boolean = [&](const char* name, bool& field) {
        auto it = j.find(name);
        if (it == j.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else warn(name);
    };
    auto color = [&](const char* name, Color& field) {
        auto it = j.find(name);
        if (it != j.end() && !ReadColor(*it, field)) warn(name);
    };
    if (auto it = j.find("sprite"); it != j.end()) {
        if (it->is_string()) s.sprite = it->get<std::string>();
        else warn("sprite");
    }
    integer("count", s.count, 0, 10000);
    number("rate", s.rate, 0, 10000);
    number("duration", s.duration, 0, 1e6f);
    boolean("loop", s.loop);
    number("lifetime", s.lifetime, 0, 1e4f);
    number("lifetimeRandom", s.lifetimeRandom, 0, 1);
    number("speed", s.speed, -1e6f, 1e6f);
    number("speedRandom", s.speedRandom, 0, 1);
    number("direction", s.direction, -1e6f, 1e6f);
    number("spread", s.spread, 0, 360);
    number("gravity", s.gravity, -1e6f, 1e6f);
    color("startColor", s.startColor);
    color("endColor", s.endColor);
    number("startSize", s.startSize, 0, 1e5f);
    number("endSize", s.endSize, 0, 1e5f);
    integer("maxParticles", s.maxParticles, 0, 10000);
    boolean("playOnAwake", s.playOnAwake);
    if (auto it = j.find("seed"); it != j.end()) {
        // The unsigned test comes first so that values too large for long long are not read as
        // negative. The cast keeps the low 32 bits: 4294967297 becomes 1.
        if (it->is_number_unsigned() || (it->is_number_integer() && it->get<long long>() >= 0))
            s.seed = static_cast<std::uint32_t>(it->get<unsigned long long>());
        else warn("seed");
    }
    return s;
}

// Live particles stay and take the new colours and sizes at once, but keep their velocity and
// lifetime. Clearing spriteLoaded_ makes the next Draw() with live particles look the sprite up
// again.
void ParticleEffect::SetSettings(ParticleSettings s) {
    settings_ = std::move(s);
    spriteLoaded_ = false;
    sprite_ = Sprite{};
    SetSeed(settings_.seed);
}

// Returns a value in [0, 1). Keeping the top 24 bits lets the float hold the result exactly, so it
// cannot round up to 1. The state must never be 0, which xorshift cannot leave; SetSeed() replaces
// 0 with 1.
float ParticleEffect::Random01() {
    // xorshift32: tiny, and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Each particle takes three random numbers, for angle, speed and lifetime, even where the random
// fractions are 0. Changing their number or order changes every effect for a given seed. Particles
// over maxParticles are dropped, not postponed, and take no numbers.
void ParticleEffect::Emit(int n) {
    const auto& s = settings_;
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
        Particle p;
        float angle = (s.direction + (Random01() - 0.5f) * s.spread) * kPi / 180.0f;
        // Randomness only slows: speed 300 with speedRandom 0.3 gives values from just above 210
        // up to 300.
        float speed = s.speed * (1 - s.speedRandom * Random01());
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = s.lifetime * (1 - s.lifetimeRandom * Random01());
        particles_.push_back(p);
    }
}

// Does not reseed, so a second Play() continues the random sequence, and particles still flying
// count toward maxParticles.
void ParticleEffect::Play() {
    emitting_ = true;
    emitTime_ = 0;
    emitDebt_ = 0;
    Emit(settings_.count);
    if (settings_.rate <= 0 || (!settings_.loop && settings_.duration <= 0)) emitting_ = false;
}

void ParticleEffect::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleEffect::Awake() {
    if (settings_.playOnAwake) Play();
}

void ParticleEffect::Update(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    const float g = settings_.gravity;
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the new speed already applies to this step's
        // movement.
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees room under maxParticles. New ones are
    // added afterwards and so start at age 0, unmoved until the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float span = dt;
        // Only the part of the step inside the duration emits: with duration 1, emitTime_ 0.9 and
        // dt 0.25, span is about 0.1.
        if (!settings_.loop) span = std::min(dt, std::max(0.0f, settings_.duration - emitTime_));
        emitTime_ += dt;
        emitDebt_ += settings_.rate * span;
        // Whole particles are emitted and the fraction carries over: rate 30 at 1/60 s adds 0.5
        // per step, so about one particle every second step.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (!settings_.loop && emitTime_ >= settings_.duration) emitting_ = false;
    }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    // A zero lifetime counts as fully aged, which avoids dividing by zero.
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    return LerpColor(settings_.startColor, settings_.endColor, t);
}

float ParticleEffect::SizeOf(const Particle& p) const {
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    return Lerp(settings_.startSize, settings_.endSize, t);
}

void ParticleEffect::Draw(DrawContext& ctx) {
    if (particles_.empty()) return;
    if (!spriteLoaded_) {
        // Set before the lookup, so a sprite that fails to load is not requested again every
        // frame.
        spriteLoaded_ = true;
        if (!settings_.sprite.empty()) sprite_ = Single<Resources>().LoadSprite(settings_.sprite);
    }
    DrawItem proto;
    proto.texture = sprite_.texture;
    proto.src = sprite_.rect;
    for (const auto& p : particles_) {
        float size = SizeOf(p);
        if (size <= 0) continue;
        proto.color = ColorOf(p);
        // The position is the particle's centre, so the quad starts half a size below and to the
        // left.
        ctx.AddQuad(RectF{p.position.x - size / 2, p.position.y - size / 2, size, size}, proto);
    }
}

}  // namespace Eng
