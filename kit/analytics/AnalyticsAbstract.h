#pragma once
// AnalyticsAbstract is the base of an analytics backend (one analytics service). Every operation
// is empty in the base; a backend overrides what its service supports. The dispatcher owns its
// backends (shared) and calls them on the main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Kz {

// Event parameters as text, by name.
using EventValues = std::map<std::string, std::string>;

class AnalyticsAbstract {
public:
    enum class Mode : std::int32_t { Undefine = 0, Facebook = 1, GA = 2, Firebase = 3, Umeng = 4, Huawei = 5, Thinking = 6 };

    virtual ~AnalyticsAbstract() = default;

    bool isReady = false;

    virtual void Init() {}
    // A level name left out is absent (nullopt), not empty.
    virtual void StartLevel(const std::string& level01, const std::optional<std::string>& level02) {}
    virtual void FinishLevel(const std::string& level01, const std::optional<std::string>& level02, std::int32_t score) {}
    virtual void FinishLevel(const std::string& level01, const std::optional<std::string>& level02) {}
    virtual void FailLevel(const std::string& level01, const std::optional<std::string>& level02) {}
    virtual void OnEvent(const std::string& eventName) {}
    virtual void OnEvent(const std::string& eventName, float value) {}
    virtual void OnEvent(const std::string& eventName, const EventValues& values) {}
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnAdEvent(const std::string& adForm, const std::string& adAction, const std::string& adType) {}
    virtual void OnRecommendEvent(const std::string& eventName, const std::string& value) {}
    virtual void OnBusinessEvent(const std::string& itemId, const std::string& currency, std::int32_t amount, float price,
                                 const std::string& receipt) {}
    virtual void SetCustomDimension01(const std::string& s) {}
    virtual void SetCustomDimension02(const std::string& s) {}
    virtual void SetCustomDimension03(const std::string& s) {}
    virtual Mode GetMode() const { return Mode::Undefine; }
};

}  // namespace Kz
