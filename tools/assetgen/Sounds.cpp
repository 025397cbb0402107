// Sound effects and the background music loop, synthesized from sines, filtered noise and
// envelopes. Effects are short and soft (peaks well below full scale); the music is a
// 40-second pad and arpeggio written into a circular buffer so that it loops without a seam.
#include "tools/assetgen/Generators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

namespace {

using Buffer = std::vector<float>;
constexpr double SR = Output::SAMPLE_RATE;
constexpr double TAU = 2 * M_PI;

size_t samples(double seconds) { return static_cast<size_t>(seconds * SR); }

class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    double next() {  // uniform -1..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xffffff) / double(0x800000) - 1.0;
    }
    double unit() { return (next() + 1) / 2; }

private:
    uint32_t s_;
};

// Sine by table lookup: the music needs tens of millions of oscillator steps.
class SineTable {
public:
    SineTable() {
        for (size_t i = 0; i <= N; ++i) t_[i] = static_cast<float>(std::sin(TAU * i / N));
    }
    double at(double phase) const {  // phase in cycles
        double p = (phase - std::floor(phase)) * N;
        size_t i = static_cast<size_t>(p);
        double f = p - i;
        return t_[i] + (t_[i + 1] - t_[i]) * f;
    }

private:
    static constexpr size_t N = 4096;
    std::array<float, N + 1> t_;
};
const SineTable SINE;

// RBJ biquad; coefficients may be changed while running for sweeps.
class Biquad {
public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad(Kind k, double freq, double q) : kind_(k) { set(freq, q); }
    void set(double freq, double q) {
        freq = std::clamp(freq, 20.0, SR * 0.45);
        const double w = TAU * freq / SR, c = std::cos(w), a = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (kind_) {
            case LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            default: b0 = a, b1 = 0, b2 = -a; break;
        }
        const double a0 = 1 + a;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - a) / a0;
    }
    double run(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    Kind kind_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

void addAt(Buffer& dst, const Buffer& src, double at, double gain = 1.0) {
    size_t off = samples(at);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += static_cast<float>(src[i] * gain);
}

// Scale to the given peak and fade both ends by a few milliseconds so nothing clicks.
Buffer finish(Buffer b, double peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : b) v = static_cast<float>(v * peak / m);
    const size_t in = std::min(b.size() / 4, samples(0.002)), out = std::min(b.size() / 4, samples(0.008));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
    return b;
}

// A struck tone: partials (ratio, level, decay seconds) over a base frequency.
struct Partial {
    double ratio, level, decay;
};
Buffer bell(double freq, double seconds, std::initializer_list<Partial> partials, double attack = 0.003) {
    Buffer b(samples(seconds));
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i / SR;
            const double env = std::min(1.0, t / attack) * std::exp(-t / p.decay);
            b[i] += static_cast<float>(p.level * env * SINE.at(f * t));
        }
    }
    return b;
}

Buffer pluck(double freq, double seconds) {
    return bell(freq, seconds, {{1, 1.0, seconds * 0.35}, {2, 0.35, seconds * 0.18}, {3, 0.12, seconds * 0.1}}, 0.004);
}

// Card put down: a short low-passed noise knock with a falling low thump.
Buffer placeCard() {
    Noise n(7);
    Biquad lp(Biquad::LowPass, 1600, 0.8);
    Buffer b(samples(0.16));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / SR;
        const double knock = lp.run(n.next()) * std::exp(-t / 0.012);
        const double f = 110 + 70 * std::exp(-t / 0.02);
        phase += f / SR;
        const double thump = 0.7 * SINE.at(phase) * std::exp(-t / 0.035) * std::min(1.0, t / 0.002);
        b[i] = static_cast<float>(knock * 1.4 + thump);
    }
    return finish(b, 0.6);
}

// Refused move: two soft low buzzes.
Buffer cardError() {
    Buffer out;
    for (int k = 0; k < 2; ++k) {
        const double f = k == 0 ? 155 : 130;
        Biquad lp(Biquad::LowPass, 900, 0.7);
        Buffer b(samples(0.12));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i / SR;
            double v = 0;
            for (int h = 1; h <= 5; ++h) v += SINE.at(f * h * t) / h;
            const double env = std::min(1.0, t / 0.008) * std::min(1.0, (0.12 - t) / 0.04);
            b[i] = static_cast<float>(lp.run(v) * env);
        }
        addAt(out, b, k * 0.16);
    }
    return finish(out, 0.35);
}

// Card lands on a foundation: a clear, soft chime over a light tap.
Buffer foundationChime() {
    Buffer out = bell(1318.5, 0.7, {{1, 1.0, 0.22}, {2.0, 0.25, 0.12}, {2.76, 0.12, 0.06}});
    addAt(out, bell(1975.5, 0.55, {{1, 0.5, 0.16}, {2.0, 0.1, 0.08}}), 0.045);
    Buffer tap = placeCard();
    addAt(out, tap, 0.0, 0.35);
    return finish(out, 0.45);
}

// A card flicked off the stock: a quick band-passed noise sweep upwards.
Buffer flick(uint32_t seed, double lo = 1800, double hi = 5200) {
    Noise n(seed);
    Biquad bp(Biquad::BandPass, lo, 1.2);
    Buffer b(samples(0.08));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / SR, u = t / 0.08;
        if (i % 32 == 0) bp.set(lo * std::pow(hi / lo, u), 1.2);
        const double env = std::min(1.0, t / 0.006) * std::pow(1 - u, 2.0);
        b[i] = static_cast<float>(bp.run(n.next()) * env);
    }
    return b;
}

Buffer drawCards(int count) {
    Buffer out;
    for (int k = 0; k < count; ++k) addAt(out, flick(11 + k, 1600 + 200 * k, 5000 + 300 * k), k * 0.065, 1.0 - 0.12 * k);
    out.resize(out.size() + samples(0.02), 0.0f);
    return finish(out, 0.4);
}

// Dialog slides: soft whoosh, rising (in) or falling (out).
Buffer whoosh(bool up) {
    Noise n(up ? 21 : 22);
    const double dur = 0.34;
    Biquad bp(Biquad::BandPass, 500, 0.9);
    Biquad lp(Biquad::LowPass, 4000, 0.7);
    Buffer b(samples(dur));
    for (size_t i = 0; i < b.size(); ++i) {
        const double u = i / SR / dur;
        const double sweep = up ? u : 1 - u;
        if (i % 32 == 0) bp.set(350 * std::pow(7.0, sweep), 0.9);
        const double peakAt = up ? 0.7 : 0.3;
        const double env = u < peakAt ? std::sin(M_PI / 2 * u / peakAt) : std::cos(M_PI / 2 * (u - peakAt) / (1 - peakAt));
        b[i] = static_cast<float>(lp.run(bp.run(n.next())) * env * env);
    }
    return finish(b, 0.35);
}

// Dealing: a quick riffle of ticks (played three times in a row while the cards fly).
Buffer dealRiffle() {
    Noise jitter(31);
    Buffer out;
    const int ticks = 9;
    for (int k = 0; k < ticks; ++k) {
        Noise n(40 + k);
        Biquad bp(Biquad::BandPass, 3000 + 900 * jitter.unit(), 1.5);
        Buffer tick(samples(0.03));
        for (size_t i = 0; i < tick.size(); ++i) {
            const double t = i / SR;
            tick[i] = static_cast<float>(bp.run(n.next()) * std::exp(-t / 0.004) +
                                         0.25 * SINE.at(420 * t) * std::exp(-t / 0.01));
        }
        addAt(out, tick, k * 0.027 + 0.006 * jitter.unit(), 0.7 + 0.3 * jitter.unit());
    }
    out.resize(samples(0.29), 0.0f);
    return finish(out, 0.45);
}

// Undo: a soft blip that swells and falls in pitch, like a tap played backwards.
Buffer undoBlip() {
    const double dur = 0.17;
    Buffer b(samples(dur));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = i / SR, u = t / dur;
        const double f = 880 * std::pow(520.0 / 880.0, u);
        phase += f / SR;
        const double env = u < 0.8 ? std::pow(u / 0.8, 2.5) : std::cos(M_PI / 2 * (u - 0.8) / 0.2);
        b[i] = static_cast<float>((SINE.at(phase) + 0.2 * SINE.at(2 * phase)) * env);
    }
    return finish(b, 0.38);
}

double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Win: a rising arpeggio into a held major chord with a little shimmer.
Buffer victory() {
    Buffer out;
    const int arp[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) addAt(out, pluck(note(arp[k]), 0.6), k * 0.11, 0.8);
    for (int m : {72, 76, 79, 84})
        addAt(out, bell(note(m), 1.5, {{1, 1.0, 0.55}, {2, 0.3, 0.3}, {3, 0.08, 0.15}}, 0.01), 0.5, 0.55);
    for (int k = 0; k < 6; ++k) addAt(out, bell(note(96 + (k % 3) * 4), 0.3, {{1, 0.2, 0.08}}), 0.55 + k * 0.08);
    out.resize(samples(1.9), 0.0f);
    return finish(out, 0.6);
}

// Achievement: a short two-note call with a soft brass-like tone.
Buffer achievement() {
    Buffer out;
    auto horn = [](double f, double dur) {
        Biquad lp(Biquad::LowPass, 2200, 0.7);
        Buffer b(samples(dur));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i / SR;
            double v = 0;
            for (int h = 1; h <= 6; ++h) v += SINE.at(f * h * t) / (h * h * 0.6 + 0.4);
            const double env = std::min(1.0, t / 0.03) * std::exp(-t / (dur * 0.6));
            b[i] = static_cast<float>(lp.run(v) * env);
        }
        return b;
    };
    addAt(out, horn(note(67), 0.25), 0.0, 0.8);
    addAt(out, horn(note(72), 0.7), 0.18);
    addAt(out, horn(note(76), 0.7), 0.18, 0.5);
    out.resize(out.size() + samples(0.05), 0.0f);
    return finish(out, 0.5);
}

// New record: a fast pentatonic run up to a held bright note.
Buffer newRecord() {
    Buffer out;
    const int run[] = {72, 74, 76, 79, 81, 84, 86, 88};
    for (int k = 0; k < 8; ++k) addAt(out, pluck(note(run[k]), 0.35), k * 0.06, 0.6 + 0.05 * k);
    addAt(out, bell(note(91), 0.9, {{1, 1.0, 0.35}, {2, 0.2, 0.15}}, 0.005), 0.5, 0.7);
    out.resize(samples(1.3), 0.0f);
    return finish(out, 0.5);
}

// Fireworks: three soft pops, each followed by a fading crackle.
Buffer fireworks() {
    Buffer out;
    Noise n(77);
    for (int k = 0; k < 3; ++k) {
        Buffer pop(samples(0.12));
        Biquad lp(Biquad::LowPass, 700, 0.8);
        double phase = 0;
        for (size_t i = 0; i < pop.size(); ++i) {
            const double t = i / SR;
            phase += (90 + 120 * std::exp(-t / 0.02)) / SR;
            pop[i] = static_cast<float>((lp.run(n.next()) * 1.5 + SINE.at(phase)) * std::exp(-t / 0.03));
        }
        const double at = k * 0.36;
        addAt(out, pop, at, 0.9);
        Buffer crackle(samples(0.7));
        Biquad hp(Biquad::HighPass, 2500, 0.7);
        for (size_t i = 0; i < crackle.size(); ++i) {
            const double t = i / SR;
            const double spark = n.unit() < 0.004 ? n.next() * 4 : 0.0;
            crackle[i] = static_cast<float>(hp.run(spark + n.next() * 0.02) * std::exp(-t / 0.22));
        }
        addAt(out, crackle, at + 0.08, 0.5);
    }
    return finish(out, 0.5);
}

// Win celebration: cards flicked off the foundations in a quick run, each landing with a few
// ever closer, softer knocks, over a falling shower of bell notes; under two and a half seconds.
Buffer cascade() {
    Buffer out;
    Noise jitter(91);
    const Buffer knock = placeCard();
    for (int k = 0; k < 20; ++k) {
        const double at = k * 0.085 + 0.02 * jitter.unit();
        addAt(out, flick(100 + k, 1400 + 600 * jitter.unit(), 4600 + 800 * jitter.unit()), at, 0.3);
        double t = at + 0.28 + 0.08 * jitter.unit(), gap = 0.21, level = 0.22;
        for (int b = 0; b < 3; ++b) {
            addAt(out, knock, t, level);
            t += gap, gap *= 0.68, level *= 0.55;
        }
    }
    const int fall[] = {96, 93, 91, 88, 86, 84, 81, 79, 76, 74, 72, 69};
    for (int k = 0; k < 12; ++k)
        addAt(out, bell(note(fall[k]), 0.5, {{1, 0.6, 0.16}, {2, 0.12, 0.07}, {3, 0.04, 0.04}}), 0.04 + k * 0.15, 0.4);
    out.resize(samples(2.45), 0.0f);
    return finish(out, 0.45);
}

// Background music: eight chords of five seconds, a slow pad and a quiet arpeggio. Notes are
// written modulo the loop length, so tails of the last chord ring into the first.
Buffer music() {
    const double chordLen = 5.0;
    const int chords[8][4] = {
        {48, 55, 64, 71},  // Cmaj7
        {45, 52, 60, 67},  // Am7
        {41, 48, 57, 64},  // Fmaj7
        {43, 50, 59, 62},  // G
        {40, 47, 55, 62},  // Em7
        {45, 52, 60, 64},  // Am
        {41, 48, 57, 60},  // F
        {43, 50, 55, 62},  // G sus
    };
    const size_t N = samples(chordLen * 8);
    std::vector<double> mixBuf(N, 0.0);
    auto put = [&](size_t start, size_t len, auto voice) {
        for (size_t i = 0; i < len; ++i) mixBuf[(start + i) % N] += voice(i / SR);
    };
    for (int c = 0; c < 8; ++c) {
        const size_t start = samples(c * chordLen);
        // Pad: each chord tone as three slightly detuned sines, slow swell and long release.
        const double hold = chordLen + 0.6, attack = 1.6, release = 2.4;
        for (int v = 0; v < 4; ++v) {
            const double f = note(chords[c][v] + (v == 0 ? 0 : 12));
            const double level = v == 0 ? 0.5 : 0.32;
            put(start, samples(hold + release), [=](double t) {
                double env = t < attack ? std::sin(M_PI / 2 * t / attack)
                                        : (t < hold ? 1.0 : std::cos(M_PI / 2 * (t - hold) / release));
                return level * env * (SINE.at(f * t) + 0.5 * SINE.at(f * 1.003 * t + 0.3) +
                                      0.5 * SINE.at(f * 0.997 * t + 0.7) + 0.08 * SINE.at(2 * f * t));
            });
        }
        // Arpeggio: eight soft plucks per chord climbing and falling through the chord.
        const int order[8] = {1, 2, 3, 2, 1, 2, 3, 2};
        for (int k = 0; k < 8; ++k) {
            const double f = note(chords[c][order[k]] + 12 + (k == 2 || k == 6 ? 12 : 0));
            const size_t at = start + samples(k * chordLen / 8);
            put(at, samples(1.4), [=](double t) {
                const double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.45);
                return 0.22 * env * (SINE.at(f * t) + 0.25 * SINE.at(2 * f * t) * std::exp(-t / 0.15));
            });
        }
    }
    // Gentle low-pass for warmth; run twice around the loop so the filter state is seamless too.
    Biquad lp(Biquad::LowPass, 2400, 0.6);
    Buffer out(N);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < N; ++i) {
            double y = lp.run(mixBuf[i]);
            if (pass == 1) out[i] = static_cast<float>(y);
        }
    float m = 0;
    for (float v : out) m = std::max(m, std::abs(v));
    for (float& v : out) v = static_cast<float>(v * 0.3 / m);  // about -10 dBFS at the loudest
    return out;
}

}  // namespace

void sounds(Output& out) {
    out.wav("Sound/achievement", achievement());
    out.wav("Sound/card_error-wav", cardError());
    out.wav("Sound/cardbacksite-wav", foundationChime());
    out.wav("Sound/draw_card1-wav", drawCards(1));
    out.wav("Sound/draw_card3-wav", drawCards(3));
    out.wav("Sound/main_menu_slide_in-wav", whoosh(true));
    out.wav("Sound/main_menu_slide_out-wav", whoosh(false));
    out.wav("Sound/new_deal-wav", dealRiffle());
    out.wav("Sound/new_record", newRecord());
    out.wav("Sound/place_card-wav", placeCard());
    out.wav("Sound/undo", undoBlip());
    out.wav("Sound/victory-wav", victory());
    out.wav("Sound/card-fireworks", fireworks());
    out.wav("Sound/card_cascade-wav", cascade());
    out.wav("Sound/bg_music", music());
}

}  // namespace AssetGen
