#include "services/AndroidUtils.h"

#include <algorithm>

#include "engine/Engine.h"
#include "services/ServiceConfig.h"

namespace Svc {

bool AndroidUtils::IsTabletScreen(int width, int height, float dpi) {
    const float density = (dpi > 0 ? dpi : 160.0f) / 160.0f;
    return static_cast<float>(std::min(width, height)) / density >= 600.0f;
}

bool AndroidUtils::IsTablet() {
    const nlohmann::json forced = Config().GetJson("android.isTablet");
    if (forced.is_boolean()) return forced.get<bool>();
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return false;
    const Eng::Screen& s = engine->GetScreen();
    return IsTabletScreen(s.Width(), s.Height(), s.Dpi());
}

}  // namespace Svc
