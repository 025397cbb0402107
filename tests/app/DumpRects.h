// The dump's `rects`: screen rectangles in pixels, origin top-left, rounded to a tenth of a pixel.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace TestSupport {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
    bool Contains(double px, double py) const { return px >= x && px <= Right() && py >= y && py <= Bottom(); }
    bool Overlaps(const Rect& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
    // Overlapping by more than `eps` on both axes (the dump's rounding forgives a touch).
    bool OverlapsBeyond(const Rect& o, double eps) const {
        return x < o.Right() - eps && o.x < Right() - eps && y < o.Bottom() - eps && o.y < Bottom() - eps;
    }
};

// An empty rectangle for anything but `[x, y, w, h]` (a closed bar is null).
inline Rect ToRect(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) return {};
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
}

inline std::string Show(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "]";
}

}  // namespace TestSupport
