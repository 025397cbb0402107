#pragma once
// The canvas the kit's own views lie on (test ads, the consent form, the quit prompt): the scene
// root's child named and tagged "AdCanvas", drawn above every game view (sorting order 100). The
// app's main scene makes it; AdCanvas() finds it, or makes one the same way when the scene has
// none (a test's bare engine), so every view that needs it meets the same node. Main thread only.
namespace Eng { class Node; }

namespace Svc {

inline constexpr const char* kAdCanvasName = "AdCanvas";
inline constexpr int kAdCanvasSortingOrder = 100;

// Null only without an engine.
Eng::Node* AdCanvas();

}  // namespace Svc
