#pragma once
// Stand-in for the app's Android helper class. IsTablet follows the platform's rule of thumb: the
// screen's shorter side is at least 600 density-independent pixels (160 dpi = 1 dp per pixel; an
// unknown density counts as 160). services.json "android.isTablet" (true or false) overrides it.
//
// OpenURL records the link (the run's "opened" list) and does not launch anything: there is no
// browser or store to hand it to here. MoveTaskToBack sends the app to the background: the current
// engine gets its pause notice, as the device's activity would. IsPackageInstalled answers from
// services.json "android.installedPackages" (a list of package names; none by default).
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
};

}  // namespace Svc
