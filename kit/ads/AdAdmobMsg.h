#pragma once
// What the AdMob adapter tells the rest of the app about a paid impression. It broadcasts, on the
// kit's broadcaster, first
//   Msg_AdAdmob_OnPaidEvent  (AdValue, std::string adapterClassName, std::string adFormat)
// and then
//   Msg_AdAdmob_AdjustSdk    (AdValue, std::string adSourceName, std::string adFormat)
// The game's analytics hears the first and passes the value on to attribution.
#include <cstdint>
#include <string>

namespace Kz {

// One impression's revenue as the ad network reports it: micro-units of the currency.
struct AdValue {
    enum class PrecisionType : std::int32_t { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    std::int64_t value = 0;    // micros
    std::string currencyCode;  // ISO 4217, e.g. "USD"
    PrecisionType precision = PrecisionType::Unknown;
};

struct AdAdmobMsg {
    static constexpr const char* Msg_AdAdmob_OnPaidEvent = "Msg_AdAdmob_OnPaidEvent";
    static constexpr const char* Msg_AdAdmob_AdjustSdk = "Msg_AdAdmob_AdjustSdk";
    static constexpr std::int64_t ValuePrecision = 1000000;  // micro-units per currency unit
};

}  // namespace Kz
