#pragma once
// Builds a table display from its template and returns the component of class T on its root.
// A missing or broken template (or one whose root lacks T) is logged and replaced by a bare node
// carrying T, so the table still works without its artwork.
#include <string>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Template.h"

namespace Quen {

// Registers the table's component classes with the template registry (once per process).
void RegisterTableComponents();

template <class T>
T* InstantiatePrefab(const std::string& path, Eng::Node* parent, const std::string& fallbackName) {
    RegisterTableComponents();
    if (!parent) {
        Eng::Engine* engine = Eng::CurrentEngine();
        if (engine) parent = &engine->Root();
    }
    Eng::Node* node = Eng::Single<Eng::Template>().Instantiate(path, parent);
    if (node) {
        if (T* c = node->GetComponent<T>()) return c;
        Eng::Log::Error("[Table] " + path + " has no " + fallbackName + " on its root; using a bare node");
        node->Destroy();
    }
    if (!parent) return nullptr;
    Eng::Node* bare = Eng::Node::Create(fallbackName, parent);
    return bare->AddComponent<T>();
}

}  // namespace Quen
