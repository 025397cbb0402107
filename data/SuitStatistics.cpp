#include "data/SuitStatistics.h"

#include <cmath>
#include <cstdio>

namespace Quen {

float SuitStatistics::WinRate() const {
    if (gamePlayed == 0) return 0.0f;
    return static_cast<float>(gameWin) / static_cast<float>(gamePlayed);
}

std::string SuitStatistics::WinRateText() const {
    if (gamePlayed == 0) return "0%";
    // Halves round away from zero (1 of 16 is "6.3%"), as the platform's one-digit format does;
    // the separator is always '.' (the game never sets a C locale).
    double tenths = std::round(static_cast<double>(gameWin) * 1000.0 / gamePlayed);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%%", tenths / 10.0);
    return buf;
}

}  // namespace Quen
