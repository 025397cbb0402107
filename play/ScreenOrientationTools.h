#pragma once
// The game's own orientation kinds and their mapping to the platform's screen and device
// orientations. The game locks the screen itself; these helpers decide which layout a platform
// orientation means. Static; main thread only.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Screen.h"

namespace Quen {

// Portrait and Landscape are layouts; Auto exists only as a setting (follow the device).
enum class MyOrientation : int32_t { Portrait = 0, Landscape = 1, Auto = 2 };

class ScreenOrientationTools {
public:
    // Landscape for landscape-left and landscape-right, Portrait for everything else.
    static MyOrientation ScreenOrientationToMyOrientation(Eng::ScreenOrientation so);
    // Both landscape (left or right) or both not.
    static bool IsSameLayout(Eng::ScreenOrientation left, Eng::ScreenOrientation right);
    // The same kind for the four upright orientations, Unknown for anything else.
    static Eng::ScreenOrientation DeviceOrientationToScreenOrientation(Eng::DeviceOrientation o);

    // A stored setting value (0, 1, 2); none for anything else.
    static std::optional<MyOrientation> FromSetting(int32_t value);
    // "Portrait", "Landscape" or "Auto" (the names a setting message carries); none otherwise.
    static std::optional<MyOrientation> Parse(std::string_view name);
    static const char* Name(MyOrientation o);
};

}  // namespace Quen
