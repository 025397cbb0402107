#pragma once
// AdmobExtraSave is the extra placements' record, JSON text under the preference key
// "Prefs_AdmobExtraKey": whether the player counts as new, the first start with this record (Unix
// seconds, 64-bit), whether the splash ad was shown, the days whose interstitial was requested
// (absent until the first) and whether the first start's request is still due. Members are written
// in that order. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kz {

struct AdmobExtraSave {
    static constexpr const char* PrefsKey = "Prefs_AdmobExtraKey";

    bool NewUser = false;
    std::int64_t FirstLogin = 0;
    bool SpOnceShow = false;
    std::optional<std::vector<std::int32_t>> ISOnceShowDayList;
    bool SpOnceRequest = false;

    bool DayRequested(std::int32_t day) const;
    void AddDay(std::int32_t day);

    std::string ToJson() const;
    // None, with `why` set, when the text is not a JSON object or a member has the wrong type;
    // a missing member keeps its default.
    static std::optional<AdmobExtraSave> FromJson(std::string_view text, std::string* why = nullptr);

    // The stored record; none when there is none. A record that does not read is logged and
    // counts as none, so the caller makes a new one.
    static std::optional<AdmobExtraSave> Load();
    void Save() const;
};

}  // namespace Kz
