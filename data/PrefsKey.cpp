/*
 * Builds the per-month key by joining prefix, year and unpadded month.
 */
#include "data/PrefsKey.h"

namespace Quen {

std::string PrefsKey::DailyMonthKey(std::int32_t year, std::int32_t month) {
    return std::string(Player_Daily_Month) + "_" + std::to_string(year) + "_" + std::to_string(month);
}

}  // namespace Quen
