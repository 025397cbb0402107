#pragma once
// DataScore: one won game of today's results (DataGameScore). A plain persisted record; its JSON
// members are the fields below, in this order.
#include <cstdint>
#include <string>

#include "kit/core/KzJson.h"

namespace Quen {

struct DataScore {
    std::int32_t score = 0;
    std::int32_t step = 0;
    std::int32_t time = 0;  // seconds
    std::string day;        // local date "yyyy-M-d", no leading zeros ("2025-3-7")

    bool operator==(const DataScore&) const = default;
};

KZ_JSON_RECORD(DataScore, score, step, time, day)

}  // namespace Quen
