/*
 * Stateless conversions between the platform's orientations, the game's layouts and their stored
 * or named settings. A device orientation becomes a screen orientation first, then a layout; an
 * Unknown one ends as Portrait.
 */
#include "play/ScreenOrientationTools.h"

namespace Quen {

MyOrientation ScreenOrientationTools::ScreenOrientationToMyOrientation(Eng::ScreenOrientation so) {
    return Eng::IsLandscape(so) ? MyOrientation::Landscape : MyOrientation::Portrait;
}

bool ScreenOrientationTools::IsSameLayout(Eng::ScreenOrientation left, Eng::ScreenOrientation right) {
    // Compares layouts, not exact orientations: LandscapeLeft matches LandscapeRight, and Portrait
    // matches PortraitUpsideDown.
    return Eng::IsLandscape(left) == Eng::IsLandscape(right);
}

Eng::ScreenOrientation ScreenOrientationTools::DeviceOrientationToScreenOrientation(Eng::DeviceOrientation o) {
    switch (o) {
        case Eng::DeviceOrientation::Portrait: return Eng::ScreenOrientation::Portrait;
        case Eng::DeviceOrientation::PortraitUpsideDown: return Eng::ScreenOrientation::PortraitUpsideDown;
        case Eng::DeviceOrientation::LandscapeLeft: return Eng::ScreenOrientation::LandscapeLeft;
        case Eng::DeviceOrientation::LandscapeRight: return Eng::ScreenOrientation::LandscapeRight;
        default: return Eng::ScreenOrientation::Unknown;
    }
}

std::optional<MyOrientation> ScreenOrientationTools::FromSetting(int32_t value) {
    // Must come before the cast, which would accept a value such as 7 that names no kind. The
    // bounds follow the enum's values 0 to 2.
    if (value < 0 || value > 2) return std::nullopt;
    return static_cast<MyOrientation>(value);
}

std::optional<MyOrientation> ScreenOrientationTools::Parse(std::string_view name) {
    // Exact, case-sensitive match: "auto" gives none. The spellings must stay equal to those Name
    // returns.
    if (name == "Portrait") return MyOrientation::Portrait;
    if (name == "Landscape") return MyOrientation::Landscape;
    if (name == "Auto") return MyOrientation::Auto;
    return std::nullopt;
}

const char* ScreenOrientationTools::Name(MyOrientation o) {
    switch (o) {
        case MyOrientation::Portrait: return "Portrait";
        case MyOrientation::Landscape: return "Landscape";
        case MyOrientation::Auto: return "Auto";
    }
    // Reached only by a value outside the enum.
    return "Portrait";
}

}  // namespace Quen
