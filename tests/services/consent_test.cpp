// The consent stand-in: what an update reports for each configuration and stored answer, the form's
// failures, answers (preset or through the view on the ad canvas) that leave the purpose string in
// the platform's default preferences and persist into the next run, and reset.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "services/AdCanvas.h"
#include "services/Consent.h"
#include "services/ConsentView.h"
#include "services/DefaultPreferences.h"
#include "services/ServiceConfig.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Svc::ConsentInformation;
using Svc::ConsentStatus;
using Svc::FormError;
using Svc::PrivacyOptionsRequirementStatus;

namespace {

// While the callback has not run, error is empty, just as it is after a success, so done tells the
// two apart.
struct Outcome {
    bool done = false;
    std::optional<FormError> error;
};

// The callback holds a reference, so the Outcome has to live until it has run. A second call would
// overwrite the first unnoticed: done says that an answer came, not how many.
Svc::FormErrorCallback Into(Outcome& o) {
    return [&o](std::optional<FormError> e) {
        o.done = true;
        o.error = std::move(e);
    };
}

// The callback writes into this function's own Outcome, so seconds must be longer than the
// configured updateDelay. The default of 3 covers the longest one used here, 2.0.
Outcome Update(Env& env, double seconds = 3) {
    Outcome o;
    ConsentInformation::Instance().Update({}, Into(o));
    env.Seconds(seconds);
    return o;
}

// Loads and shows the form, then runs `seconds`; `shown` hears the load's error or the dismissal
// (it must outlive the form).
void LoadAndShow(Env& env, Outcome& shown, double seconds = 2) {
    Outcome loaded;
    ConsentInformation& ump = ConsentInformation::Instance();
    ump.LoadForm(Into(loaded));
    env.Seconds(0.5);
    // A load that has not answered within 0.5 s ends here too. The caller then sees done still
    // false and no form is shown, so a slow load is not mistaken for a form that waits.
    if (!loaded.done || loaded.error) {
        shown = loaded;
        return;
    }
    ump.ShowForm(Into(shown));
    env.Seconds(seconds);
}

// Fits only configurations where the load fails or "answer" is preset, since the form must be
// finished within the default 2 s. A form left waiting for a player would keep a reference to this
// local Outcome; such tests pass their own.
Outcome LoadAndShow(Env& env) {
    Outcome shown;
    LoadAndShow(env, shown);
    return shown;
}

std::string Purposes() { return Svc::DefaultPrefs().GetString(ConsentInformation::kPurposeConsentsKey, "<none>"); }

}  // namespace

// A "status" number decides the reported status over "required": with required true and status 3
// the result is Obtained, while the privacy options still follow "required". Numbers 0 and 9 both
// come out as Unknown. Ads may be requested for NotRequired and Obtained only.
TEST(Consent, UpdateReportsTheStatusTheDeviceWouldHave) {
    struct Case {
        const char* config;
        ConsentStatus status;
        bool canRequestAds;
        PrivacyOptionsRequirementStatus privacy;
    } cases[] = {
        {R"({})", ConsentStatus::NotRequired, true, PrivacyOptionsRequirementStatus::NotRequired},
        {R"({"consent": {"required": true}})", ConsentStatus::Required, false, PrivacyOptionsRequirementStatus::Required},
        {R"({"consent": {"status": 0}})", ConsentStatus::Unknown, false, PrivacyOptionsRequirementStatus::NotRequired},
        {R"({"consent": {"required": true, "status": 3}})", ConsentStatus::Obtained, true, PrivacyOptionsRequirementStatus::Required},
        {R"({"consent": {"status": 9}})", ConsentStatus::Unknown, false, PrivacyOptionsRequirementStatus::NotRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // Answers are kept in the data folder, so each case gets a fresh one; otherwise the
        // Unknown expected before the update would depend on the case before.
        Env env(FreshDir("consent-status"), c.config);
        ConsentInformation& ump = ConsentInformation::Instance();
        EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Unknown);  // fresh install
        const Outcome o = Update(env);
        ASSERT_TRUE(o.done);
        // Ending as Unknown is not a failure: the cases with status 0 and 9 also answer without an
        // error.
        EXPECT_FALSE(o.error);
        EXPECT_EQ(ump.GetConsentStatus(), c.status);
        EXPECT_EQ(ump.CanRequestAds(), c.canRequestAds);
        EXPECT_EQ(ump.GetPrivacyOptionsRequirementStatus(), c.privacy);
    }
}

TEST(Consent, UpdateAnswersAfterItsDelayOrFails) {
    Env env(FreshDir("consent-delay"), R"({"consent": {"required": true, "updateDelay": 2.0}})");
    ConsentInformation& ump = ConsentInformation::Instance();
    Outcome o;
    ump.Update({}, Into(o));
    // The two steps straddle the delay: at 1.95 s nothing may have changed, at 2.05 s the 2.0 s
    // are over. The status has to change with the answer, not when the request is made.
    env.Seconds(1.95);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Unknown);
    env.Seconds(0.1);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Required);

    // Set in the middle of the run, so the error setting must be read per update and not once at
    // the start.
    Svc::Config().Set("consent.updateError", true);
    const Outcome failed = Update(env);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, ConsentInformation::kErrorNetwork);
    EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Required);  // what the last good update left
    // Failed updates count as well: one request made directly above and one through the helper.
    EXPECT_EQ(ump.UpdateRequests(), 2);
}

// The first two configurations fail in LoadForm, and the helper hands that error on; the third
// loads and fails in ShowForm. In all three the status stays Required and no purpose string is
// written, so a failed form never counts as an answer.
TEST(Consent, FormFailuresComeBackAsErrors) {
    struct Case {
        const char* config;
        bool loads;
    } cases[] = {
        {R"({"consent": {"required": true, "formAvailable": false}})", false},
        {R"({"consent": {"required": true, "formLoadError": true}})", false},
        {R"({"consent": {"required": true, "answer": "error"}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Env env(FreshDir("consent-formfail"), c.config);
        Update(env);
        const Outcome o = LoadAndShow(env);
        ASSERT_TRUE(o.done);
        EXPECT_TRUE(o.error);
        EXPECT_EQ(ConsentInformation::Instance().GetConsentStatus(), ConsentStatus::Required);
        EXPECT_EQ(Purposes(), "<none>");
    }
    // Showing needs a loaded form, and a loaded form shows once.
    Env env(FreshDir("consent-noload"), R"({"consent": {"required": true, "answer": "consent"}})");
    Outcome early;
    ConsentInformation::Instance().ShowForm(Into(early));
    env.Frames(1);
    ASSERT_TRUE(early.error);
    EXPECT_EQ(early.error->code, ConsentInformation::kErrorInvalidOperation);
    // No update has run in this Env, so loading and showing do not depend on one. The refused
    // early call must not spoil this proper one either.
    EXPECT_FALSE(LoadAndShow(env).error);
    Outcome again;
    ConsentInformation::Instance().ShowForm(Into(again));
    env.Frames(1);
    // The form was used up by the show before; another one needs a new LoadForm.
    EXPECT_TRUE(again.error);
}

TEST(Consent, AnswersPersistIntoTheNextRunUntilReset) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consent" : "deny");
        // One folder per answer, shared by the three Envs below. Each Env is a run of its own, and
        // the folder is all that passes between them.
        const fs::path root = FreshDir("consent-persist");
        const std::string config = std::string(R"({"consent": {"required": true, "answer": ")") +
                                   (consent ? "consent" : "deny") + R"("}})";
        {
            Env env(root, config);
            Update(env);
            EXPECT_FALSE(LoadAndShow(env).error);
            EXPECT_EQ(ConsentInformation::Instance().GetConsentStatus(), ConsentStatus::Obtained);
            EXPECT_TRUE(ConsentInformation::Instance().CanRequestAds());  // a refusal still allows limited ads
        }
        // One character per purpose, all '1' after consent and all '0' after a refusal.
        const std::string expected(ConsentInformation::kPurposeCount, consent ? '1' : '0');
        {
            Env next(root, config);
            ConsentInformation& ump = ConsentInformation::Instance();
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Obtained);  // before any update, as stored
            EXPECT_EQ(Purposes(), expected);
            Update(next);
            // The configuration still says required, yet an update must not turn a stored answer
            // back into Required.
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Obtained);
            ump.Reset();
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Unknown);
            EXPECT_EQ(Purposes(), "<none>");
        }
        // The third run shows that the reset reached the files. Had it cleared memory only, the
        // stored answer would load again and the status would be Obtained instead of Required.
        Env afterReset(root, config);
        Update(afterReset);
        EXPECT_EQ(ConsentInformation::Instance().GetConsentStatus(), ConsentStatus::Required);
    }
}

TEST(Consent, UnreadableFilesStartAsAFreshInstall) {
    const fs::path root = FreshDir("consent-corrupt");
    WriteFile(root / "data" / ConsentInformation::kStateFile, "{not json");
    WriteFile(root / "data" / Svc::DefaultPreferences::kFileName, "[1, 2");
    Env env(root, R"({"consent": {"required": true}})");
    EXPECT_EQ(ConsentInformation::Instance().GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(Purposes(), "<none>");
    // The broken preferences are set aside under ".bad" with their content unchanged, so starting
    // afresh does not destroy them.
    EXPECT_EQ(ReadFile(root / "data" / (std::string(Svc::DefaultPreferences::kFileName) + ".bad")), "[1, 2");
    Update(env);
    EXPECT_EQ(ConsentInformation::Instance().GetConsentStatus(), ConsentStatus::Required);
}

// With no "answer" in the configuration the form stays open until one of its buttons is pressed.
TEST(ConsentView, TheFormWaitsForThePlayerAndTakesEveryTouch) {
    for (bool consent : {true, false}) {
        Env env(FreshDir("consent-view"), R"({"consent": {"required": true}})");
        env.engine->GetScreen().SetSize(720, 1280);
        // A button of the game under the form must not hear the touch.
        Eng::Node* game = Eng::Node::Create("GameCanvas", &env.engine->Root());
        game->AddComponent<Eng::Canvas>();
        Eng::Node* under = game->CreateChild("Under");
        // The button covers the whole game canvas, so a tap that got past the form would be
        // counted wherever it lands.
        under->StretchToParent();
        under->AddComponent<Eng::Image>();
        int underClicks = 0;
        under->AddComponent<Eng::Button>()->onClick.Add([&] { ++underClicks; });

        Update(env);
        Outcome shown;
        LoadAndShow(env, shown, 30);
        EXPECT_FALSE(shown.done);  // waits as long as the player does
        Svc::ConsentView* view = Svc::ConsentView::Find();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetNode()->Parent(), Svc::AdCanvas());
        EXPECT_TRUE(ConsentInformation::Instance().IsFormShowing());

        // Down and up at the same point make a full tap; a press alone would not prove that no
        // click comes through.
        for (auto type : {Eng::PlatformEventType::PointerDown, Eng::PlatformEventType::PointerUp})
            env.engine->InjectEvent({type, 360, 40});
        env.engine->InjectEvent({Eng::PlatformEventType::Key, 0, 0, Eng::Key::Back});
        env.Frames(1);
        EXPECT_FALSE(env.engine->GetScreen().BackPressed());  // the form took it and stays
        EXPECT_NE(Svc::ConsentView::Find(), nullptr);
        env.Frames(1);
        EXPECT_EQ(underClicks, 0);

        Eng::Node* button = view->GetNode()->Find(consent ? Svc::ConsentView::kConsentButton : Svc::ConsentView::kDenyButton);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetComponent<Eng::Button>()->Press());
        // Both presses must come before the next frame, which removes the view and the button with
        // it.
        button->GetComponent<Eng::Button>()->Press();  // a second tap before it goes reports nothing more
        env.Frames(1);
        EXPECT_TRUE(shown.done);
        EXPECT_FALSE(shown.error);
        EXPECT_EQ(Svc::ConsentView::Find(), nullptr);
        // An empty canvas shows that the form left nothing behind that could go on catching
        // touches.
        EXPECT_EQ(Svc::AdCanvas()->ChildCount(), 0u);
        EXPECT_EQ(Purposes(), std::string(ConsentInformation::kPurposeCount, consent ? '1' : '0'));
        EXPECT_EQ(ConsentInformation::Instance().Choice(), consent ? "consent" : "deny");
        env.engine->InjectEvent({Eng::PlatformEventType::Key, 0, 0, Eng::Key::Back});
        env.Frames(1);
        EXPECT_TRUE(env.engine->GetScreen().BackPressed());  // the game's again once it is gone
    }
}

TEST(ConsentView, ThePanelFitsTheScreenInBothOrientations) {
    Env env(FreshDir("consent-fit"), R"({"consent": {"required": true}})");
    Update(env);
    Outcome shown;
    LoadAndShow(env, shown);
    Svc::ConsentView* view = Svc::ConsentView::Find();
    ASSERT_NE(view, nullptr);
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{1080, 2400}, std::pair{2400, 1080},
                        std::pair{1536, 2048}, std::pair{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        env.engine->GetScreen().SetSize(w, h);
        // The new size reaches the layout during a frame, so the rectangles are read only after
        // one.
        env.Frames(1);
        for (const char* part : {"Panel", "Panel/ConsentButton", "Panel/DenyButton", "Panel/Body"}) {
            const Eng::RectF r = view->GetNode()->Find(part)->ScreenRect();
            EXPECT_GE(r.x, 0) << part;
            EXPECT_GE(r.y, 0) << part;
            // Half a pixel is allowed at the right and bottom edges for rounding in the scaled
            // layout.
            EXPECT_LE(r.x + r.w, w + 0.5f) << part;
            EXPECT_LE(r.y + r.h, h + 0.5f) << part;
        }
        // Both answers carry the same weight.
        const Eng::RectF yes = view->GetNode()->Find("Panel/ConsentButton")->ScreenRect();
        const Eng::RectF no = view->GetNode()->Find("Panel/DenyButton")->ScreenRect();
        EXPECT_FLOAT_EQ(yes.w, no.w);
        EXPECT_FLOAT_EQ(yes.h, no.h);
    }
}
