/*
 * Drives the consent service from update to form and reports what came of it. A check stores the
 * result callback and starts the update; the answer arrives in OnConsentInfoUpdated, which either
 * reports a status or goes on to LoadAndShowForm. That method chains loading, showing and
 * finishing through callbacks, and ShowGDPRDialog enters the same chain for a reopened form.
 * Result and Event are the common exits to the listeners. The service's callbacks hold a weak
 * reference to self_, so an answer that arrives after destruction is dropped.
 */
#include "kit/ads/UmpManager.h"

#include "engine/Context.h"
#include "kit/ads/AdConfig.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/KzLog.h"
#include "services/Consent.h"
#include "services/DefaultPreferences.h"

namespace Kz {

namespace {

Svc::ConsentInformation& Ump() { return Svc::ConsentInformation::Instance(); }

std::string ErrorText(const Svc::FormError& e) { return std::to_string(e.code) + "," + e.message; }

}  // namespace

UmpManager::UmpManager() : self_(std::make_shared<UmpManager*>(this)) {}
// Releasing self_ alone makes later locks fail. Clearing the pointer also covers a callback that
// has already locked it when the manager is destroyed, which is why the callbacks test both.
UmpManager::~UmpManager() { *self_ = nullptr; }

UmpManager& UmpManager::Instance() { return Eng::Single<UmpManager>(); }

std::string UmpManager::StatusName(std::int32_t status) {
    switch (status) {
        case STATUS_UNKNOWN: return "Unknown";
        case STATUS_NOT_REQUIRED: return "NotRequired";
        case STATUS_REQUIRED: return "Required";
        case STATUS_OBTAINED: return "Obtained";
        default: return std::to_string(status);
    }
}

// Gives the "action" value for analytics. Unlike StatusName, it folds unlisted numbers into
// "unknown".
std::string UmpManager::StatusAction(std::int32_t status) {
    switch (status) {
        case STATUS_NOT_REQUIRED: return "not_request";
        case STATUS_REQUIRED: return "request";
        case STATUS_OBTAINED: return "obtained";
        default: return "unknown";
    }
}

void UmpManager::CheckConsentInformationByRemoteConfig(ConsentInformationUpdateCallback callback) {
    consentInfoUpdateCallback = std::move(callback);
    if (AdConfig::Instance().BoolValue("show_cmp", false)) {
        ConsentInformationUpdate();
        return;
    }
    // With the flow switched off, or the setting absent, this still goes through Result, so
    // consentDecided hears the unknown status too.
    Result(STATUS_UNKNOWN);
}

void UmpManager::CheckConsentInformation(ConsentInformationUpdateCallback callback) {
    consentInfoUpdateCallback = std::move(callback);
    ConsentInformationUpdate();
}

bool UmpManager::CanRequestAds() const { return Ump().CanRequestAds(); }

// The plain cast relies on the service's enum having the same numbers as the STATUS_ constants.
std::int32_t UmpManager::GetConsentStatus() const { return static_cast<std::int32_t>(Ump().GetConsentStatus()); }

void UmpManager::Reset() { Ump().Reset(); }

bool UmpManager::IsPrivacyOptionsRequired() const {
    return Ump().GetPrivacyOptionsRequirementStatus() == Svc::PrivacyOptionsRequirementStatus::Required;
}

std::string UmpManager::GetPurposeConsents() { return Svc::DefaultPrefs().GetString(PurposeConsentsKey, ""); }

bool UmpManager::PurposeOneGranted(const std::string& purposeConsents) {
    // The empty test must come first, since front() on an empty string is undefined. "1011" is
    // granted; "0111" and "" are not.
    return !purposeConsents.empty() && purposeConsents.front() == '1';
}

void UmpManager::ConsentInformationUpdate() {
    if (raiseAdEventsOnMainThread) raiseAdEventsOnMainThread();
    KzLog::Debug(Tag, "UmpManager ConsentInformationUpdate");
    Svc::ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    // The request may outlive this object, so its callback carries a weak reference instead of
    // `this`.
    std::weak_ptr<UmpManager*> weak = self_;
    Ump().Update(params, [weak](std::optional<Svc::FormError> error) {
        if (auto s = weak.lock(); s && *s)
            (*s)->OnConsentInfoUpdated(error.has_value(), error ? error->code : 0, error ? error->message : "");
    });
    // Ads start loading now; the ads library applies the consent state itself.
    if (consentInfoStartCallback) consentInfoStartCallback();
}

// Decides the start's outcome. A failed update gives the unknown status, "obtained" and "not
// required" are reported directly, and "required" leads to the form. An unknown status after a
// successful update calls neither the result callback nor consentDecided.
void UmpManager::OnConsentInfoUpdated(bool failed, std::int32_t code, const std::string& message) {
    KzLog::Info(Tag, "UmpManager OnConsentInfoUpdated");
    if (failed) {
        KzLog::Error(Tag, "UmpManager OnConsentInfoUpdated error:" + std::to_string(code) + "," + message);
        Event("cmp_pop_show", {{"result", "update_fail"}});
        Result(STATUS_UNKNOWN);
        return;
    }
    const std::int32_t status = GetConsentStatus();
    KzLog::Info(Tag, "UmpManager OnConsentInfoUpdated consentStatus:" + StatusName(status));
    switch (status) {
        case STATUS_OBTAINED: {
            const std::string purposes = GetPurposeConsents();
            const bool canReset = AdConfig::Instance().BoolValue("cmp_reset", false);
            KzLog::Info(Tag, "UmpManager IABTCF_PurposeConsents:" + purposes + ",canReset:" + (canReset ? "True" : "False"));
            // An empty purpose string counts as not granted, so it leads to a reset as well when
            // "cmp_reset" is on.
            if (!PurposeOneGranted(purposes) && canReset) {
                // The service asks again at the next start; this one goes on with "obtained".
                Reset();
                KzLog::Info(Tag, "UmpManager Reset!");
                Event("cmp_reset", {});
            }
            // Passes the constant rather than reading the status again, because Reset has just
            // discarded the stored state.
            Result(STATUS_OBTAINED);
            return;
        }
        case STATUS_REQUIRED: {
            const bool available = Ump().IsConsentFormAvailable();
            KzLog::Info(Tag, std::string("UmpManager IsConsentFormAvailable:") + (available ? "True" : "False"));
            if (available) {
                // No `done` is needed: with startFlow true the outcome goes through Result.
                LoadAndShowForm(status, true, nullptr);
                return;
            }
            Result(STATUS_REQUIRED);
            return;
        }
        case STATUS_NOT_REQUIRED:
            Event("cmp_pop_show", {{"result", "not_request"}});
            Event("cmp_pop_status", {{"action", "not_request"}});
            Result(STATUS_NOT_REQUIRED);
            return;
        default:
            // Nothing more: the ads were started by the start callback already.
            return;
    }
}

// Nothing here blocks: LoadForm answers first, then ShowForm, and `finish` delivers the status. If
// loading or showing fails, statusBefore is delivered, so a player who had "obtained" keeps that
// status when a reopened form fails.
void UmpManager::LoadAndShowForm(std::int32_t statusBefore, bool startFlow, ConsentInformationUpdateCallback done) {
    std::weak_ptr<UmpManager*> weak = self_;
    // The start's result goes to the result callback; a reopened form's to its own `done`.
    auto finish = [weak, startFlow, done](std::int32_t status) {
        auto s = weak.lock();
        if (!s || !*s) return;
        if (startFlow)
            (*s)->Result(status);
        else if (done)
            done(status);
        // Result already calls consentDecided for the start's flow, so this call is limited to
        // reopened forms. The pointer is tested again because `done` may have destroyed the
        // manager.
        if (!startFlow && *s && (*s)->consentDecided) (*s)->consentDecided(status);
    };
    auto shown = [weak, statusBefore, finish](std::optional<Svc::FormError> error) {
        auto s = weak.lock();
        if (!s || !*s) return;
        UmpManager& me = **s;
        if (error) {
            KzLog::Error(Tag, "UmpManager ConsentForm Show Consent gathering failed error:" + ErrorText(*error));
            me.Event("cmp_pop_show", {{"result", "show_fail"}});
            finish(statusBefore);
            return;
        }
        me.Event("cmp_pop_show", {{"result", "show_success"}});
        // Read again because the player's choice in the form may have changed it since
        // statusBefore was taken.
        const std::int32_t now = me.GetConsentStatus();
        KzLog::Info(Tag, "UmpManager ConsentForm Show Consent has been gathered :" + StatusName(now));
        finish(now);
        me.Event("cmp_pop_status", {{"action", StatusAction(now)}});
    };
    Ump().LoadForm([weak, statusBefore, finish, shown](std::optional<Svc::FormError> error) {
        auto s = weak.lock();
        if (!s || !*s) return;
        if (error) {
            KzLog::Error(Tag, "UmpManager ConsentForm Load failed:" + ErrorText(*error));
            (*s)->Event("cmp_pop_show", {{"result", "update_fail"}});
            // The form was never shown, so `shown` will not run and the flow has to be finished
            // here.
            finish(statusBefore);
            return;
        }
        Ump().ShowForm(shown);
    });
}

void UmpManager::ShowGDPRDialog(ConsentInformationUpdateCallback done) {
    KzLog::Info(Tag, "UmpManager ShowGDPRDialog");
    // While a form is on screen the request is dropped: `done` is not called, and the running flow
    // reports to its own listener.
    if (Ump().IsFormShowing()) {
        KzLog::Warning(Tag, "UmpManager ShowGDPRDialog: the form is already showing");
        return;
    }
    LoadAndShowForm(GetConsentStatus(), false, std::move(done));
}

// The analytics backends get the event first, then the optional listener receives the same name
// and values.
void UmpManager::Event(const std::string& name, const std::map<std::string, std::string>& values) {
    AnalyticsManager::Instance().OnEvent(name, EventValues(values.begin(), values.end()));
    if (consentInfoEventCallback) consentInfoEventCallback(name, values);
}

// The flow's own callback runs before the host's listener. Both stay set afterwards, so a later
// check reports to consentDecided again.
void UmpManager::Result(std::int32_t status) {
    if (consentInfoUpdateCallback) consentInfoUpdateCallback(status);
    if (consentDecided) consentDecided(status);
}

}  // namespace Kz
