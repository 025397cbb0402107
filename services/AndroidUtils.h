#pragma once
// Stand-in for the app's Android helper class. IsTablet follows the platform's rule of thumb: the
// screen's shorter side is at least 600 density-independent pixels (160 dpi = 1 dp per pixel; an
// unknown density counts as 160). services.json "android.isTablet" (true or false) overrides it.
namespace Svc {

class AndroidUtils {
public:
    static bool IsTablet();
    // The rule itself, for a screen of `width` x `height` pixels at `dpi`.
    static bool IsTabletScreen(int width, int height, float dpi);
};

}  // namespace Svc
