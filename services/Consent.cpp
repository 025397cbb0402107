/*
 * Keeps the player's consent state, saves it to a JSON file and drives the form that changes it.
 * The usual order is Update, which works out whether an answer is needed, then LoadForm, then
 * ShowForm, whose answer is stored by Answer and reported by Dismiss. Results arrive through main
 * loop timers or from the view, and both reach the service through a weak handle, so neither
 * touches it after it is gone. Settings are mostly read when a timer fires, not when the call is
 * made.
 */
#include "services/Consent.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "kit/core/KzLog.h"
#include "services/ConsentView.h"
#include "services/DefaultPreferences.h"
#include "services/MainLoop.h"
#include "services/ServiceConfig.h"
#include "services/JsonFile.h"

namespace Svc {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "[Svc.Consent]";
constexpr const char* kConsent = "consent";
constexpr const char* kDeny = "deny";

// Runs `job` on the main loop after `seconds`, unless the service has ended by then.
template <class F>
void Later(const std::shared_ptr<ConsentInformation*>& self, double seconds, F job) {
    // The timer holds no ownership, so a pending one does not keep the service's handle alive. The
    // job is given the live object and need not capture this.
    std::weak_ptr<ConsentInformation*> weak = self;
    Loop().After(seconds, [weak, job = std::move(job)]() mutable {
        if (auto s = weak.lock(); s && *s) job(**s);
    });
}

// A number from a file or setting is checked before the cast: 2 is accepted, while 7 or -1 becomes
// Unknown.
ConsentStatus StatusOf(int v) {
    return v >= 0 && v <= 3 ? static_cast<ConsentStatus>(v) : ConsentStatus::Unknown;
}
}  // namespace

ConsentInformation::ConsentInformation() {
    Loop();  // made first, so the loop (and its timers) outlives this service
    self_ = std::make_shared<ConsentInformation*>(this);
    Load();
}

// A callback that already holds the shared handle then finds a null pointer and does nothing.
ConsentInformation::~ConsentInformation() { *self_ = nullptr; }

ConsentInformation& ConsentInformation::Instance() { return Eng::Single<ConsentInformation>(); }

void ConsentInformation::Load() {
    const std::string& dir = Config().DataDir();
    // path_ stays empty here, which also turns Save off; the state then lasts only as long as this
    // object.
    if (dir.empty()) return;
    path_ = (fs::path(dir) / kStateFile).string();
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(path_);
    if (!file) return;
    const nlohmann::json j = std::move(*file);
    if (!j.is_object()) {
        Kz::KzLog::Warning(kTag, std::string(kStateFile) + " is not readable; starting as a fresh install");
        return;
    }
    status_ = StatusOf(j.value("status", 0));
    const int privacy = j.value("privacyOptions", 0);
    privacy_ = privacy >= 0 && privacy <= 2 ? static_cast<PrivacyOptionsRequirementStatus>(privacy)
                                            : PrivacyOptionsRequirementStatus::Unknown;
    const std::string choice = j.value("choice", "");
    // Any other word counts as no answer, so Update asks again when consent is required.
    choice_ = choice == kConsent || choice == kDeny ? choice : "";
}

void ConsentInformation::Save() const {
    if (path_.empty()) return;
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    // The error code is not examined here: if the folder is missing, opening the temporary file
    // fails and is reported below.
    fs::create_directories(fs::path(path_).parent_path(), ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"format", 1},
                              {"status", static_cast<int>(status_)},
                              {"privacyOptions", static_cast<int>(privacy_)},
                              {"choice", choice_}}
                   .dump(2);
        if (!out) {
            Kz::KzLog::Warning(kTag, "cannot write " + tmp);
            return;
        }
    }
    // Replaces the old file only after the new one was written and its stream closed by the block
    // above, so a failed write keeps the earlier state.
    fs::rename(tmp, path_, ec);
    if (ec) Kz::KzLog::Warning(kTag, "cannot replace " + path_ + ": " + ec.message());
}

void ConsentInformation::Update(const ConsentRequestParameters& params, FormErrorCallback done) {
    ++updateRequests_;
    const ServiceConfig& config = Config();
    Later(self_, config.Get("consent.updateDelay", 0.5), [params, done = std::move(done)](ConsentInformation& me) {
        const ServiceConfig& config = Config();
        if (config.Get("consent.updateError", false)) {
            // A failed update leaves the status, the privacy setting and the file as they were, so
            // an answer from an earlier run still lets ads be requested.
            if (done) done(FormError{kErrorNetwork, "Error making request (stand-in)"});
            return;
        }
        // The under-age tag asks the service for no personalised ads; nothing here depends on it.
        (void)params;
        const bool required = config.Get("consent.required", false);
        // Obtained means answered, not agreed: with consent required and a stored choice of "deny"
        // the status is Obtained, and with no stored choice it is Required.
        ConsentStatus status = !required           ? ConsentStatus::NotRequired
                               : me.choice_.empty() ? ConsentStatus::Required
                                                    : ConsentStatus::Obtained;
        const int forced = config.Get("consent.status", -1);
        // A forced status replaces the computed one, with -1 meaning none. A value out of range,
        // such as 9, gives Unknown. The privacy setting still follows consent.required.
        if (forced >= 0) status = StatusOf(forced);
        me.status_ = status;
        me.privacy_ = required ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
        me.Save();
        if (done) done(std::nullopt);
    });
}

// A refusal also passes, because Answer sets Obtained for both choices; Unknown and Required hold
// ads back.
bool ConsentInformation::CanRequestAds() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

bool ConsentInformation::IsConsentFormAvailable() const { return Config().Get("consent.formAvailable", true); }

// Also removes the two preferences that Answer writes, so other readers of them do not see an
// answer that was withdrawn. The status remains Unknown until the next Update or answer.
void ConsentInformation::Reset() {
    status_ = ConsentStatus::Unknown;
    privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    choice_.clear();
    formLoaded_ = false;
    DefaultPreferences& prefs = DefaultPrefs();
    prefs.Remove(kPurposeConsentsKey);
    prefs.Remove(kGdprAppliesKey);
    Save();
}

void ConsentInformation::LoadForm(FormErrorCallback done) {
    Later(self_, Config().Get("consent.formLoadDelay", 0.3), [done = std::move(done)](ConsentInformation& me) {
        std::optional<FormError> error;
        if (!me.IsConsentFormAvailable())
            error = FormError{kErrorInvalidOperation, "No available form can be built (stand-in)"};
        else if (Config().Get("consent.formLoadError", false))
            error = FormError{kErrorInternal, "The form failed to load (stand-in)"};
        // A failed load also discards a form loaded earlier, so ShowForm refuses until a load
        // succeeds.
        me.formLoaded_ = !error;
        if (done) done(error);
    });
}

void ConsentInformation::ShowForm(FormErrorCallback dismissed) {
    if (!formLoaded_ || showing_) {
        const FormError error{kErrorInvalidOperation, showing_ ? "A form is already showing (stand-in)"
                                                               : "The form has not been loaded (stand-in)"};
        // The refusal goes through the loop like the other results, and leaves dismissed_ alone
        // because it may belong to the form now showing.
        Later(self_, 0, [dismissed = std::move(dismissed), error](ConsentInformation&) {
            if (dismissed) dismissed(error);
        });
        return;
    }
    // A loaded form shows once, as on the device.
    formLoaded_ = false;
    Show(std::move(dismissed));
}

void ConsentInformation::Show(FormErrorCallback dismissed) {
    showing_ = true;
    // Stored before the view opens, because the view's answer ends in Dismiss, which takes the
    // callback from here.
    dismissed_ = std::move(dismissed);
    const std::string answer = Config().Get("consent.answer", "view");
    if (answer == "view") {
        std::weak_ptr<ConsentInformation*> weak = self_;
        if (ConsentView::Open([weak](bool consent) {
                if (auto s = weak.lock(); s && *s) {
                    (*s)->Answer(consent);
                    (*s)->Dismiss(std::nullopt);
                }
            }))
            return;
        // No view opened, so the callback runs within this call, before ShowForm returns.
        Dismiss(FormError{kErrorInternal, "The form has no screen to show on (stand-in)"});
        return;
    }
    Later(self_, Config().Get("consent.answerDelay", 0.5), [answer](ConsentInformation& me) {
        if (answer == kConsent || answer == kDeny) {
            // The answer is stored first, so the callback made by Dismiss already sees the new
            // status. Any word other than the two answers ends in an error and leaves the choice
            // unchanged.
            me.Answer(answer == kConsent);
            me.Dismiss(std::nullopt);
        } else {
            me.Dismiss(FormError{kErrorInternal, "The form could not be shown (stand-in)"});
        }
    });
}

void ConsentInformation::Dismiss(std::optional<FormError> error) {
    showing_ = false;
    // The callback is moved out and showing_ cleared before it runs, so it may itself show another
    // form without its new callback being overwritten. The explicit null is needed because a
    // moved-from function has no guaranteed state.
    FormErrorCallback done = std::move(dismissed_);
    dismissed_ = nullptr;
    if (done) done(error);
}

void ConsentInformation::Answer(bool consent) {
    choice_ = consent ? kConsent : kDeny;
    status_ = ConsentStatus::Obtained;
    DefaultPreferences& prefs = DefaultPrefs();
    // One digit per purpose, all '1' for consent and all '0' for a refusal; the form offers no
    // mixed choice.
    prefs.SetString(kPurposeConsentsKey, std::string(kPurposeCount, consent ? '1' : '0'));
    // Set for a refusal too, since it says that the rules apply, not what was chosen.
    prefs.SetInt(kGdprAppliesKey, 1);
    Save();
    Kz::KzLog::Info(kTag, std::string("the player chose: ") + choice_);
}

}  // namespace Svc
