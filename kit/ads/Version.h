#pragma once
// The ad kit's version. The orchestrator's debug lines carry it as a prefix under the tag
// "[Kz.Ads]": "[3070] FireEvent:admobm,event:banner_loaded".
#include <string>
#include <string_view>

#include "kit/core/KzLog.h"

namespace Kz {

#ifndef SOL_APP_VERSION
#define SOL_APP_VERSION "1.0.0"
#endif

#ifndef SOL_PRODUCT_NAME
#define SOL_PRODUCT_NAME "Solitaire"
#endif

#ifndef SOL_APP_PACKAGE
#define SOL_APP_PACKAGE "com.kzgames.klondike.solitaire"
#endif

struct Version {
    // The app's own version (the build setting SOL_APP_VERSION); "skip_version" is compared with it.
    static constexpr const char* APP_VERSION = SOL_APP_VERSION;
    static std::string AppVersion() { return APP_VERSION; }
    // The app's product name (the build setting SOL_PRODUCT_NAME); the reminders' title.
    static constexpr const char* PRODUCT_NAME = SOL_PRODUCT_NAME;
    static std::string ProductName() { return PRODUCT_NAME; }
    // The app's package name (the build setting SOL_APP_PACKAGE); self-promotion never promotes it.
    static constexpr const char* APP_PACKAGE = SOL_APP_PACKAGE;
    static std::string PackageName() { return APP_PACKAGE; }
    static constexpr const char* ADSDK_VERSION = "3070";
    static constexpr const char* TAG = "[Kz.Ads]";
    // "[3070] "
    static std::string LogPrefix() { return std::string("[") + ADSDK_VERSION + "] "; }
    // A debug line of the orchestrator: the tag, the prefix and the text.
    static void DebugLog(std::string_view text) { KzLog::Debug(TAG, LogPrefix() + std::string(text)); }
};

}  // namespace Kz
