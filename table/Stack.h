#pragma once
// Stack is one pile of the table (tableau, foundation, waste pile or stock): an ordered list of
// cards, bottom first, that it lays out (fanned downwards or all on one spot), plus the display of
// its empty-pile outline and its arrival effects. A component on the stack's node ("Prefabs/Stack").
//
// Stacks are created once with the table; the list only refers to cards, which the registry owns
// through their nodes. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace Eng {
class Node;
class ParticleEffect;
}  // namespace Eng

namespace Quen {

class Card;

class Stack : public Eng::Component {
public:
    enum class Type : int32_t { NONE = 0, Tableau = 1, Foundation = 2, Main = 3, Discard = 4 };
    enum class SpacingDirection : int32_t { NONE = 0, UP = 1, LEFT = 2, RIGHT = 3, DOWN = 4 };
    enum class ShadowStyle : int32_t { NONE = 0, BOTTOM = 1, ALL = 2 };

    // Class-wide spacing defaults, set by the layout; reset with the registry.
    // The face-up spacing, per context (the table's registry).
    static float& DefaultSpacing();
    static inline float defaultFaceDownSpacing = 20.0f;
    // The face-down step the layout starts from in each orientation.
    static float FaceDownSpacingFor(bool isLandscape) { return isLandscape ? 10.0f : 20.0f; }

    int32_t id = -1;
    Type type = Type::NONE;
    std::vector<Card*> cardList;  // bottom first, top last
    SpacingDirection spacingDirection = SpacingDirection::NONE;
    float spacing = 46.0f;
    float faceDwonSpacing = 20.0f;
    float spacingMax = 0.0f;    // DOWN: room from the bottom card's centre to the menu bar
    float spacingLimit = 1e9f;  // DOWN: the same to the screen's safe bottom edge
    ShadowStyle shadowStyle = ShadowStyle::NONE;

    // View parts, found by child name; any may be missing.
    Eng::Node* bgGo = nullptr;
    Eng::Node* cardHolder = nullptr;  // display parent of the stack's cards
    Eng::Node* tableauStyle = nullptr;
    Eng::Node* foundationStyle = nullptr;
    Eng::Node* mainStyle = nullptr;
    std::vector<Eng::ParticleEffect*> particleLists;  // by suit number - 1

    // Makes a stack display from "Prefabs/Stack" under `parent` (a bare node when the template is
    // missing), at local position zero and scale one, with style NONE.
    static Stack* Create(Eng::Node* parent);

    void Awake() override;
    void OnDestroy() override;

    int32_t GetId() const { return id; }
    void SetId(int32_t value);  // also names the node "UIStack[id]"

    void SetStyle(Type t);
    Type GetStackType() const { return type; }
    void SetBgImageScale(float v);
    // Draws this stack (and the cards it holds) over the other stacks.
    void BringToFront();
    bool IsTouchable() const { return touchable_; }

    // Bookkeeping of the list.
    void AddCard(Card* card);
    void AddCardWithAnim(Card* card, std::function<void()> callback, float duration);
    void RemoveCard(Card* card);
    int32_t GetSize() const { return static_cast<int32_t>(cardList.size()); }
    bool IsEmpty() const { return cardList.empty(); }
    const std::vector<Card*>& GetCards() const { return cardList; }
    int32_t GetIndexOfCard(const Card* card) const;
    Card* GetTopCard() const { return cardList.empty() ? nullptr : cardList.back(); }
    Card* GetCard(int32_t index) const;
    Card* GetCardFromTop(int32_t index) const;
    Card* GetFirstUpCard() const;
    int32_t GetFirstUpCardPos() const;
    void FlipTopCardUp();
    bool IsStackCardMoving() const;
    void Reset();

    // Layout.
    float GetSpacing() const { return spacing; }
    void ApplyDefaultSpacing();
    void SetSpacingDirection(SpacingDirection d);
    void SetSpacingMax(bool isLandscape);
    static float CalculateDownSpacing(float cardScale);
    float GetCardsHeight(float fixSpacing, float fixFaceDownSpacing) const;
    float GetCurrentCardsHeight() const;
    // Fits a downward pile into spacingMax: the default steps when they fit; else face-down
    // steps halve and face-up steps shrink as far as needed, but never below the card's index
    // strip. When even that does not fit, the last cards pass under the menu bar, and the
    // face-up steps shrink further only to keep the pile on the screen. True when tightened.
    bool FixCardSpacing();
    void UpdateSpacing();
    void UpdateShadows();
    // The local slot (0, y, 1) of a card added on top now.
    Eng::Vec3 NextCardSlot() const;

    Eng::Vec3 GetLocalPosition() const;
    void SetLocalPosition(const Eng::Vec3& p);
    Eng::Vec3 GetHintCardPosition() const;

    // Arrival effect of a foundation: after `seconds` the suit's particles, 0.2 s later a sound
    // (1 cardbacksite, 2 place_card, other values none).
    void PlayOnSiteAnimation(int32_t sound, float seconds);

    std::vector<int32_t> GetSaveData() const;
    void Load(const std::vector<int32_t>& cardIds);

private:
    void FindParts();
    void UpdateFilpState(Card* card);
    Eng::Task OnSiteSequence(int32_t suit, int32_t sound, float seconds);

    bool touchable_ = false;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
