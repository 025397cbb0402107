#pragma once
// ShareData is the table's registry: the rule set, the 52 cards, the 15 stacks and the shared game
// objects, the layout constants, and the one move operation every change of the table goes
// through (MoveToStack).
//
// The state lives in the current Eng::Context (ShareData::Get()), so a fresh context starts with an
// empty registry and nothing leaks from one test into the next; ShareData::Reset() empties it in
// place. The table controller fills it once when it builds the table. Objects handed to Keep() are
// owned by the registry and destroyed with it, newest first; cards and stacks are components owned
// by their scene nodes and are only referred to. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "table/Card.h"

namespace Eng {
class Node;
}

namespace Quen {

class Stack;
class CardGame;
class MovingCards;
class GameLogic;
class RecordList;
class GameScore;
class Hint;
class HintAuto;
class AutoCompleteControl;

// Insets of the safe area, in reference units.
struct TableInsets {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

class ShareData {
public:
    static constexpr int32_t RESOURCE_SCREEN_WIDTH = 720;
    static constexpr int32_t RESOURCE_SCREEN_HEIGHT = 1280;
    static constexpr int32_t CARD_WIDTH = 90;
    static constexpr int32_t CARD_HEIGHT = 130;
    static constexpr int32_t TOP_P_HEIGHT = 30;
    static constexpr int32_t TOP_SCORE_HEIGHT = 60;
    static constexpr int32_t TOP_L_HEIGHT = 165;
    static constexpr int32_t LAYOUT_OFFSET = 15;
    // The room the bars take from the table, in reference units; the bars (UIMenu, UITop) lay
    // themselves out inside it. The menu bar runs along the bottom edge above the safe area's
    // inset: full width in portrait, a pill of the given width (with its margin) in landscape.
    // In landscape the score panel stands in the top corner on the stock's side.
    static constexpr int32_t MENU_BAR_P_HEIGHT = 132;
    static constexpr int32_t MENU_BAR_L_HEIGHT = 134;
    static constexpr int32_t MENU_BAR_L_WIDTH = 740;
    static constexpr int32_t SCORE_PANEL_L_HEIGHT = 210;
    static constexpr int32_t DIFFICULTY_1 = 1;
    static constexpr int32_t DIFFICULTY_3 = 3;

    // Move options of MoveToStack (0 is the normal, recorded and announced move).
    static constexpr int32_t OPTION_NORMAL = 0;
    static constexpr int32_t OPTION_UNDO = 1;
    static constexpr int32_t OPTION_NO_RECORD = 2;
    static constexpr int32_t OPTION_REVERSED_RECORD = 3;
    static constexpr int32_t OPTION_MAGIC = 4;

    struct Registry {
        Registry();
        ~Registry();
        Registry(const Registry&) = delete;
        Registry& operator=(const Registry&) = delete;

        int32_t referenceScreenWidth = 0;  // 0 = not computed yet
        int32_t referenceScreenHeight = 0;
        int32_t gameTableWidth = 0;  // portrait terms
        int32_t gameTableHeight = 0;
        bool HasNotch = false;
        float cardScale = 1.0f;        // Card::Scale()
        float defaultSpacing = 46.0f;  // Stack::DefaultSpacing()

        CardGame* currentGame = nullptr;
        std::vector<Card*> cards;    // by card id
        std::vector<Stack*> stacks;  // by stack id
        // Drawn above every stack: cards in the air fly in it (Card::MoveToPosition).
        Eng::Node* flightLayer = nullptr;
        MovingCards* movingCards = nullptr;
        GameLogic* gameLogic = nullptr;
        RecordList* recordList = nullptr;
        GameScore* gameScore = nullptr;
        Hint* hint = nullptr;
        HintAuto* hintAuto = nullptr;
        AutoCompleteControl* autoComplete = nullptr;

        std::vector<std::shared_ptr<void>> owned;  // see Keep()
    };

    // The registry of the current context (created on first use).
    static Registry& Get();
    // Drops the registry of the current context (and what it owns) and starts an empty one.
    static void Reset();

    // Hands `obj` to the registry, which keeps it alive until it is reset; returns the raw pointer
    // to publish: ShareData::Get().gameScore = ShareData::Keep(std::make_shared<GameScore>());
    template <class T>
    static T* Keep(std::shared_ptr<T> obj) {
        T* raw = obj.get();
        Get().owned.push_back(std::move(obj));
        return raw;
    }

    // Shorthands; none when the id is outside the arrays.
    static CardGame* Game() { return Get().currentGame; }
    static Card* GetCard(int32_t id);
    static Stack* GetStack(int32_t id);
    static std::vector<Card*>& Cards() { return Get().cards; }
    static std::vector<Stack*>& Stacks() { return Get().stacks; }

    // Screen size in pixels in portrait terms (the long side is the height).
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
    static int32_t GetReferenceScreenWidth();
    static int32_t GetReferenceScreenHeight();
    // orientation: 0 portrait, 1 landscape (MyOrientation); other values change nothing.
    static void SetGameTableSize(int32_t orientation, const TableInsets& offset);
    static int32_t GetGameTableWidth(bool isLandscape);
    static int32_t GetGameTableHeight(bool isLandscape);

    // The screen's safe-area insets in reference units, sides as the player sees them now.
    static TableInsets SafeInsets();
    // In table coordinates: the lowest y a card may reach above the menu bar, and above the
    // screen's safe bottom edge.
    static float MenuBarTopY(bool isLandscape);
    static float SafeBottomY(bool isLandscape);

    static void UpdateStackSpacing();
    static std::vector<Card::Data> GetCardDataList();

    static int32_t GetSettingDifficulty();
    static bool IsLeftHand();
    static bool IsAutoHint();

    // The shared move operation: scores, records, moves (with a cubic ease-out flight of
    // `duration` seconds when `anim`), lays the table out and announces, as the option says.
    static void MoveToStack(Card* card, Stack* destination, bool anim, float duration);
    static void MoveToStack(Card* card, Stack* destination, int32_t option, bool anim, float duration);
    static void MoveToStack(const std::vector<Card*>& cards, Stack* destination, bool anim, float duration);
    static void MoveToStack(const std::vector<Card*>& cards, Stack* destination, int32_t option, bool anim,
                            float duration);
    static void MoveToStack(const std::vector<Card*>& cards, const std::vector<Stack*>& destinations,
                            int32_t option, bool anim, float duration);
};

}  // namespace Quen
