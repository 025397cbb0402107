#pragma once
// A replayer of the game's move notation that follows the game's own table step by step, written
// apart from the solver so it can judge the solver's solutions: 15 stacks, the three-pile waste fan
// with its closing after every move, drawing 1 or 3 card by card as the game does, turning the
// waste over, the placement and pick-up rules, and the flip of a tableau card left on top.

#include "klondike/Solver.h"
#include "tools/deals/Deal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace ReplayCheck {

struct Slot {
    int card;
    bool up;
};

class Table {
public:
    explicit Table(const Deals::DealIds& ids, int draw) : draw_(draw) {
        // The deck is laid on the stock in list order (first entry at the bottom), then dealt from
        // the top: row r gives one card to each pile r..6.
        for (int id : ids) stacks_[14].push_back({id, false});
        for (int row = 0; row < 7; ++row)
            for (int p = row; p < 7; ++p) {
                stacks_[p].push_back(stacks_[14].back());
                stacks_[14].pop_back();
            }
        for (int p = 0; p < 7; ++p) stacks_[p].back().up = true;
    }

    const std::vector<Slot>& stack(int id) const { return stacks_[id]; }

    bool won() const {
        for (int f = 7; f <= 10; ++f)
            if (stacks_[f].size() != 13) return false;
        return true;
    }

    // Plays one move; returns false with a reason when the game would not allow it.
    bool play(const std::string& text, std::string& why) {
        if (text == "M:14") {
            if (!touchStock()) {
                why = "touching the stock changes nothing";
                return false;
            }
            afterMove();
            return true;
        }
        int from = -1, index = -1, to = -1;
        char tail = 0;
        if (std::sscanf(text.c_str(), "T:%d-%d-%d%c", &from, &index, &to, &tail) != 3) {
            why = "not a move: " + text;
            return false;
        }
        if (from < 0 || from > 13 || to < 0 || to > 14 || from == to) {
            why = "bad stack in " + text;
            return false;
        }
        auto& src = stacks_[from];
        if (index < 0 || index >= int(src.size())) {
            why = "no card at that index: " + text;
            return false;
        }
        if (!src[index].up) {
            why = "card lies face down: " + text;
            return false;
        }
        // Only the top card of a foundation or a waste pile can be taken.
        if (from >= 7 && index != int(src.size()) - 1) {
            why = "card is covered: " + text;
            return false;
        }
        // The fan shows only its highest non-empty pile's top as playable.
        if ((from == 12 || from == 13) && !stacks_[11].empty()) {
            why = "waste card under W11: " + text;
            return false;
        }
        if (from == 13 && !stacks_[12].empty()) {
            why = "waste card under W12: " + text;
            return false;
        }
        const int card = src[index].card;
        const int runLength = int(src.size()) - index;
        if (!accepts(to, card, runLength)) {
            why = "stack refuses the card: " + text;
            return false;
        }
        std::vector<Slot> run(src.begin() + index, src.end());
        src.resize(size_t(index));
        for (auto& s : run) stacks_[to].push_back(s);
        if (from <= 6 && !src.empty() && !src.back().up) src.back().up = true;
        if (!won()) afterMove();
        return true;
    }

private:
    bool accepts(int to, int card, int runLength) const {
        const auto& dst = stacks_[to];
        if (to <= 6) {
            if (dst.empty()) return Deals::rankOf(card) == 13;
            const Slot& top = dst.back();
            return top.up && Deals::rankOf(top.card) == Deals::rankOf(card) + 1 && Deals::isRed(top.card) != Deals::isRed(card);
        }
        if (to <= 10) {
            if (runLength != 1) return false;
            if (dst.empty()) return Deals::rankOf(card) == 1;
            const Slot& top = dst.back();
            return Deals::suitOf(top.card) == Deals::suitOf(card) && Deals::rankOf(card) == Deals::rankOf(top.card) + 1;
        }
        return false;
    }

    void moveTop(int from, int to, bool up) {
        Slot s = stacks_[from].back();
        stacks_[from].pop_back();
        s.up = up;
        stacks_[to].push_back(s);
    }

    bool touchStock() {
        auto& S = stacks_[14];
        auto &w11 = stacks_[11], &w12 = stacks_[12], &w13 = stacks_[13];
        if (S.empty()) {
            if (w11.empty() && w12.empty() && w13.empty()) return false;
            std::vector<Slot> collected;
            for (auto* w : {&w11, &w12, &w13})
                for (auto it = w->rbegin(); it != w->rend(); ++it) collected.push_back({it->card, false});
            w11.clear();
            w12.clear();
            w13.clear();
            for (auto& s : collected) S.push_back(s);
            return true;
        }
        if (draw_ == 3) {
            int n = std::min<int>(3, int(S.size()));
            while (!w12.empty()) moveTop(12, 13, true);
            while (!w11.empty()) moveTop(11, n < 2 ? 12 : 13, true);
            while (n > 0) {
                moveTop(14, n > 2 ? 13 : (n == 2 ? 12 : 11), true);
                --n;
            }
        } else {
            while (!w12.empty()) moveTop(12, 13, true);
            while (!w11.empty()) moveTop(11, 12, true);
            moveTop(14, 11, true);
        }
        return true;
    }

    // Closing the waste fan, run after every move while the game is not won.
    void afterMove() {
        auto &w11 = stacks_[11], &w12 = stacks_[12], &w13 = stacks_[13];
        if (!w11.empty() && !w12.empty()) return;
        if (!w12.empty()) moveTop(12, 11, true);
        if (!w13.empty()) moveTop(13, 12, true);
    }

    int draw_;
    std::array<std::vector<Slot>, 15> stacks_;
};

struct Outcome {
    bool won = false;
    std::string error;  // the first refused move, if any
};

inline Outcome replay(const Deals::DealIds& ids, int draw, const std::vector<std::string>& moves) {
    Table t(ids, draw);
    Outcome o;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (t.won()) {
            o.error = "moves after the win at " + std::to_string(i + 1);
            return o;
        }
        std::string why;
        if (!t.play(moves[i], why)) {
            o.error = "move " + std::to_string(i + 1) + ": " + why;
            return o;
        }
    }
    o.won = t.won();
    if (!o.won) o.error = "not won after the last move";
    return o;
}

// The replayed table as the game hands it to the search (the same reading as the game's snapshot:
// the waste oldest first, then the stock from its top).
inline Klon::Position PositionOf(const Table& t, int draw) {
    Klon::Position pos;
    pos.draw = draw;
    for (int p = 0; p < 7; ++p) {
        Klon::Pile& pl = pos.pile[p];
        const auto& cards = t.stack(p);
        pl.n = uint8_t(cards.size());
        pl.down = pl.n;
        for (size_t i = 0; i < cards.size(); ++i) {
            pl.c[i] = uint8_t(cards[i].card);
            if (!cards[i].up) pos.downMask |= Klon::bit(cards[i].card);
            else if (pl.down == pl.n) pl.down = uint8_t(i);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const auto& f = t.stack(7 + k);
        if (f.empty()) continue;
        const int suit = Klon::suitOf(f[0].card);
        pos.slot[k] = int8_t(suit);
        pos.found[suit] = uint8_t(f.size());
    }
    for (int w : {13, 12, 11})
        for (const auto& s : t.stack(w)) {
            pos.talon[pos.n++] = uint8_t(s.card);
            pos.talonMask |= Klon::bit(s.card);
        }
    pos.p = pos.n;
    const auto& stock = t.stack(14);
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) {
        pos.talon[pos.n++] = uint8_t(it->card);
        pos.talonMask |= Klon::bit(it->card);
    }
    pos.rehash();
    return pos;
}

}  // namespace ReplayCheck
