/*
 * Replays a solver plan on a model of the game's table and turns it into the game's move texts. A
 * plan step names only a card and a destination, so play finds the card, inserts the stock touches
 * needed to bring it up, checks the move against the rules, emits it and then updates the table.
 * writeNotation and notationLength are two fronts to this one replay, with and without the texts,
 * so both apply the same rules and count alike.
 */
#include "tools/deals/Notation.h"

#include <array>

namespace Deals {

namespace {

// down[p] counts the face-down cards at the bottom of pile p, which makes it the index of the
// first face-up card. The top card of a non-empty pile is face up between steps.
struct Table {
    std::array<std::vector<int>, 7> piles;
    std::array<int, 7> down{};
    std::array<std::vector<int>, 4> foundations;  // stacks 7..10
    std::vector<int> waste;                       // oldest first; back() is the playable top
    std::vector<int> stock;                       // back() is drawn first
};

// The index is the card's place in its stack counted from the bottom: index 4 of pile 2 to stack 9
// gives "T:2-4-9".
std::string move(int from, int index, int to) {
    return "T:" + std::to_string(from) + "-" + std::to_string(index) + "-" + std::to_string(to);
}

}  // namespace

namespace {

// Plays the plan on the game's table. Writes the notation into `moves` when given; returns the
// number of moves, or -1 when a step is not legal.
int play(const DealIds& deal, int draw, const std::vector<PlanStep>& plan, std::vector<std::string>* moves,
         std::string* error, NotationStats* stats) {
    // Declared outside the loop so that fail can name the current step; after the loop it equals
    // plan.size() and the message says "end".
    size_t step = 0;
    auto fail = [&](const char* why) {
        if (error)
            *error = std::string(why) + " (step " + std::to_string(step + 1) + ", " +
                     (step < plan.size() ? cardName(plan[step].card) : std::string("end")) + ")";
        return -1;
    };
    int count = 0;
    // Counts even when no texts are wanted, which is how notationLength gets its result.
    auto emit = [&](int from, int index, int to) {
        ++count;
        if (!moves) return;
        if (from == STOCK)
            moves->push_back("M:14");
        else
            moves->push_back(move(from, index, to));
    };
    NotationStats st;
    Table t;
    Layout lay = layoutOf(deal);
    for (int p = 0; p < 7; ++p) {
        t.piles[p] = lay.piles[p];
        t.down[p] = int(lay.piles[p].size()) - 1;
    }
    t.stock = lay.stock;
    if (moves) moves->clear();

    for (step = 0; step < plan.size(); ++step) {
        const int card = plan[step].card;
        const int dest = plan[step].dest;

        // Find the card.
        int fromStack = -1, fromIndex = -1;
        // Face-up tableau cards are tried first, then the foundation tops, and the stock and waste
        // last, since only those may need touches before the move.
        for (int p = 0; p < 7 && fromStack < 0; ++p)
            for (int i = t.down[p]; i < int(t.piles[p].size()); ++i)
                if (t.piles[p][i] == card) {
                    fromStack = p;
                    fromIndex = i;
                    break;
                }
        for (int f = 0; f < 4 && fromStack < 0; ++f)
            if (!t.foundations[f].empty() && t.foundations[f].back() == card) {
                fromStack = FIRST_FOUNDATION + f;
                fromIndex = int(t.foundations[f].size()) - 1;
            }
        bool inTalon = false;
        if (fromStack < 0) {
            for (int c : t.waste) inTalon |= c == card;
            for (int c : t.stock) inTalon |= c == card;
            if (!inTalon) return fail("card not movable");
            // Touch the stock until the card is the waste top; a full cycle and one more suffice.
            int guard = 2 * (int(t.waste.size() + t.stock.size()) + 2);
            while (t.waste.empty() || t.waste.back() != card) {
                // With draw 3 a card can be passed over on each round; without the guard the loop
                // would then never end.
                if (guard-- <= 0) return fail("card never comes up from the stock");
                emit(STOCK, 0, 0);
                st.stockTouches++;
                if (t.stock.empty()) {
                    // Pushing the waste from its top down leaves the oldest card at stock.back(),
                    // so each pass draws in the same order as the one before.
                    for (auto it = t.waste.rbegin(); it != t.waste.rend(); ++it) t.stock.push_back(*it);
                    t.waste.clear();
                    st.turnovers++;
                } else {
                    // The last draw of a pass may turn fewer than draw cards.
                    for (int k = 0; k < draw && !t.stock.empty(); ++k) {
                        t.waste.push_back(t.stock.back());
                        t.stock.pop_back();
                    }
                }
            }
            fromStack = WASTE_TOP;
            // The waste shows one playable card, so its index is written as 0 whatever the waste
            // holds.
            fromIndex = 0;
        }

        // Destination.
        int toStack;
        if (dest == FOUNDATION_DEST) {
            if (fromStack >= 7 && fromStack <= 10) return fail("foundation to foundation");
            int f = -1;
            for (int i = 0; i < 4 && f < 0; ++i)
                if (!t.foundations[i].empty() && suitOf(t.foundations[i].back()) == suitOf(card)) f = i;
            // An ace takes the first empty foundation, so a suit's stack number depends on the
            // order in which the aces arrive: the first one goes to stack 7.
            if (f < 0 && rankOf(card) == 1)
                for (int i = 0; i < 4 && f < 0; ++i)
                    if (t.foundations[i].empty()) f = i;
            if (f < 0 || rankOf(card) != (t.foundations[f].empty() ? 0 : rankOf(t.foundations[f].back())) + 1)
                return fail("foundation refuses the card");
            // Only the top card of a pile may go up; a card with others on it would leave them
            // behind.
            if (fromStack < 7 && fromIndex != int(t.piles[fromStack].size()) - 1)
                return fail("a run cannot go to a foundation");
            toStack = FIRST_FOUNDATION + f;
        } else {
            if (dest > 6 || dest == fromStack) return fail("bad destination");
            const auto& target = t.piles[dest];
            bool ok = target.empty() ? rankOf(card) == 13
                                     : (rankOf(target.back()) == rankOf(card) + 1 && isRed(target.back()) != isRed(card));
            if (!ok) return fail("tableau pile refuses the card");
            toStack = dest;
        }
        // Emitted before the table changes, because fromIndex refers to the pile as it stands now.
        emit(fromStack, fromIndex, toStack);

        // Carry it out.
        std::vector<int> run;
        if (fromStack < 7) {
            auto& src = t.piles[fromStack];
            run.assign(src.begin() + fromIndex, src.end());
            src.resize(size_t(fromIndex));
            // If only face-down cards remain, the last one turns up: with 3 left and down at 3,
            // down becomes 2 and the card at index 2 is playable.
            if (!src.empty() && t.down[fromStack] == int(src.size())) t.down[fromStack]--;
        } else if (fromStack <= 10) {
            run.push_back(card);
            t.foundations[fromStack - FIRST_FOUNDATION].pop_back();
        } else {
            run.push_back(card);
            t.waste.pop_back();
        }
        if (toStack < 7)
            t.piles[toStack].insert(t.piles[toStack].end(), run.begin(), run.end());
        else
            t.foundations[toStack - FIRST_FOUNDATION].push_back(card);
    }
    // Legal steps are not enough; a plan that stops early, or an empty one, is refused as well.
    for (const auto& f : t.foundations)
        if (f.size() != 13) return fail("plan does not end with all cards on the foundations");
    // Written only on success, so after a failure stats keeps its former contents.
    if (stats) *stats = st;
    return count;
}

}  // namespace

// On failure moves holds the texts up to the step that was refused, so callers must check the
// result before using them.
bool writeNotation(const DealIds& deal, int draw, const std::vector<PlanStep>& plan, std::vector<std::string>& moves,
                   std::string* error, NotationStats* stats) {
    return play(deal, draw, plan, &moves, error, stats) >= 0;
}

// Counts stock touches as moves and returns -1 for a plan that writeNotation would refuse.
int notationLength(const DealIds& deal, int draw, const std::vector<PlanStep>& plan) {
    return play(deal, draw, plan, nullptr, nullptr, nullptr);
}

}  // namespace Deals
