/*
 * Turns a tap on a language entry into a callback and displays the chosen state; the entry does
 * not tick itself, its list does that through SetSelected.
 */
#include "ui/UILanguagesItem.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace Quen {

void UILanguagesItem::Awake() {
    Eng::Node& n = node();
    if (Eng::Node* t = n.Find("Title")) titleText = t->GetComponent<Eng::Text>();
    if (Eng::Node* s = n.Find("Selected")) selectedImage = s->GetComponent<Eng::Image>();
    if (auto* button = n.GetComponent<Eng::Button>()) button->onClick.Add([this] { OnSelectedButtonClick(); });
}

void UILanguagesItem::OnSelectedButtonClick() {
    // Without a callback the tap is ignored, as calling an empty std::function would throw.
    if (selectedCallback) selectedCallback(id);
}

void UILanguagesItem::SetSelected(bool on) {
    selected = on;
    if (selectedImage) selectedImage->GetNode()->SetActive(on);
    // The chosen entry's plate carries the accent, so the choice reads at a glance.
    if (Eng::Node* plate = node().Find("Highlight")) plate->SetActive(on);
}

}  // namespace Quen
