#pragma once
// KzPlayerPrefs is the one wrapper through which the game and the kit reach the preference store
// (Eng::PrefStore of the current context). Booleans are the int32 1 (true) and 0 (false). The Set
// calls write memory only; the Save calls write and flush.
//
// A FlushGroup makes several writes one: while one is open the Save calls only write memory, and
// the outermost group flushes once as it closes (when any of them asked for a flush). A flow whose
// writes belong together, like the end of a game and the change of the game in progress, reaches
// the disk whole or not at all.
//
// SaveJsonData / LoadFromJson keep a record as JSON text under a key. A record is any type that
// nlohmann-json can convert; declare it with KZ_JSON_RECORD (KzJson.h) for members in declaration
// order (a type converting only to nlohmann::json gets key order). A record that serializes to
// nothing (an empty optional, a null pointer, text that is not valid UTF-8) is not stored.
//
// Static; main thread only.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "kit/core/KzJson.h"
#include "kit/core/KzLog.h"

namespace Kz {

class KzPlayerPrefs {
public:
    static constexpr const char* kTag = "[Kz.Prefs]";

    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetBool(std::string_view key, bool value);
    // True only when the stored int32 is 1; an absent key reads as 1 for a true default, else 0.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SaveInt(std::string_view key, std::int32_t value);
    static void SaveBool(std::string_view key, bool value);
    static void SaveString(std::string_view key, std::string_view value);
    static void Save();

    class FlushGroup {
    public:
        FlushGroup();
        ~FlushGroup();
        FlushGroup(const FlushGroup&) = delete;
        FlushGroup& operator=(const FlushGroup&) = delete;
    };

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    template <class T>
    static void SaveJsonData(std::string_view key, const T& record) {
        std::string text = ToJson(record);
        KzLog::Debug(kTag, "Save name: " + std::string(key) + " , value : " + text);
        if (text.empty()) {
            KzLog::Warning(kTag, "Save name: " + std::string(key) + " , ToJson error!");
            return;
        }
        SetString(key, text);
        Save();
    }

    // None when the key is absent or empty, or when its text does not read as a T (logged).
    template <class T>
    static std::optional<T> LoadFromJson(std::string_view key) {
        std::string text = GetString(key, "");
        if (text.empty()) return std::nullopt;
        return FromJson<T>(key, text);
    }

    // The JSON text of a record; empty when it serializes to nothing.
    template <class T>
    static std::string ToJson(const T& record) {
        if constexpr (IsNullable<T>::value) {
            return record ? ToJson(*record) : std::string();
        } else {
            return ToJsonText(record);
        }
    }

    // The record read from JSON text; none (logged under `key`) when the text does not read as a T.
    template <class T>
    static std::optional<T> FromJson(std::string_view key, std::string_view text) {
        using Json = JsonFor<T>;
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) {
            ReportBadRecord(key, "not JSON");
            return std::nullopt;
        }
        try {
            return j.template get<T>();
        } catch (const nlohmann::json::exception& e) {
            ReportBadRecord(key, e.what());
            return std::nullopt;
        }
    }

private:
    template <class T>
    struct IsNullable : std::false_type {};
    template <class T>
    struct IsNullable<std::optional<T>> : std::true_type {};
    template <class T>
    struct IsNullable<std::shared_ptr<T>> : std::true_type {};
    template <class T>
    struct IsNullable<std::unique_ptr<T>> : std::true_type {};
    template <class T>
    struct IsNullable<T*> : std::true_type {};

    // ordered_json keeps declaration order; plain json is the fallback for types that only
    // convert to it.
    template <class T>
    using JsonFor = std::conditional_t<std::is_constructible_v<nlohmann::ordered_json, const T&>,
                                       nlohmann::ordered_json, nlohmann::json>;

    template <class T>
    static std::string ToJsonText(const T& record) {
        try {
            JsonFor<T> j = record;
            if (j.is_null()) return {};
            return Eng::JsonText(j);
        } catch (const nlohmann::json::exception&) {
            return {};  // reported by the caller as a ToJson error
        }
    }

    static void ReportBadRecord(std::string_view key, std::string_view why);
};

}  // namespace Kz
