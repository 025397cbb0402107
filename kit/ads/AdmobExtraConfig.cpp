/*
 * Reads the remote JSON record into an AdmobExtraConfig and maps a day since install to its unit.
 * Parse starts from Empty and lets one small reader per field type overwrite what the record
 * holds. A reader returns false only for a value of the wrong type, and then the whole record is
 * refused.
 */
#include "kit/ads/AdmobExtraConfig.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace Kz {

namespace {

using Json = nlohmann::json;

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// A missing or null member counts as success and leaves `into` alone, so the field keeps the value
// Empty gave it.
bool ReadString(const Json& j, const char* name, std::string& into, std::string* why) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return Fail(why, std::string(name) + " is not a string");
    into = it->get<std::string>();
    return true;
}

bool ReadBool(const Json& j, const char* name, bool& into, std::string* why) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_boolean()) return Fail(why, std::string(name) + " is not a bool");
    into = it->get<bool>();
    return true;
}

bool ReadInt(const Json& j, const char* name, std::int32_t& into, std::string* why) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    // The unsigned case is tested first because a value above the int64 range would turn negative
    // when read as signed. 4294967296 fails the INT32_MAX test, and 8.0 is refused because it is
    // stored as a float.
    const bool whole = it->is_number_integer() &&
                       (it->is_number_unsigned() ? it->get<std::uint64_t>() <= INT32_MAX
                                                 : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX);
    if (!whole) return Fail(why, std::string(name) + " is not a 32-bit whole number");
    into = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

}  // namespace

AdmobExtraConfig AdmobExtraConfig::Empty() {
    AdmobExtraConfig c;
    // SpOnce and ISOnce6 need no reset, since their built-in values are already empty.
    c.ISOnce = c.ISOnce2 = c.ISOnce3 = c.ISOnce4 = c.ISOnce5 = "";
    c.SpISOnceOn = c.ISOnceDayOn = false;
    c.LoadingMaxSeconds = 0;
    return c;
}

std::optional<AdmobExtraConfig> AdmobExtraConfig::Parse(std::string_view text, std::string* why) {
    // With exceptions off, bad text gives a discarded value instead of a throw.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        Fail(why, "not JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(why, "not a JSON object");
        return std::nullopt;
    }
    AdmobExtraConfig c = Empty();
    // The chain stops at the first bad field, so `why` names that one.
    const bool ok = ReadString(j, "SpOnce", c.SpOnce, why) && ReadString(j, "ISOnce", c.ISOnce, why) &&
                    ReadString(j, "ISOnce2", c.ISOnce2, why) && ReadString(j, "ISOnce3", c.ISOnce3, why) &&
                    ReadString(j, "ISOnce4", c.ISOnce4, why) && ReadString(j, "ISOnce5", c.ISOnce5, why) &&
                    ReadString(j, "ISOnce6", c.ISOnce6, why) && ReadBool(j, "SpISOnceOn", c.SpISOnceOn, why) &&
                    ReadBool(j, "ISOnceDayOn", c.ISOnceDayOn, why) &&
                    ReadInt(j, "LoadingMaxSeconds", c.LoadingMaxSeconds, why);
    if (!ok) return std::nullopt;
    return c;
}

std::vector<std::string> AdmobExtraConfig::DayUnits() const { return {ISOnce, ISOnce2, ISOnce3, ISOnce4, ISOnce5, ISOnce6}; }

std::string AdmobExtraConfig::DayUnit(std::int32_t day) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (day < 0 || static_cast<std::size_t>(day) >= kDays) return "";
    return DayUnits()[static_cast<std::size_t>(day)];
}

}  // namespace Kz
