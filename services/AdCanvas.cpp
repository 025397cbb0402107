/*
 * Finds or builds the node that overlay views hang on, and puts styled images and texts on nodes
 * the caller passes in. Nothing is cached: each call looks through the root's children again, so
 * it follows the current engine.
 */
#include "services/AdCanvas.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Text.h"

namespace Svc {

Eng::Node* AdCanvas() {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return nullptr;
    Eng::Node& root = engine->Root();
    // A node being destroyed is passed over, since views placed on it would go with it; a fresh
    // one is made instead.
    for (const auto& child : root.Children())
        if (child->Name() == kAdCanvasName && !child->IsDestroying()) return child.get();
    Eng::Node* n = Eng::Node::Create(kAdCanvasName, &root);
    n->SetTag(kAdCanvasName);
    n->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f)->SetSortingOrder(kAdCanvasSortingOrder);
    return n;
}

Eng::Color CanvasStyle(const char* name, Eng::Color fallback) {
    return Eng::Single<Eng::Template>().StyleColor(name, fallback);
}

Eng::Image* AddSlicedImage(Eng::Node* n, const char* sprite, float border, Eng::Color color) {
    auto* img = n->AddComponent<Eng::Image>();
    Eng::Sprite s = Eng::Single<Eng::Resources>().LoadSprite(sprite);
    if (s.Valid()) {
        // The borders are set on the local sprite before it is moved into the image.
        s.borderL = s.borderT = s.borderR = s.borderB = border;
        img->SetSprite(std::move(s));
    }
    img->color = color;
    return img;
}

Eng::Text* AddFittedText(Eng::Node* n, const char* font, int size, Eng::Color color) {
    auto* t = n->AddComponent<Eng::Text>();
    t->SetFont(font);
    t->SetFontSize(size);
    t->color = color;
    t->SetShrinkToFit(true);
    return t;
}

}  // namespace Svc
