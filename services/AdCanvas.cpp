#include "services/AdCanvas.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace Svc {

Eng::Node* AdCanvas() {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return nullptr;
    Eng::Node& root = engine->Root();
    for (const auto& child : root.Children())
        if (child->Name() == kAdCanvasName && !child->IsDestroying()) return child.get();
    Eng::Node* n = Eng::Node::Create(kAdCanvasName, &root);
    n->SetTag(kAdCanvasName);
    n->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f)->SetSortingOrder(kAdCanvasSortingOrder);
    return n;
}

}  // namespace Svc
