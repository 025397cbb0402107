#pragma once
// Level is one row of the deal library: a deal's code, the length of its known solution, its 52
// card ids in dealing order (the first id lies at the bottom of the stock, the last is dealt
// first) and whether it may be dealt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quen {

struct Level {
    int32_t Id = 0;
    int32_t Code = 0;
    int32_t Step = 0;
    std::string Cards;  // decimal ids separated by ",", no spaces
    int32_t Active = 0;

    // The ids of `Cards`; none when it is empty, or (logged) when a piece is not a decimal int32.
    std::optional<std::vector<int32_t>> GetCardIds() const;
    std::string ToString() const;
};

}  // namespace Quen
