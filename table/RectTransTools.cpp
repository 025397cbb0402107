/*
 * Converts screen points to node coordinates and tests screen rectangles, accepting a null node
 * throughout. The game root and game table variants use the same node, found by tag through
 * GetGameTable.
 */
#include "table/RectTransTools.h"

#include "engine/Context.h"
#include "engine/Node.h"

namespace Quen {

namespace {

struct TableLookup {
    Eng::NodeRef gameTable;
};

}  // namespace

Eng::Node* RectTransTools::GetGameTable() {
    auto& lookup = Eng::Single<TableLookup>();
    // Searches again as long as the reference is empty, so a call made before the table exists
    // does no lasting harm.
    if (!lookup.gameTable) lookup.gameTable = Eng::Node::FindWithTag("GameTable");
    return lookup.gameTable.Get();
}

// On false the output is left untouched, which MovingCards relies on for its zero default.
bool RectTransTools::ScreenPointToLocalPoint(const Eng::Node* rect, const Eng::Vec2& screenPoint, Eng::Vec2& out) {
    if (!rect) return false;
    out = rect->ScreenToLocal(screenPoint);
    return true;
}

bool RectTransTools::ScreenPointToLocalPointInGameRoot(const Eng::Vec2& screenPoint, Eng::Vec2& out) {
    return ScreenPointToLocalPoint(GetGameTable(), screenPoint, out);
}

bool RectTransTools::ScreenPointToLocalPointInGameTable(const Eng::Vec2& screenPoint, Eng::Vec2& out) {
    return ScreenPointToLocalPoint(GetGameTable(), screenPoint, out);
}

Eng::RectF RectTransTools::RectToScreenSpace(const Eng::Node* rect) {
    if (!rect) return Eng::RectF{};
    return rect->ScreenRect();
}

bool RectTransTools::RectangleContainsScreenPoint(const Eng::Node* rect, const Eng::Vec2& screenPoint) {
    return rect && rect->RectContainsScreenPoint(screenPoint);
}

}  // namespace Quen
