#pragma once
// Stand-in for the consent service (Google's User Messaging Platform): the consent information
// update, the consent status, whether ads may be requested, whether the player must be able to
// change the choice later (privacy options), the consent form (load, show) and reset. Like the device, it keeps
// its state across runs (consent_state.json in the data folder) and leaves the IAB TCF purpose
// string "IABTCF_PurposeConsents" in the platform's default preferences (DefaultPreferences):
// one '1' per purpose after consent, all '0' after a refusal; a reset removes it.
//
// services.json "consent":
//   required        bool, default false: the device is where a choice is required (EEA, UK).
//                   Then an update reports 2 (required) until the player answers, 3 (obtained)
//                   after; elsewhere 1 (not required).
//   status          -1 (default): as above; 0..3 forces what an update reports
//   updateDelay     seconds of game time before an update answers, default 0.5
//   updateError     bool, default false: the update fails
//   formAvailable   bool, default true
//   formLoadDelay   seconds, default 0.3
//   formLoadError   bool, default false: loading the form fails
//   answer          "view" (default): a consent view on the ad canvas waits for the player;
//                   "consent" or "deny": that answer after answerDelay; "error": the form fails
//                   to show after answerDelay
//   answerDelay     seconds, default 0.5
//
// Completions run on the main loop, as the real service's do. One per context (Instance()).
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Svc {

enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus : int { Unknown = 0, NotRequired = 1, Required = 2 };

struct FormError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Called with no error on success.
using FormErrorCallback = std::function<void(std::optional<FormError>)>;

class ConsentInformation {
public:
    static constexpr const char* kStateFile = "consent_state.json";
    static constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
    static constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
    static constexpr int kPurposeCount = 11;
    // Error codes, as the service numbers them.
    static constexpr int kErrorInternal = 1;
    static constexpr int kErrorNetwork = 2;
    static constexpr int kErrorInvalidOperation = 3;
    static constexpr int kErrorTimeout = 4;

    ConsentInformation();
    ~ConsentInformation();
    ConsentInformation(const ConsentInformation&) = delete;
    ConsentInformation& operator=(const ConsentInformation&) = delete;

    static ConsentInformation& Instance();

    void Update(const ConsentRequestParameters& params, FormErrorCallback done);
    // What the last update (this run or an earlier one) left; Unknown on a fresh install.
    ConsentStatus GetConsentStatus() const { return status_; }
    bool CanRequestAds() const;
    bool IsConsentFormAvailable() const;
    // Required where a choice is required: the options then offer to reopen the form.
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const { return privacy_; }
    void Reset();

    // The form. Load answers with an error when no form is available or loading fails. Show
    // needs a loaded form and one form at a time; its callback runs once the form is dismissed.
    void LoadForm(FormErrorCallback done);
    void ShowForm(FormErrorCallback dismissed);
    bool IsFormShowing() const { return showing_; }

    // The player's answer, from the view or a preset: obtained, with the purpose string written.
    void Answer(bool consent);

    // For dumps and tests: the stored answer ("consent", "deny" or "") and the updates asked.
    const std::string& Choice() const { return choice_; }
    int UpdateRequests() const { return updateRequests_; }

private:
    void Show(FormErrorCallback dismissed);
    void Dismiss(std::optional<FormError> error);
    void Load();
    void Save() const;

    std::string path_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    std::string choice_;
    bool formLoaded_ = false;
    bool showing_ = false;
    int updateRequests_ = 0;
    FormErrorCallback dismissed_;
    std::shared_ptr<ConsentInformation*> self_;  // reset on destruction; timers and the view check it
};

}  // namespace Svc
