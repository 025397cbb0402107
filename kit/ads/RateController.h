#pragma once
// RateController keeps whether the player has rated the app and decides, from the remote option
// "rate_pop" of "app_opts", when a rating request may be shown: every n-th question while the app
// is unrated (never when n is 0 or the configuration is not ready yet; each question counts all
// the same). The rated flag also releases the ads that "ad_after_rate" holds back. The rating
// dialog belongs to the host: this game shows none, so the flag changes only through Rate or
// SetRated. A rating above four stars opens the app's store page.
//
// The record is RateCtrlSaveDate, JSON text under the preference key "RateCtrlSaveDate"; a record
// that does not read is logged and replaced by a new one. One per context (Instance()), made on
// first use and kept for the whole run. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "kit/core/KzJson.h"

namespace Kz {

struct RateCtrlSaveDate {
    static constexpr const char* PrefsKey = "RateCtrlSaveDate";

    std::int32_t askedRateTime = 0;  // questions asked while unrated
    bool isRated = false;
};

KZ_JSON_RECORD(RateCtrlSaveDate, askedRateTime, isRated)

class RateController {
public:
    static constexpr const char* TAG = "[Kz.Ads]";

    RateController();
    static RateController& Instance();

    bool rated() const { return saveData.isRated; }

    bool IsShowRate();
    static bool IsRatePass(std::int32_t star) { return star > 4; }
    void Rate(std::int32_t star, const std::string& iOSAppId);
    void SetRated(bool rated);
    // The store page of this app (Android: its own package's detail page).
    void ShowRate(const std::string& appId);

    // The answer of the last IsShowRate this run; none before the first.
    std::optional<bool> LastAnswer() const { return lastAnswer_; }

    RateCtrlSaveDate saveData;

private:
    void Save() const;

    std::optional<bool> lastAnswer_;
};

}  // namespace Kz
