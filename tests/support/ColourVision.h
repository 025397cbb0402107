#pragma once
// Colour sums for judging what a player sees: relative luminance and contrast ratio (as the web's
// accessibility guidelines define them), a simulation of dichromat vision, CIELAB and the distance
// of two colours in it. The dichromat views use the matrices of Machado, Oliveira and Fernandes
// (2009) at full severity, applied to linear RGB.
#include <algorithm>
#include <array>
#include <cmath>

namespace TestSupport {

using Rgb8 = std::array<unsigned char, 3>;
using Linear = std::array<double, 3>;

enum class Vision { Normal, Deuteranopia, Protanopia };

inline const char* Name(Vision v) {
    switch (v) {
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Protanopia: return "protanopia";
        default: return "normal";
    }
}

inline double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double ToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

inline Linear ToLinear(Rgb8 c) { return {ToLinear(c[0] / 255.0), ToLinear(c[1] / 255.0), ToLinear(c[2] / 255.0)}; }

inline double Luminance(const Linear& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

inline double Contrast(const Linear& a, const Linear& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Linear Simulate(const Linear& c, Vision v) {
    static constexpr double kDeu[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    static constexpr double kPro[3][3] = {
        {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
    if (v == Vision::Normal) return c;
    const auto& m = v == Vision::Deuteranopia ? kDeu : kPro;
    Linear out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

inline Rgb8 SimulatePixel(Rgb8 c, Vision v) {
    const Linear s = Simulate(ToLinear(c), v);
    Rgb8 out{};
    for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(std::lround(std::clamp(ToSrgb(s[i]), 0.0, 1.0) * 255));
    return out;
}

// CIELAB under D65 white.
inline Linear Lab(const Linear& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE76 distance of two colours as a viewer with `v` sees them.
inline double Distance(const Linear& a, const Linear& b, Vision v) {
    const Linear la = Lab(Simulate(a, v)), lb = Lab(Simulate(b, v));
    return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                     (la[2] - lb[2]) * (la[2] - lb[2]));
}

}  // namespace TestSupport
