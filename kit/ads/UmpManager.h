#pragma once
// UmpManager runs the consent flow (the consent service, Svc::ConsentInformation) before ads are
// requested: it updates the consent information, shows the consent form when a choice is required
// and a form is available, resets a stored consent that refuses purpose 1 when the remote
// configuration allows it ("cmp_reset"), and reports each outcome as analytics events
// ("cmp_pop_show", "cmp_pop_status", "cmp_reset") to every backend and to the event callback.
//
// The start-up driver starts it once the remote configuration is ready, and starts the ads from
// its start callback (the update has begun, so loading ads does not wait for the player) or from
// its result callback, whichever comes first. The flow runs once per start; ShowGDPRDialog opens
// the form again for a player who wants to change the choice (the options' privacy row).
//
// One per context (Instance()), kept for the whole run. Main thread only; the service answers on
// the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kz {

class UmpManager {
public:
    using ConsentInformationUpdateCallback = std::function<void(std::int32_t consentStatus)>;
    using ConsentInformationStartCallback = std::function<void()>;
    using ConsentInformationEventCallback =
        std::function<void(const std::string& key, const std::map<std::string, std::string>& values)>;

    static constexpr const char* Tag = "[Kz.Ads]";
    // Consent status values, as the consent service numbers them.
    static constexpr std::int32_t STATUS_UNKNOWN = 0;
    static constexpr std::int32_t STATUS_NOT_REQUIRED = 1;
    static constexpr std::int32_t STATUS_REQUIRED = 2;
    static constexpr std::int32_t STATUS_OBTAINED = 3;
    static constexpr const char* PurposeConsentsKey = "IABTCF_PurposeConsents";

    UmpManager();
    ~UmpManager();
    UmpManager(const UmpManager&) = delete;
    UmpManager& operator=(const UmpManager&) = delete;

    static UmpManager& Instance();

    // Runs the update when the remote "show_cmp" is true; otherwise calls back with 0 at once
    // (without the start callback and without any event).
    void CheckConsentInformationByRemoteConfig(ConsentInformationUpdateCallback callback);
    void CheckConsentInformation(ConsentInformationUpdateCallback callback);
    void SetConsentInfoStartCallback(ConsentInformationStartCallback callback) {
        consentInfoStartCallback = std::move(callback);
    }
    void SetConsentInfoEventCallback(ConsentInformationEventCallback callback) {
        consentInfoEventCallback = std::move(callback);
    }

    bool CanRequestAds() const;
    std::int32_t GetConsentStatus() const;
    void Reset();

    // Whether the consent service says the player must be able to change the choice (where a
    // choice is required); the options screen shows its privacy row then.
    bool IsPrivacyOptionsRequired() const;
    // Opens the consent form again. When it is dismissed the choice is reported as the start's
    // form reports it ("cmp_pop_show", "cmp_pop_status") and `done`, when given, hears the new
    // status; the start's result callback is not called again.
    void ShowGDPRDialog(ConsentInformationUpdateCallback done = nullptr);

    // The stored IAB TCF purpose string from the platform's default preferences ("" when none).
    static std::string GetPurposeConsents();
    // Purpose 1 (storing and reading device data) granted: the string begins with '1'.
    static bool PurposeOneGranted(const std::string& purposeConsents);
    // "Unknown", "NotRequired", "Required", "Obtained"; another value gives its number.
    static std::string StatusName(std::int32_t status);

    // Called as the update starts, before the request (the orchestrator hands the ads library's
    // "raise events on the main thread" switch here); none by default.
    std::function<void()> raiseAdEventsOnMainThread;

    ConsentInformationUpdateCallback consentInfoUpdateCallback;
    // The host's listener: hears the status after the start's flow and after every reopened form,
    // so what it passes on (the mediation partners' consent flags) follows the player's choice.
    ConsentInformationUpdateCallback consentDecided;
    ConsentInformationStartCallback consentInfoStartCallback;
    ConsentInformationEventCallback consentInfoEventCallback;

private:
    void ConsentInformationUpdate();
    void OnConsentInfoUpdated(bool failed, std::int32_t code, const std::string& message);
    void LoadAndShowForm(std::int32_t statusBefore, bool startFlow, ConsentInformationUpdateCallback done);
    void Event(const std::string& name, const std::map<std::string, std::string>& values);
    void Result(std::int32_t status);
    static std::string StatusAction(std::int32_t status);

    std::shared_ptr<UmpManager*> self_;  // reset on destruction; the service's answers check it
};

}  // namespace Kz
