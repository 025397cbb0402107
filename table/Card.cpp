/*
 * Draws a playing card and carries it between stacks. SetCardImage rebuilds the face from Color,
 * Rank, Style and the reading settings, and Flip changes the visible side. MoveToPosition lifts
 * the node into the shared flight layer; landing, CutFlight and StopMotion bring it back under the
 * parent it was flying to, and meanwhile SetPosition and GetLocalPosition deal with the landing
 * slot instead of the node. Each start or cut raises flightId_, so a landing that belongs to an
 * earlier flight does nothing. Flips, shakes and flights share the one state field and return it
 * to Idle when they end.
 */
#include "table/Card.h"

#include <algorithm>
#include <cmath>

#include "data/ResManager.h"
#include "data/SettingManager.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "table/AssetNames.h"
#include "table/CardFaces.h"
#include "table/CardGame.h"
#include "table/GameScore.h"
#include "table/Prefab.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/UICardAnimCallback.h"

namespace Quen {

namespace {

Eng::Color TintOf(CardFaces::Ink ink) { return Eng::Color{ink.r / 255.f, ink.g / 255.f, ink.b / 255.f, 1}; }

// A box of the 180 x 260 picture grid as a centred position and size in card units.
void PlaceIn(Eng::Node& n, const CardFaces::Box& b) {
    n.SetSize(Eng::Vec2{b.w / 2.f, b.h / 2.f});
    // Grid y runs down from the top left, card y runs up from the centre, and two pixels make one
    // unit. kLargeRank {4, 3, 54, 72} has its centre at pixel (31, 39), which gives x = 15.5 - 45
    // = -29.5 and y = 65 - 19.5 = 45.5, with a size of 27 x 36.
    n.SetAnchoredPosition(Eng::Vec2{(b.x + b.w / 2.f) / 2.f - 45.f, 65.f - (b.y + b.h / 2.f) / 2.f});
}
// The shadow of a lifted card, in card units.
constexpr Eng::Vec3 kLiftShadowOffset{4, -9, 0};
constexpr float kLiftShadowScale = 1.05f;

void SetActive(Eng::Image* img, bool on) {
    if (img) img->node().SetActive(on);
}

}  // namespace

float& Card::Scale() { return ShareData::Get().cardScale; }

float Card::IndexStripHeight() {
    // The first card that has a rank image answers for all. The measure follows the face as it is
    // drawn now, so after a change of face size the cards must be redrawn before this is asked
    // again.
    for (const Card* c : ShareData::Cards()) {
        if (!c || !c->rankImage) continue;
        const Eng::Node& rank = c->rankImage->node();
        float foot = rank.LocalPosition().y + rank.LocalRect().y;
        // Adds up the y offsets of the nodes between the rank and the card, which brings the foot
        // into the card's own space. Scales on the way are not applied, so those nodes must stay
        // at scale one.
        for (const Eng::Node* n = rank.Parent(); n && n != c->GetNode(); n = n->Parent()) foot += n->LocalPosition().y;
        const Eng::RectF card = c->node().LocalRect();
        return std::max(0.0f, card.y + card.h - foot);
    }
    // No card drawn from the template: a third of the card, about what its index takes.
    return static_cast<float>(ShareData::CARD_HEIGHT) / 3.0f;
}

std::string FormatSpriteName(const char* format, int32_t a, int32_t b, int32_t c) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        // The checks stop at the first mismatch, so a brace at the end of the text never reads
        // past the terminator. Braces that are not {0}, {1} or {2} are copied as they are.
        // "card_num_s{0}_{1}" with 1 and 12 gives "card_num_s1_12".
        if (p[0] == '{' && p[1] >= '0' && p[1] <= '2' && p[2] == '}') {
            int32_t v = p[1] == '0' ? a : (p[1] == '1' ? b : c);
            out += std::to_string(v);
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string Card::Data::ToString() const {
    return "[Card.Data] id = " + std::to_string(id) + ", color = " + std::to_string(color) +
           ", rank = " + std::to_string(rank);
}

Card* Card::Create(Eng::Node* parent) {
    Card* card = InstantiatePrefab<Card>(Templates::kCardPath, parent, "Card");
    if (!card) return nullptr;
    card->node().SetLocalPosition(Eng::Vec3{0, 0, 0});
    card->node().SetLocalScale(1.0f);
    // Start may come much later for a hidden card, so the clip callbacks are hooked here already.
    // Start hooks them again, which only replaces them with equal ones.
    card->HookAnimCallback();
    return card;
}

void Card::Awake() { FindParts(); }

// Looks up only the parts that are still null, so it can be called before every use: parts already
// found are kept, and missing ones are tried again.
void Card::FindParts() {
    Eng::Node& n = node();
    auto image = [&](const char* path) -> Eng::Image* {
        Eng::Node* c = n.Find(path);
        return c ? c->GetComponent<Eng::Image>() : nullptr;
    };
    if (!colorSmallImage) colorSmallImage = image("Face/ColorSmall");
    if (!colorIndexImage) colorIndexImage = image("Face/ColorIndex");
    if (!colorBigImage) colorBigImage = image("Face/ColorBig");
    if (!colorBigPattern) colorBigPattern = image("Face/Pattern");
    if (!rankImage) rankImage = image("Face/Rank");
    if (!cardBackImage) cardBackImage = image("Face/Back");
    if (!shadow) shadow = n.Find("Shadow");
    if (!cardAnimation) {
        // The animator sits on Face and not on the card's node, so the position a clip gives Face
        // stays apart from the position a flight gives the card.
        Eng::Node* face = n.Find("Face");
        cardAnimation = face ? face->GetComponent<Eng::Animator>() : nullptr;
    }
    if (!animCallback) animCallback = n.GetComponentInChildren<UICardAnimCallback>(true);
}

void Card::Start() {
    // A hidden card starts only when it is first shown, possibly already on its way to a stack.
    if (!flightCallback_ && !Eng::Tween::IsTweening(GetNode())) state = State::Idle;
    HookAnimCallback();
}

void Card::HookAnimCallback() {
    FindParts();
    if (!animCallback) return;
    animCallback->flipCallback = [this] { state = State::Idle; };
    animCallback->shakeCallback = [this] { state = State::Idle; };
}

// ---- identity and face ----

void Card::Set(int32_t id, int32_t rank, int32_t color, int32_t style) {
    Id = id;
    Rank = rank;
    Color = color;
    Style = style;
    SetCardImage();
}

void Card::SetColor(int32_t value) {
    Color = value;
    SetCardImage();
}

void Card::SetStyle(int32_t style) {
    Style = style;
    SetCardImage();
}

void Card::RedrawAll() {
    for (Card* card : ShareData::Cards())
        if (card) card->SetCardImage();
}

void Card::PlaceFaceParts(bool large) {
    // The order here must match that of boxes and standardPlaces_, since one index serves all
    // three.
    Eng::Image* parts[5] = {rankImage, colorSmallImage, colorIndexImage, colorBigImage, colorBigPattern};
    const CardFaces::Box boxes[5] = {CardFaces::kLargeRank, CardFaces::kLargeSmall, CardFaces::kLargeIndexSuit,
                                     CardFaces::kLargeBig, CardFaces::kLargeFace};
    for (int i = 0; i < 5; ++i) {
        if (!parts[i]) continue;
        Eng::Node& n = parts[i]->node();
        PartPlace& place = standardPlaces_[i];
        // Must come before the part is moved. Taken after a large layout, the large place would
        // pass for the standard one and the way back would be lost.
        if (!place.taken) place = PartPlace{n.AnchoredPosition(), n.Size(), true};
        if (large) {
            PlaceIn(n, boxes[i]);
        } else {
            n.SetSize(place.size);
            n.SetAnchoredPosition(place.position);
        }
    }
}

void Card::SetCardImage() {
    FindParts();
    const SettingManager& settings = SettingManager::Instance();
    const bool four = settings.IsFourColour();
    const bool large = settings.IsLargeFaces();
    PlaceFaceParts(large);
    // Suit marks and ranks exist in style 1 only as far as this method asks; Style affects just
    // the court pictures.
    const Eng::Sprite suitMark = ResManager::LoadCardSprite(FormatSpriteName(cardColorSmall, 1, Color));
    if (colorSmallImage) colorSmallImage->SetSprite(suitMark);
    if (colorIndexImage) colorIndexImage->SetSprite(suitMark);
    if (rankImage) {
        // Without its large glyph (a missing picture is logged) the card shows the standard one.
        Eng::Sprite rank = large ? ResManager::LoadCardSprite(FormatSpriteName(cardNumLarge, 1, Rank)) : Eng::Sprite{};
        if (!rank.Valid()) rank = ResManager::LoadCardSprite(FormatSpriteName(cardNum, 1, Rank));
        rankImage->SetSprite(rank);
    }

    const Eng::Color tint = TintOf(CardFaces::InkFor(Color, four));
    // colorBigPattern is not tinted: the court pictures carry their own inks, which is why the
    // four-colour setting selects other sprites for them.
    for (Eng::Image* img : {colorSmallImage, colorIndexImage, colorBigImage, rankImage})
        if (img) img->color = tint;

    // Courts show a picture in every style (style 1 its printed one), number cards the big emblem.
    SetActive(colorBigImage, false);
    SetActive(colorBigPattern, false);
    // A court card without a pattern image falls through to the big emblem, so it still shows its
    // suit.
    if (Rank > 10 && colorBigPattern) {
        const int32_t pictureStyle = Style == 2 ? 2 : 1;
        // Queen of suit 2 in style 2 with both settings on asks for
        // "card_color_s2_2_12_four_large"; if that is not valid, the plain "card_color_s2_2_12" is
        // tried.
        const char* format = four ? (large ? cardColorPatternFourLarge : cardColorPatternFour)
                                  : (large ? cardColorPatternLarge : cardColorPattern);
        Eng::Sprite picture = ResManager::LoadCardSprite(FormatSpriteName(format, pictureStyle, Color, Rank));
        // Compares pointers, not text. This works because format was picked from these same
        // constants; a format built at run time would need a text comparison.
        if (!picture.Valid() && format != cardColorPattern)
            picture = ResManager::LoadCardSprite(FormatSpriteName(cardColorPattern, pictureStyle, Color, Rank));
        colorBigPattern->SetSprite(picture);
        SetActive(colorBigPattern, true);
    } else if (colorBigImage) {
        colorBigImage->SetSprite(ResManager::LoadCardSprite(FormatSpriteName(cardColorBig, 1, Color)));
        SetActive(colorBigImage, true);
    }
}

void Card::SetCardBackStyle(const Eng::Sprite& sprite) {
    FindParts();
    if (cardBackImage) cardBackImage->SetSprite(sprite);
}

std::string Card::ToString() const {
    return "[Card] id = " + std::to_string(Id) + " , color = " + std::to_string(Color) +
           ", rank = " + std::to_string(Rank) + " state = " + std::to_string(static_cast<int32_t>(state)) +
           " isUp = " + (isUp ? "True" : "False");
}

// ---- face ----

void Card::ApplyFace() {
    // Only the back is switched. The face parts stay active on either side.
    if (cardBackImage) cardBackImage->node().SetActive(!isUp);
}

void Card::Flip(bool up, bool anim) {
    // The side changes before any clip plays, so rules and saves see the new side at once and
    // never depend on the animation.
    isUp = up;
    ApplyFace();
    // Turning face down never animates, so it never leaves the card waiting for a clip's end.
    if (!anim || !up) return;
    state = State::Flip;
    // The clip's end can be reported by animCallback or by this completion. The state check keeps
    // a late completion from ending a state that began meanwhile, such as Moving.
    bool playing = cardAnimation && cardAnimation->Play(Clips::kCardShow, [this] {
        if (state == State::Flip) state = State::Idle;  // a clip without its end event
    });
    // With no animator or no clip nothing would report an end, and the card would stay in Flip.
    if (!playing) state = State::Idle;
}

void Card::FlipWithAnim() {
    auto& reg = ShareData::Get();
    if (!isUp) {
        Flip(true, true);
        // The card is already face up when the score is told. The reverse branch takes the score
        // back but adds no record.
        if (reg.gameScore) reg.gameScore->Move(this, stack);
        if (reg.recordList) reg.recordList->AddFlip(this);
    } else {
        Flip(false, false);
        if (reg.gameScore) reg.gameScore->Undo(this, stack);
    }
}

// ---- motion ----

void Card::SetParent(Eng::Node* parent, bool reset) {
    if (!parent) return;
    // Ends the flight before the new parent is set, so its callback still finds the card under the
    // parent it was flying to, and whatever parent that callback sets is replaced below.
    CutFlight();
    // CutFlight leaves the lift shadow on, so it is taken off here.
    SetLifted(false);
    node().SetParent(parent, true);
    if (reset) node().SetLocalPosition(Eng::Vec3{0, 0, 0});
}

void Card::SetPosition(const Eng::Vec3& p) {
    // In the air the card lands on the new slot; the flight itself goes on.
    if (landingParent_)
        landingSlot_ = p;
    else
        node().SetLocalPosition(p);
}

Eng::Vec3 Card::GetLocalPosition() const { return landingParent_ ? landingSlot_ : node().LocalPosition(); }

void Card::LeaveFlightLayer() {
    if (!landingParent_) return;
    Eng::Node* home = landingParent_;
    landingParent_ = nullptr;
    node().SetParent(home, true);
}

void Card::CutFlight() {
    // With nothing to cut the state is left alone, so a running flip or shake is not set to Idle.
    if (!flightCallback_ && !Eng::Tween::IsTweening(GetNode()) && !landingParent_) return;
    Eng::Tween::Kill(GetNode(), false);
    LeaveFlightLayer();
    // Makes the id held by the old landing stale.
    ++flightId_;
    state = State::Idle;
    // The callback is moved out and the member emptied before the call, because the callback may
    // start a new flight and store its own callback there.
    auto pending = std::move(flightCallback_);
    flightCallback_ = nullptr;
    if (pending) pending();
}

void Card::MoveToPosition(const Eng::Vec3& p, std::function<void()> callback, float duration) {
    // A flight still under way is replaced; its arrival work must not be lost.
    CutFlight();
    state = State::Moving;
    flightCallback_ = std::move(callback);
    unsigned id = ++flightId_;
    auto land = [this, id] {
        // A newer flight, a cut or a stop has raised the id; this landing must not touch the card.
        if (id != flightId_) return;
        if (landingParent_) {
            Eng::Node* home = landingParent_;
            landingParent_ = nullptr;
            node().SetParent(home, true);
            // Reads the slot now and not at take-off, as SetPosition may have moved it during the
            // flight.
            node().SetLocalPosition(landingSlot_);
        }
        SetLifted(false);
        state = State::Idle;
        auto cb = std::move(flightCallback_);
        flightCallback_ = nullptr;
        if (cb) cb();
    };
    // A zero or negative duration lands on the spot: the callback has run before this method
    // returns, and the card is never lifted.
    if (duration <= 0) {
        node().SetLocalPosition(p);
        land();
        return;
    }
    // The flight runs in the layer above the whole table, towards the slot's place on screen.
    Eng::Vec3 to = p;
    Eng::Node* layer = ShareData::Get().flightLayer;
    Eng::Node* home = node().Parent();
    // Without a usable layer the card flies inside its own parent. The last test prevents hanging
    // the card under its own descendant.
    if (layer && home && home != layer && !layer->IsChildOf(GetNode())) {
        const Eng::Vec2 world = home->LocalToWorld(Eng::Vec2{p.x, p.y});
        landingParent_ = home;
        landingSlot_ = p;
        node().SetParent(layer, true);
        // The slot goes from the home's space through world space into the layer's. With unscaled
        // nodes, a home at world (200, 100), a slot of (0, -30) and a layer at the origin, the
        // target is (200, 70).
        const Eng::Vec2 local = layer->WorldToLocal(world);
        to = Eng::Vec3{local.x, local.y, p.z};
    }
    SetLifted(true);
    Eng::Tween::MoveLocal(GetNode(), to, duration, Eng::Ease::OutCubic).OnComplete(land);
}

void Card::SaveOldPosition() {
    // For a card in the air this saves the parent and slot it is bound for. The flight layer and a
    // point in mid-air would be no place to return to.
    oldParent = landingParent_ ? landingParent_ : node().Parent();
    oldPosition = GetLocalPosition();
}

void Card::ReturnToOldPosition() {
    // Without reset the card keeps its place on screen, so the flight home starts where it was let
    // go.
    if (oldParent) SetParent(oldParent, false);
    if (stack) stack->BringToFront();
    MoveToPosition(Eng::Vec3{0, oldPosition.y, 0}, nullptr, 0.3f);
}

void Card::Shake() {
    // Set before Play, because the completion acts only while the state is Shake.
    state = State::Shake;
    bool playing = cardAnimation && cardAnimation->Play(Clips::kCardShake, [this] {
        if (state == State::Shake) StopShake();
    });
    if (!playing) StopShake();
}

void Card::StopShake() {
    // Idle comes before Stop, so a completion reported during Stop would fail its state check and
    // not call this method again.
    state = State::Idle;
    if (cardAnimation) {
        cardAnimation->Stop();
        // A clip stopped halfway leaves its node off centre; zero is its resting place.
        cardAnimation->node().SetLocalPosition(Eng::Vec3{0, 0, 0});
    }
}

// Unlike CutFlight, this drops the callback without running it. The card also does not jump to its
// landing slot: it stays where it was on screen, under the landing parent, so the caller has to
// place it.
void Card::StopMotion() {
    Eng::Tween::Kill(GetNode(), false);
    flightCallback_ = nullptr;
    ++flightId_;
    LeaveFlightLayer();
    SetLifted(false);
    if (cardAnimation) {
        cardAnimation->Stop();
        cardAnimation->node().SetLocalPosition(Eng::Vec3{0, 0, 0});
    }
    state = State::Idle;
}

void Card::SetShadowActive(bool on) {
    // While lifted, the stack's wish is only remembered; SetLifted(false) applies it.
    if (lifted_)
        restShadow_ = on;
    else if (shadow)
        shadow->SetActive(on);
}

void Card::SetLifted(bool lifted) {
    // A second lift must not get further, or the raised shadow would be saved as the resting one
    // and the offset would add up.
    if (lifted == lifted_) return;
    // Recorded even when the card has no shadow, so IsLifted stays correct.
    lifted_ = lifted;
    if (!shadow) return;
    if (lifted) {
        restShadow_ = shadow->ActiveSelf();
        shadowRest_ = shadow->LocalPosition();
        // Further from the card, as if it were held above the felt.
        shadow->SetLocalPosition(shadowRest_ + kLiftShadowOffset);
        shadow->SetLocalScale(kLiftShadowScale);
        shadow->SetActive(true);
    } else {
        shadow->SetLocalPosition(shadowRest_);
        shadow->SetLocalScale(1.0f);
        shadow->SetActive(restShadow_);
    }
}

void Card::RemoveFromCurrentStack() {
    if (stack) stack->RemoveCard(this);
    stack = nullptr;
}

// ---- queries ----

int32_t Card::GetStackId() const { return stack ? stack->GetId() : -1; }

int32_t Card::GetIndexOnStack() const { return stack ? stack->GetIndexOfCard(this) : -1; }

bool Card::IsTopCard() const { return stack && !stack->IsEmpty() && stack->GetTopCard() == this; }

bool Card::IsFirstCard() const { return stack && !stack->IsEmpty() && stack->GetCard(0) == this; }

bool Card::IsFirstUpCard() const { return stack && !stack->IsEmpty() && stack->GetFirstUpCard() == this; }

// A face-down card can't move, and a face-down top card accepts nothing. An empty destination is
// left to the game's own rule; without a game the answer is no.
bool Card::Test(const Stack* destination) const {
    if (!destination || !isUp) return false;
    const Card* top = destination->GetTopCard();
    if (top && !top->isUp) return false;
    CardGame* game = ShareData::Game();
    return game && game->CardTest(destination, this);
}

Eng::Vec3 Card::GetHintPosition() const {
    Eng::Vec3 s = stack ? stack->GetLocalPosition() : Eng::Vec3{0, 0, 0};
    // The card's offset in its stack is added to the stack's height: a stack at (120, 80) and a
    // card at y -40 give (120, 40).
    return Eng::Vec3{s.x, s.y + GetLocalPosition().y, 1};
}

Eng::Vec3 Card::GetMagicMovePosition() const {
    if (!stack) return Eng::Vec3{0, 0, 1};
    Eng::Vec3 s = stack->GetLocalPosition();
    float h = s.y + GetLocalPosition().y;
    if (stack->GetStackType() == Stack::Type::Tableau) h += static_cast<float>(height) / 2.0f;
    float halfWidth = static_cast<float>(width) / 2.0f;
    // The spot lies beside the stack on the side towards the middle, and z tells which side: -1
    // left, 1 right. With width 90, x = 200 gives 200 - 45 - 30 = 125 and -1, x = -200 gives -125
    // and 1. A stack at 0 uses the right side.
    if (s.x > 0) return Eng::Vec3{s.x - halfWidth - 30, h, -1};
    return Eng::Vec3{s.x + halfWidth + 30, h, 1};
}

Eng::Vec3 Card::GetScreenPosition() const {
    Eng::RectF r = node().ScreenRect();
    return Eng::Vec3{r.x + r.w / 2, r.y + r.h / 2, 0};
}

bool Card::IsHidden() const { return !node().ActiveSelf(); }

void Card::SetHidden(bool hidden) { node().SetActive(!hidden); }

int32_t Card::GetSaveState() const {
    // Hidden wins over the face, so the saved value of a hidden card does not tell which side was
    // up.
    if (IsHidden()) return INVISBLE;
    return isUp ? FACED_UP : FACED_DOWN;
}

void Card::Load(int32_t s) {
    switch (s) {
        case FACED_UP:
            SetHidden(false);
            Flip(true, false);
            break;
        case FACED_DOWN:
            SetHidden(false);
            Flip(false, false);
            break;
        case INVISBLE:
            // isUp keeps its earlier value here, and an unknown value below changes nothing at
            // all.
            SetHidden(true);
            break;
        default:
            break;
    }
}

}  // namespace Quen
