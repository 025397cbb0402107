/*
 * Reads and writes the ad record as JSON text in the preferences, and decides whether a loaded ad
 * is still young enough to use. Neither Load nor Save lets a JSON error out: Load falls back to a
 * default record, Save leaves the stored text as it was.
 */
#include "kit/ads/AdmobSave.h"

#include <climits>
#include <stdexcept>

#include "kit/ads/AdBase.h"
#include "kit/core/KzLog.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/WallClock.h"

namespace Kz {

AdmobSave AdmobSave::Load() {
    const std::string text = KzPlayerPrefs::GetString(PrefsKey, "");
    // Nothing stored yet is the normal first start, so it is not logged.
    if (text.empty()) return {};
    try {
        const auto j = nlohmann::ordered_json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        // Only whole numbers in the 64-bit range: a float or a huge number would convert to
        // nonsense (or worse) instead of failing.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& v = it.value();
            const bool whole = v.is_number_integer() &&
                               (!v.is_number_unsigned() || v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
            // Every member is checked, even one the record does not know, and a single bad one
            // discards the whole record.
            if (!whole) throw std::runtime_error(it.key() + " is not a whole number");
        }
        return j.get<AdmobSave>();
    } catch (const std::exception& e) {
        KzLog::Error(AdBase::TAG, std::string("AdmobSave Load Error:") + e.what());
        return {};
    }
}

void AdmobSave::Save() const {
    std::string text;
    try {
        text = KzPlayerPrefs::ToJson(*this);
    } catch (const std::exception& e) {
        KzLog::Debug(AdBase::TAG, std::string("AdmobSave Save Error: ") + e.what());
        return;
    }
    if (text.empty()) {
        KzLog::Debug(AdBase::TAG, "AdmobSave Save Error: dataStr is empty!");
        return;
    }
    KzPlayerPrefs::SaveString(PrefsKey, text);
}

bool AdmobSave::IsAdAvailable(std::int64_t loadedTime, std::int32_t expireHour) {
    return IsAdAvailable(loadedTime, expireHour, Svc::Clock().NowSeconds());
}

// With `expireHour` 4 the limit is 14400 seconds: an age of 14399 is available, 14400 is not. The
// hours are widened to 64 bits before the multiplication, so a large setting cannot overflow.
bool AdmobSave::IsAdAvailable(std::int64_t loadedTime, std::int32_t expireHour, std::int64_t now) {
    if (loadedTime <= 0 || loadedTime > now) return false;
    return now - loadedTime < static_cast<std::int64_t>(expireHour) * 3600;
}

}  // namespace Kz
