/*
 * Turns the record of the extra placements into JSON text and back, and keeps that text in the
 * preferences. Load passes the stored text to FromJson, which fills a fresh record and gives
 * nothing at all on the first bad member, so a half-read record never reaches the caller. Changes
 * made in memory, such as AddDay, last beyond the run only after Save.
 */
#include "kit/ads/AdmobExtraSave.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "kit/ads/AdBase.h"
#include "kit/core/KzLog.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Kz {

namespace {

using Json = nlohmann::ordered_json;

// The parser stores whole numbers of 0 or more as unsigned, and those are compared as unsigned,
// since one above INT64_MAX would turn negative when read as signed. That branch skips `lo`, so
// callers must pass a `lo` of 0 or less and a `hi` of 0 or more.
bool WholeIn(const Json& v, std::int64_t lo, std::int64_t hi) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
    const std::int64_t n = v.get<std::int64_t>();
    return n >= lo && n <= hi;
}

}  // namespace

bool AdmobExtraSave::DayRequested(std::int32_t day) const {
    return ISOnceShowDayList && std::find(ISOnceShowDayList->begin(), ISOnceShowDayList->end(), day) != ISOnceShowDayList->end();
}

// A day already listed is not added twice.
void AdmobExtraSave::AddDay(std::int32_t day) {
    if (!ISOnceShowDayList) ISOnceShowDayList.emplace();
    if (!DayRequested(day)) ISOnceShowDayList->push_back(day);
}

std::string AdmobExtraSave::ToJson() const {
    Json j;
    j["NewUser"] = NewUser;
    j["FirstLogin"] = FirstLogin;
    j["SpOnceShow"] = SpOnceShow;
    // Left out while there is no list, so that reading the text back gives "no list" again rather
    // than an empty one.
    if (ISOnceShowDayList) j["ISOnceShowDayList"] = *ISOnceShowDayList;
    j["SpOnceRequest"] = SpOnceRequest;
    return Eng::JsonText(j);
}

std::optional<AdmobExtraSave> AdmobExtraSave::FromJson(std::string_view text, std::string* why) {
    auto fail = [why](std::string w) -> std::optional<AdmobExtraSave> {
        if (why) *why = std::move(w);
        return std::nullopt;
    };
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not a JSON object");
    AdmobExtraSave s;
    for (auto [name, field] : {std::pair{"NewUser", &s.NewUser}, std::pair{"SpOnceShow", &s.SpOnceShow},
                               std::pair{"SpOnceRequest", &s.SpOnceRequest}}) {
        const auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_boolean()) return fail(std::string(name) + " is not a bool");
        *field = it->get<bool>();
    }
    if (const auto it = j.find("FirstLogin"); it != j.end()) {
        if (!WholeIn(*it, INT64_MIN, INT64_MAX)) return fail("FirstLogin is not a 64-bit whole number");
        s.FirstLogin = it->get<std::int64_t>();
    }
    // An explicit null counts as absent.
    if (const auto it = j.find("ISOnceShowDayList"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) return fail("ISOnceShowDayList is not a list");
        std::vector<std::int32_t> days;
        for (const Json& d : *it) {
            if (!WholeIn(d, INT32_MIN, INT32_MAX)) return fail("ISOnceShowDayList holds a non-day");
            days.push_back(static_cast<std::int32_t>(d.get<std::int64_t>()));
        }
        s.ISOnceShowDayList = std::move(days);
    }
    return s;
}

std::optional<AdmobExtraSave> AdmobExtraSave::Load() {
    // Asked first, so that a missing record is not logged as a bad one.
    if (!KzPlayerPrefs::HasKey(PrefsKey)) return std::nullopt;
    const std::string text = KzPlayerPrefs::GetString(PrefsKey, "");
    std::string why;
    std::optional<AdmobExtraSave> s = FromJson(text, &why);
    if (!s) KzLog::Error(AdBase::TAG, "AdmobExtraSave Load Error: " + why + "; starting a new record");
    return s;
}

void AdmobExtraSave::Save() const { KzPlayerPrefs::SaveString(PrefsKey, ToJson()); }

}  // namespace Kz
