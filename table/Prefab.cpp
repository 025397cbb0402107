/*
 * Makes Card, Stack and UICardAnimCallback known to the component registry by name; a static flag
 * lets InstantiatePrefab call this every time.
 */
#include "table/Prefab.h"

#include "table/Card.h"
#include "table/Stack.h"
#include "table/UICardAnimCallback.h"

namespace Quen {

void RegisterTableComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Eng::ComponentRegistry::Register<Card>("Card");
    Eng::ComponentRegistry::Register<Stack>("Stack");
    Eng::ComponentRegistry::Register<UICardAnimCallback>("UICardAnimCallback");
}

}  // namespace Quen
