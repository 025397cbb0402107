#pragma once
// The canvas the kit's own views lie on (test ads, the consent form, the quit prompt): the scene
// root's child named and tagged "AdCanvas", drawn above every game view (sorting order 100). The
// app's main scene makes it; AdCanvas() finds it, or makes one the same way when the scene has
// none (a test's bare engine), so every view that needs it meets the same node. Main thread only.
#include "engine/Platform.h"

namespace Eng {
class Image;
class Node;
class Text;
}  // namespace Eng

namespace Svc {

inline constexpr const char* kAdCanvasName = "AdCanvas";
inline constexpr int kAdCanvasSortingOrder = 100;

// Null only without an engine.
Eng::Node* AdCanvas();

// Parts the kit's views on the canvas share, so they look like the game's own screens.
// A named colour of the game's style sheet, or `fallback`.
Eng::Color CanvasStyle(const char* name, Eng::Color fallback);
// A nine-sliced picture (every border `border`) tinted `color`; a missing picture leaves it blank.
Eng::Image* AddSlicedImage(Eng::Node* n, const char* sprite, float border, Eng::Color color);
// A text that shrinks to fit its box; the caller gives its key or its text.
Eng::Text* AddFittedText(Eng::Node* n, const char* font, int size, Eng::Color color);

}  // namespace Svc
