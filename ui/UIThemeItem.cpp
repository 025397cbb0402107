/*
 * Awake collects the entry's parts, Start connects the button, and Fill copies a theme into them
 * as often as the list asks. Fill therefore has to undo whatever the previous theme left behind,
 * such as a picture or a lock. A tap only reports the entry's id through itemClickCallback; the
 * owner decides what it means and answers with SetSelected.
 */
#include "ui/UIThemeItem.h"

#include <string>

#include "data/DataTheme.h"
#include "data/ResManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/Card.h"
#include "ui/I18NManager.h"

namespace Quen {

namespace {

constexpr float kPreviewCardScale = 0.78f;
constexpr float kPreviewCardTilt = -7;  // degrees: the king leans over the back

Eng::Image* ImageAt(Eng::Node& n, const char* path) {
    Eng::Node* c = n.Find(path);
    return c ? c->GetComponent<Eng::Image>() : nullptr;
}

}  // namespace

void UIThemeItem::Awake() {
    Eng::Node& n = node();
    button = n.GetComponent<Eng::Button>();
    bgImage = ImageAt(n, "Preview/Bg");
    cardBackImage = ImageAt(n, "Preview/CardBack");
    inUsedGo = n.Find("InUse");
    lock_ = n.Find("Lock");
    if (Eng::Node* t = n.Find("Lock/Text")) lockText_ = t->GetComponent<Eng::Text>();
    highlight_ = n.Find("Highlight");
}

void UIThemeItem::Start() {
    // The flag keeps a repeated Start from adding a second handler, which would report one tap
    // twice.
    if (attached_ || !button) return;
    attached_ = true;
    button->onClick.Add([this] { OnClick(); });
}

void UIThemeItem::OnClick() {
    // The id is read at the moment of the tap, so it is the one from the latest Fill.
    if (itemClickCallback) itemClickCallback(id);
}

void UIThemeItem::Fill(const DataTheme& theme) {
    id = theme.id;
    node().SetName(std::to_string(theme.id));
    // A picture missing from its set leaves the image empty (ResManager logs it).
    if (bgImage) {
        const Eng::Sprite bg = ResManager::LoadBackdropSprite(theme.thumbnail);
        // Clearing in the other case matters on a refill: otherwise the previous theme's picture
        // would stay under the new id.
        if (bg.Valid()) bgImage->SetSprite(bg);
        else bgImage->ClearSprite();
    }
    if (cardBackImage) {
        const Eng::Sprite back = ResManager::LoadCardSprite(theme.cardBg);
        if (back.Valid()) cardBackImage->SetSprite(back);
        else cardBackImage->ClearSprite();
    }
    // The card is made on the first Fill and reused afterwards; its face is set below each time,
    // so a changed style still shows.
    if (!card) {
        if (Eng::Node* slot = node().Find("Preview/CardSlot")) {
            card = Card::Create(slot);
            if (card) {
                card->node().SetLocalScale(kPreviewCardScale);
                card->node().SetLocalRotation(kPreviewCardTilt);
            }
        }
    }
    if (card) {
        card->Set(kPreviewCardId, 13, 1, theme.cardStyle);
        card->Flip(true, false);
    }
    // Only the in-use mark is set from the record; the highlight waits for SetSelected, which the
    // list calls after filling.
    if (inUsedGo) inUsedGo->SetActive(theme.inUse);
    ShowLock(theme);
}

void UIThemeItem::ShowLock(const DataTheme& theme) {
    // Switched both ways, because a theme locked at the last Fill may be unlocked by now. The text
    // is left alone once unlocked, as it is hidden with the lock.
    if (lock_) lock_->SetActive(!theme.IsUnlocked());
    if (!lockText_ || theme.IsUnlocked()) return;
    if (theme.state == DataTheme::STATE_LOCKED_BY_WINS)
        lockText_->SetText(I18NManager::Instance().Localize("theme.locked_wins", {std::to_string(theme.win)}));
    else
        lockText_->SetKey("theme.locked");
    // Two lines at most, broken between words: a single word too wide for the entry ("Заблокировано")
    // shrinks a little on one line instead of breaking inside.
    lockText_->SetWrap(lockText_->GetText().find(' ') != std::string::npos);
}

void UIThemeItem::SetSelected(bool on) {
    selected = on;
    if (inUsedGo) inUsedGo->SetActive(on);
    if (highlight_) highlight_->SetActive(on);
}

}  // namespace Quen
