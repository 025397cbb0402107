#pragma once
// RectTransTools converts between screen points (pixels, top-left origin, y down) and table
// coordinates, and gives display rectangles in screen space. The table area (tag "GameTable") is
// looked up once per context and kept while it lives. Static; main thread only.
#include "engine/Math.h"
#include "engine/Platform.h"

namespace Eng {
class Node;
}

namespace Quen {

class RectTransTools {
public:
    static Eng::Node* GetGameTable();

    // False when there is no rectangle to convert into.
    static bool ScreenPointToLocalPoint(const Eng::Node* rect, const Eng::Vec2& screenPoint, Eng::Vec2& out);
    static bool ScreenPointToLocalPointInGameRoot(const Eng::Vec2& screenPoint, Eng::Vec2& out);
    static bool ScreenPointToLocalPointInGameTable(const Eng::Vec2& screenPoint, Eng::Vec2& out);

    // x, y: the top-left corner in screen pixels; w, h: the size.
    static Eng::RectF RectToScreenSpace(const Eng::Node* rect);
    static bool RectangleContainsScreenPoint(const Eng::Node* rect, const Eng::Vec2& screenPoint);
};

}  // namespace Quen
