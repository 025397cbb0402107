#pragma once
// The Firebase Analytics backend. It sends only while ready (Firebase's dependencies resolved at
// start-up) and never an event whose name holds ':' (the kit's "SdkError:..." events and the
// game's "NoMoreMove:..." ones stay out of Firebase). It ignores pause, resume, levels and
// custom dimensions. Main thread only.
#include "kit/analytics/AnalyticsAbstract.h"

namespace Kz {

class FirebaseAnalytics : public AnalyticsAbstract {
public:
    // `firebaseReady`: whether the start-up driver's dependency check succeeded.
    explicit FirebaseAnalytics(bool firebaseReady) : firebaseReady_(firebaseReady) {}

    void Init() override { isReady = firebaseReady_; }
    void OnEvent(const std::string& eventName) override;
    void OnEvent(const std::string& eventName, float value) override;
    void OnEvent(const std::string& eventName, const EventValues& values) override;
    void OnAdEvent(const std::string& adForm, const std::string& adAction, const std::string& adType) override;
    void OnRecommendEvent(const std::string& eventName, const std::string& value) override;
    void OnBusinessEvent(const std::string& itemId, const std::string& currency, std::int32_t amount, float price,
                         const std::string& receipt) override;
    Mode GetMode() const override { return Mode::Firebase; }

private:
    bool Sends(const std::string& eventName) const;

    bool firebaseReady_;
};

}  // namespace Kz
