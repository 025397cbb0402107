#pragma once
// AdmobExtraConfig names the AdMob units of the extra placements for new players: the first
// start's app-open ("splash") unit, one interstitial unit per day since install (day 0 to 5) and
// the switches. A default-constructed config holds the built-in values; the remote key
// "admob_extra_config" carries the same record as JSON, in which a missing field takes its type's
// empty value (not the built-in one). Plain value; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kz {

struct AdmobExtraConfig {
    static constexpr std::size_t kDays = 6;  // days 0 .. 5 have a unit

    std::string SpOnce;
    std::string ISOnce = "ca-app-pub-3940256099942544/6100000001";
    std::string ISOnce2 = "ca-app-pub-3940256099942544/6100000002";
    std::string ISOnce3 = "ca-app-pub-3940256099942544/6100000003";
    std::string ISOnce4 = "ca-app-pub-3940256099942544/6100000004";
    std::string ISOnce5 = "ca-app-pub-3940256099942544/6100000005";
    std::string ISOnce6;
    bool SpISOnceOn = true;
    bool ISOnceDayOn = true;
    std::int32_t LoadingMaxSeconds = 8;

    // Every field at its type's empty value: where a remote record starts from.
    static AdmobExtraConfig Empty();

    // The remote record. None, with `why` set, when the text is not a JSON object or a field has
    // the wrong type (a whole number in the int32 range for LoadingMaxSeconds); unknown members
    // are ignored.
    static std::optional<AdmobExtraConfig> Parse(std::string_view text, std::string* why = nullptr);

    // [ISOnce, ISOnce2, ..., ISOnce6], indexed by the day since install.
    std::vector<std::string> DayUnits() const;
    // The unit of `day`; "" for a day without one (before install or after day 5).
    std::string DayUnit(std::int32_t day) const;
};

}  // namespace Kz
