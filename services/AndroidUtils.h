#pragma once
// Stand-in for the app's Android helper class. IsTablet follows the platform's rule of thumb: the
// screen's shorter side is at least 600 density-independent pixels (160 dpi = 1 dp per pixel; an
// unknown density counts as 160). services.json "android.isTablet" (true or false) overrides it.
//
// OpenURL records the link (the run's "opened" list) and does not launch anything: there is no
// browser or store to hand it to here. MoveTaskToBack sends the app to the background: the window
// minimises (its minimised notice pauses the app); headless, the engine gets the pause notice.
// IsPackageInstalled answers from services.json "android.installedPackages" (a list of package
// names; none by default). PackageName is this app's own, services.json "android.packageName".
// OpenGooglePlayAppDetail opens a package's store page: its "market://details?id=" link is recorded
// like any opened link; an empty package name is refused (logged, false).
// Main thread only.
#include <string>
#include <vector>

namespace Svc {

class AndroidUtils {
public:
    static bool IsTablet();
    // The rule itself, for a screen of `width` x `height` pixels at `dpi`.
    static bool IsTabletScreen(int width, int height, float dpi);

    static void OpenURL(const std::string& url);
    // The links opened this run, in order (per context).
    static std::vector<std::string> OpenedUrls();
    static void MoveTaskToBack();
    static int MoveTaskToBackCount();
    static bool IsPackageInstalled(const std::string& packageName);
    static std::string PackageName();
    static bool OpenGooglePlayAppDetail(const std::string& packageName);
};

}  // namespace Svc
