#pragma once
// The wall clock every "now" of the analytics kit reads.
#include <cstdint>

namespace Kz {

struct KzWallClock {
    static std::int64_t NowSeconds();
};

}  // namespace Kz
