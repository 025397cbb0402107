/*
 * Turns a stored deal's comma-separated card text into numbers and formats a deal for the log.
 */
#include "data/Level.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"

namespace Quen {

std::optional<std::vector<int32_t>> Level::GetCardIds() const {
    if (Cards.empty()) return std::nullopt;
    std::vector<int32_t> ids;
    ids.reserve(52);
    const char* p = Cards.data();
    const char* end = p + Cards.size();
    while (true) {
        // With no comma left, find returns end, which makes the last piece stop the loop. An empty
        // piece fails the p == comma test, so "5,,7" and "5," are both rejected as a whole.
        const char* comma = std::find(p, end, ',');
        int32_t v = 0;
        auto res = std::from_chars(p, comma, v);
        if (p == comma || res.ec != std::errc() || res.ptr != comma) {
            Eng::Log::Error("[Level] bad card list of code " + std::to_string(Code) + ": " + Cards);
            return std::nullopt;
        }
        ids.push_back(v);
        if (comma == end) break;
        p = comma + 1;
    }
    return ids;
}

std::string Level::ToString() const {
    return "Code:" + std::to_string(Code) + " Step:" + std::to_string(Step) + ", Active:" + std::to_string(Active) +
           ", Card:" + Cards;
}

}  // namespace Quen
