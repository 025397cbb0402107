#pragma once
// Card is one of the table's 52 cards: model and view at once. It is a component on the card's
// node (made from "Prefabs/Card"), knows its identity, its face, the stack whose list holds it and
// its animation state, and drives the images that draw it.
//
// Cards are created once with the table and live as long as it; deals only move them between the
// stacks' lists. The registry (ShareData) refers to them by id; a card refers to its stack.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Image.h"

namespace Eng {
class Node;
class Image;
class Animator;
}  // namespace Eng

namespace Quen {

class Stack;
class UICardAnimCallback;

class Card : public Eng::Component {
public:
    enum class State : int32_t { Idle = 0, Moving = 1, Flip = 2, Shake = 3, Drag = 4, Click = 5 };

    // A plain copy of a card's identity, used to describe a deal.
    struct Data {
        int32_t id = 0;
        int32_t color = 0;
        int32_t rank = 0;
        std::string ToString() const;
        bool operator==(const Data&) const = default;
    };

    // Save-state values (the saved game's card states).
    static constexpr int32_t FACED_DOWN = 0;
    static constexpr int32_t FACED_UP = 1;
    static constexpr int32_t INVISBLE = 2;

    // Shared by all cards, set by the layout (CardGame::SetUpCardWidth); reset with the registry.
    static inline int32_t width = 90;
    static inline int32_t height = 130;
    // The cards' scale from the reference size, per context (the table's registry); set by the layout.
    static float& Scale();
    // The strip a covered face-up card must show for its index to be whole: from the card's top
    // edge to the foot of the rank glyph, in template units (scale 1), as the card template lays
    // them out.
    static float IndexStripHeight();

    static constexpr const char* cardNum = "card_num_s{0}_{1}";
    static constexpr const char* cardColorSmall = "card_color_s{0}_{1}_small";
    static constexpr const char* cardColorBig = "card_color_s{0}_{1}_big";
    static constexpr const char* cardColorPattern = "card_color_s{0}_{1}_{2}";
    // The faces for the reading settings: the large index's rank glyphs, and the court pictures
    // in the four suit inks and in the large faces' lower box.
    static constexpr const char* cardNumLarge = "card_num_s{0}_{1}_large";
    static constexpr const char* cardColorPatternFour = "card_color_s{0}_{1}_{2}_four";
    static constexpr const char* cardColorPatternLarge = "card_color_s{0}_{1}_{2}_large";
    static constexpr const char* cardColorPatternFourLarge = "card_color_s{0}_{1}_{2}_four_large";

    int32_t Id = 0;
    int32_t Color = 0;  // suit number 1..4: odd black, even red
    int32_t Rank = 0;   // 1 ace .. 13 king
    int32_t Style = 0;
    bool isUp = false;
    Stack* stack = nullptr;
    State state = State::Idle;
    Eng::Node* oldParent = nullptr;
    Eng::Vec3 oldPosition{};

    // View parts, found by child name when the card's node starts; any may be missing.
    Eng::Image* colorSmallImage = nullptr;
    Eng::Image* colorIndexImage = nullptr;  // the suit again, under the rank down the left edge
    Eng::Image* colorBigImage = nullptr;
    Eng::Image* colorBigPattern = nullptr;
    Eng::Image* rankImage = nullptr;
    Eng::Node* shadow = nullptr;
    Eng::Image* cardBackImage = nullptr;
    Eng::Animator* cardAnimation = nullptr;
    UICardAnimCallback* animCallback = nullptr;

    // Makes a card display from "Prefabs/Card" under `parent` (a bare card node when the template
    // is missing), at local position zero and scale one.
    static Card* Create(Eng::Node* parent);

    void Awake() override;
    void Start() override;

    // Identity and face drawing. The face follows the reading settings (four-colour suits, large
    // faces) as they are stored when it is drawn.
    void Set(int32_t id, int32_t rank, int32_t color, int32_t style);
    void SetColor(int32_t value);
    void SetStyle(int32_t style);
    void SetCardImage();
    // Draws every card of the table again, after a reading setting changed.
    static void RedrawAll();
    void SetCardBackStyle(const Eng::Sprite& sprite);
    Data GetData() const { return Data{Id, Color, Rank}; }
    std::string ToString() const;

    // Face.
    void FlipUp(bool anim) { Flip(true, anim); }
    void FlipDown(bool anim) { Flip(false, anim); }
    void Flip(bool up, bool anim);
    // The scored, recorded reveal of a face-down card (and, on a face-up card, its reversal).
    void FlipWithAnim();
    bool IsUp() const { return isUp; }

    // Motion.
    // Puts the card under `parent`, where it is on screen (at the parent's origin with `reset`).
    // A flight under way ends there, its callback run at once.
    void SetParent(Eng::Node* parent, bool reset);
    // Local position in the card's stack holder; for a card in the air, the slot it lands on.
    void SetPosition(const Eng::Vec3& p);
    Eng::Vec3 GetLocalPosition() const;
    // Cubic ease-out flight to the local position `p`; state Moving until it lands, then Idle and
    // `callback`. A flight started while another one runs replaces it; the replaced flight's
    // callback still runs, at once, so nobody waits for an arrival that never comes. In the air
    // the card is drawn in the table's flight layer, above every stack, with the lift shadow.
    void MoveToPosition(const Eng::Vec3& p, std::function<void()> callback, float duration);
    bool IsInFlight() const { return landingParent_ != nullptr; }
    // The lift shadow of a card off the table (dragged or flying): shown, wider and further
    // offset; put down, the shadow its stack asked for meanwhile comes back.
    void SetLifted(bool lifted);
    bool IsLifted() const { return lifted_; }
    void SaveOldPosition();
    void ReturnToOldPosition();
    void Shake();
    void StopShake();
    void SetShadowActive(bool on);
    // Ends any flight (its callback is dropped) and clip at once; the card is Idle where it is.
    void StopMotion();
    void RemoveFromCurrentStack();

    // Queries.
    int32_t GetStackId() const;
    int32_t GetIndexOnStack() const;
    bool IsTopCard() const;
    bool IsFirstCard() const;
    bool IsFirstUpCard() const;
    State GetState() const { return state; }
    void SetState(State s) { state = s; }
    bool IsIdel() const { return state == State::Idle; }
    // May this card be put on `destination` (face checks plus the rule set's placement rule)?
    bool Test(const Stack* destination) const;
    Eng::Vec3 GetHintPosition() const;
    Eng::Vec3 GetMagicMovePosition() const;
    Eng::Vec3 GetScreenPosition() const;

    bool IsHidden() const;
    void SetHidden(bool hidden);
    int32_t GetSaveState() const;
    void Load(int32_t state);

    // Colour rules: same colour = equal Color mod 2; same family = equal Color.
    bool IsBlack() const { return (Color & 1) == 1; }
    bool SameColor(const Card& other) const { return (Color & 1) == (other.Color & 1); }

private:
    void FindParts();
    // Puts the index, the emblem and the picture where the standard or the large face has them.
    void PlaceFaceParts(bool large);
    void HookAnimCallback();
    void ApplyFace();
    // A card in the flight layer goes back under the parent it flies to, where it is on screen.
    void LeaveFlightLayer();
    // Ends a flight under way: the tween stops where it is and its callback runs.
    void CutFlight();

    std::function<void()> flightCallback_;
    unsigned flightId_ = 0;
    Eng::Node* landingParent_ = nullptr;  // set while the card flies in the flight layer
    Eng::Vec3 landingSlot_{};             // where it lands, in landingParent_
    bool lifted_ = false;
    // The template's places of the face parts (rank, small suit, index suit, emblem, picture),
    // taken before the first large face moves them.
    struct PartPlace {
        Eng::Vec2 position, size;
        bool taken = false;
    };
    PartPlace standardPlaces_[5];
    bool restShadow_ = false;  // the shadow the stack wants once the card is down
    Eng::Vec3 shadowRest_{};
};

// "{0}", "{1}", "{2}" replaced by the values.
std::string FormatSpriteName(const char* format, int32_t a, int32_t b, int32_t c = 0);

}  // namespace Quen
