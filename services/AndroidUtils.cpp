/*
 * Answers device questions from the configuration or the current screen, and records requests to
 * open links or leave the app. Links and the background count share one state object per context,
 * while configuration values are read afresh on each call.
 */
#include "services/AndroidUtils.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/ServiceConfig.h"

namespace Svc {

namespace {
// Lives in the context, so a new context starts with no links and a zero count.
struct AndroidState {
    std::vector<std::string> opened;
    int movesToBack = 0;
};
AndroidState& State() { return Eng::Single<AndroidState>(); }
}  // namespace

void AndroidUtils::OpenURL(const std::string& url) {
    Eng::Log::Info("AndroidUtils.OpenURL " + url);
    State().opened.push_back(url);
}

std::vector<std::string> AndroidUtils::OpenedUrls() { return State().opened; }

void AndroidUtils::MoveTaskToBack() {
    Eng::Log::Info("AndroidUtils.MoveTaskToBack");
    ++State().movesToBack;
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        // A window that minimised sends its own pause notice; returning here keeps the app from
        // being paused twice.
        if (engine->GetPlatform().MinimiseWindow()) return;
        Eng::PlatformEvent ev;
        ev.type = Eng::PlatformEventType::Pause;
        engine->InjectEvent(ev);
    }
}

int AndroidUtils::MoveTaskToBackCount() { return State().movesToBack; }

bool AndroidUtils::IsPackageInstalled(const std::string& packageName) {
    if (packageName.empty()) return false;
    const nlohmann::json list = Config().GetJson("android.installedPackages");
    if (!list.is_array()) return false;
    // The match is exact and case-sensitive, and entries that are not strings are skipped.
    for (const auto& p : list)
        if (p.is_string() && p.get<std::string>() == packageName) return true;
    return false;
}

std::string AndroidUtils::PackageName() {
    const nlohmann::json name = Config().GetJson("android.packageName");
    return name.is_string() ? name.get<std::string>() : std::string();
}

bool AndroidUtils::OpenGooglePlayAppDetail(const std::string& packageName) {
    if (packageName.empty()) {
        Eng::Log::Error("AndroidUtils.OpenGooglePlayAppDetail: the package name is empty");
        return false;
    }
    OpenURL("market://details?id=" + packageName);
    return true;
}

bool AndroidUtils::IsTabletScreen(int width, int height, float dpi) {
    // 1200 x 1920 at 320 dpi has density 2, so the short side is 600 and counts as a tablet; 1080
    // x 1920 at 480 dpi gives 360 and does not.
    const float density = (dpi > 0 ? dpi : 160.0f) / 160.0f;
    return static_cast<float>(std::min(width, height)) / density >= 600.0f;
}

bool AndroidUtils::IsTablet() {
    const nlohmann::json forced = Config().GetJson("android.isTablet");
    // Only a real boolean overrides the rule; a string such as "true" falls through to the screen.
    if (forced.is_boolean()) return forced.get<bool>();
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return false;
    const Eng::Screen& s = engine->GetScreen();
    return IsTabletScreen(s.Width(), s.Height(), s.Dpi());
}

}  // namespace Svc
