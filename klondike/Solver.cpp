#include "klondike/Solver.h"

#include <algorithm>
#include <chrono>

// The search and its reductions; the moves and their undo are Position's (klondike/Position.h),
// whose talon moves fold in the stock touches.
//
// Reductions (all keep every solution, so an exhausted search is a proof):
// - Seen positions are keyed by a 64-bit hash that ignores the order of the tableau piles (the piles
//   are interchangeable) and keys the talon by its set of reachable waste tops rather than by p.
// - Safe autoplay to the foundations, see safeToFoundation().
// - Moves whose only use lies in a later move are generated only when that later use is possible at
//   all, see the admission tests in generate(). In a shortest solution such a move can be postponed
//   until just before its use without changing the length; applying that to the first move of the
//   solution that is not of this kind shows that some shortest solution starts with a move that
//   passes the tests.

namespace Klon {

namespace {

using Clock = std::chrono::steady_clock;

// Open-addressing set of 64-bit position keys.
class SeenSet {
public:
    explicit SeenSet(size_t maxBytes) {
        maxSlots_ = 1 << 16;
        while (maxSlots_ * 2 * sizeof(uint64_t) <= maxBytes) maxSlots_ *= 2;
        slots_.assign(size_t(1) << 16, 0);
        mask_ = slots_.size() - 1;
    }
    // Returns true when the key was not there yet. Sets full() when no room is left.
    bool insert(uint64_t key) {
        if (key == 0) key = 1;
        if ((count_ + 1) * 4 > slots_.size() * 3) {
            if (slots_.size() >= maxSlots_) {
                full_ = true;
                return false;
            }
            grow();
        }
        size_t i = key & mask_;
        while (slots_[i]) {
            if (slots_[i] == key) return false;
            i = (i + 1) & mask_;
        }
        slots_[i] = key;
        ++count_;
        return true;
    }
    bool full() const { return full_; }

private:
    void grow() {
        std::vector<uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (uint64_t k : old) {
            if (!k) continue;
            size_t i = k & mask_;
            while (slots_[i]) i = (i + 1) & mask_;
            slots_[i] = k;
        }
    }
    std::vector<uint64_t> slots_;
    size_t mask_ = 0, count_ = 0, maxSlots_ = 0;
    bool full_ = false;
};

class Searcher {
public:
    Searcher(const Position& start, const Budget& budget)
        : draw_(start.draw), budget_(budget), seen_(budget.maxTableBytes), pos_(start) {
        // A face-down card on top of a pile is the player's to turn up at any time.
        for (Pile& pl : pos_.pile)
            if (pl.n > 0 && pl.down == pl.n) {
                pl.down = uint8_t(pl.n - 1);
                pos_.downMask &= ~bit(pl.c[pl.n - 1]);
            }
        pos_.rehash();
    }

    SearchResult run() {
        start_ = Clock::now();
        SearchResult r;
        if (sealedLayout()) {
            r.verdict = Verdict::Unsolvable;
            r.stats.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
            return r;
        }
        autoplay();
        // Quick passes with a narrower move set first: they win most deals that have a win in a
        // small part of the time. A pass that goes astray in a large subtree is cut off after a
        // node count that doubles each time and restarted with shuffled ties, so one bad early
        // choice does not eat the time. Only the full search that follows can prove a deal
        // unsolvable.
        restricted_ = true;
        const double quickShare = 0.5;
        const uint64_t quickNodes = budget_.maxNodes ? budget_.maxNodes / 3 : 0;
        bool won = false;
        for (int attempt = 0; !won; ++attempt) {
            if (quickNodes && stats_.nodes >= quickNodes) break;
            uint64_t limit = uint64_t(20000) << std::min(attempt, 20);
            if (quickNodes) limit = std::min(limit, quickNodes - stats_.nodes);
            jitter_ = attempt == 0 ? 0 : 40;
            rng_ = 0x9E3779B97F4A7C15ull * uint64_t(attempt + 1);
            nodeLimit_ = stats_.nodes + limit;
            deadline_ = budget_.seconds * quickShare;
            stopped_ = false;
            seen_ = SeenSet(budget_.maxTableBytes);
            won = dfs(0);
            if (stats_.cancelled) break;
            if (!won && !stopped_) break;  // the narrow move set has no win at all
            if (std::chrono::duration<double>(Clock::now() - start_).count() >= deadline_) break;
        }
        if (!won && !stats_.cancelled) {
            restricted_ = false;
            jitter_ = 0;
            stopped_ = false;
            deadline_ = budget_.seconds;
            nodeLimit_ = budget_.maxNodes;
            seen_ = SeenSet(budget_.maxTableBytes);
            won = dfs(0);
        }
        r.stats = stats_;
        r.stats.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        r.stats.tableFull = seen_.full();
        if (won) {
            r.verdict = Verdict::Solved;
            r.plan = path_;
        } else if (stopped_ || stats_.cancelled) {
            r.verdict = Verdict::Undecided;
        } else {
            r.verdict = Verdict::Unsolvable;
        }
        return r;
    }

private:
    // --- position queries ------------------------------------------------------------------

    bool won() const { return pos_.won(); }
    uint32_t reachable() const { return pos_.reachable(); }
    int touchesTo(int q) const { return pos_.touchesTo(q); }
    uint64_t key() const { return pos_.key(); }

    // A card may go to its foundation at once without losing any solution when no card that could
    // ever need it as a base on the tableau is still off the foundations. Aces and twos always
    // qualify (an ace is better played to its foundation than onto a two). For rank r >= 3 the
    // opposite colour must be at r-1 on both suits and the other suit of its colour at r-2: then
    // every card that could sit on it, and every card that could sit on those, is on a foundation,
    // and a solution never needs to take such a card back. From the talon only in draw 1: there every
    // talon card stays reachable, while in draw 3 taking a card out shifts the stock's groups.
    bool safeToFoundation(int c) const {
        int s = suitOf(c), r = rankOf(c);
        if (pos_.found[s] != r - 1) return false;
        if (r <= 2) return true;
        return pos_.found[s ^ 1] >= r - 1 && pos_.found[s ^ 3] >= r - 1 && pos_.found[s ^ 2] >= r - 2;
    }

    bool canFound(int c) const { return pos_.canFound(c); }

    // The deal is lost from the start when some set of non-king tableau cards can never move: each
    // of them has a lower card of its suit lying under one of the set (so it cannot reach its
    // foundation first) and both of its possible bases lie under cards of the set. In the deal only
    // the top cards are face up, so no card of the set can be carried along by a run either; the
    // test is made only on tables of that shape.
    bool sealedLayout() const {
        for (const Pile& pl : pos_.pile)
            if (pl.n > 0 && pl.down != pl.n - 1) return false;
        int pileOf[52], posOf[52];
        bool inSet[52];
        for (int c = 0; c < 52; ++c) {
            pileOf[c] = -1;
            inSet[c] = false;
        }
        for (int p = 0; p < 7; ++p)
            for (int i = 0; i < pos_.pile[p].n; ++i) {
                int c = pos_.pile[p].c[i];
                pileOf[c] = p;
                posOf[c] = i;
                inSet[c] = rankOf(c) != 13 && i <= pos_.pile[p].down;
            }
        auto covered = [&](int c) {
            if (pileOf[c] < 0) return false;
            const Pile& pl = pos_.pile[pileOf[c]];
            for (int i = posOf[c] + 1; i < pl.n; ++i)
                if (inSet[pl.c[i]]) return true;
            return false;
        };
        bool changed = true;
        while (changed) {
            changed = false;
            for (int x = 0; x < 52; ++x) {
                if (!inSet[x]) continue;
                int s = suitOf(x), r = rankOf(x);
                bool noFoundation = false;
                for (int k = 1; k < r && !noFoundation; ++k) noFoundation = covered(cardOf(s, k));
                bool noBase = covered(cardOf(s ^ 1, r + 1)) && covered(cardOf(s ^ 3, r + 1));
                if (!(noFoundation && noBase)) {
                    inSet[x] = false;
                    changed = true;
                }
            }
        }
        for (int c = 0; c < 52; ++c)
            if (inSet[c]) return true;
        return false;
    }

    // Foundation cards that a solution never needs to take back: the largest set of the form
    // "ranks 1..keep[s] of each suit s" in which every card that could be put on one of its cards
    // (one rank lower, other colour) also belongs to it. Any solution can drop every move of such a
    // card off the foundation and stay legal, because nothing outside the set ever rests on one.
    void computeKeep() {
        for (int s = 0; s < 4; ++s) keep_[s] = pos_.found[s];
        bool changed = true;
        while (changed) {
            changed = false;
            for (int s = 0; s < 4; ++s) {
                int cap = std::min(keep_[s ^ 1], keep_[s ^ 3]) + 1;
                if (keep_[s] > cap) {
                    keep_[s] = uint8_t(cap);
                    changed = true;
                }
            }
        }
        reachCards_ = 0;
        const uint32_t reach = reachable();
        for (int i = 0; i < pos_.n; ++i)
            if (reach & (1u << i)) reachCards_ |= bit(pos_.talon[i]);
    }

    bool onFoundation(int c) const { return pos_.onFoundation(c); }
    bool mayComeDown(int c) const { return onFoundation(c) && rankOf(c) > keep_[suitOf(c)]; }
    bool inTalon(int c) const { return pos_.inTalon(c); }
    bool faceUpInPile(int c) const { return pos_.faceUpInPile(c); }
    // The card could be moved now or after moves that merely prepare a later move: face up on the
    // tableau, on a foundation above the kept part, or a waste top some touches reach.
    bool available(int c) const {
        return faceUpInPile(c) || mayComeDown(c) || (inTalon(c) && (draw_ == 1 || (reachCards_ & bit(c))));
    }

    // Some king could move into an empty pile and does not already lie at the bottom of one.
    bool kingWaiting() const {
        for (int s = 0; s < 4; ++s) {
            int king = cardOf(s, 13);
            if (!available(king)) continue;
            bool atBottom = false;
            for (int p = 0; p < 7; ++p)
                if (pos_.pile[p].n > 0 && pos_.pile[p].c[0] == king) atBottom = true;
            if (!atBottom) return true;
        }
        return false;
    }

    // Draw 1: a talon card put on the tableau only matters for what later comes to lie on it, since
    // every talon card stays reachable. Something must: a face-up tableau card, a foundation card,
    // or a talon card that in turn carries one.
    bool carriesSomething(int c) const {
        int r = rankOf(c);
        if (r == 1) return false;
        int s = suitOf(c);
        for (int g : {cardOf(s ^ 1, r - 1), cardOf(s ^ 3, r - 1)}) {
            if (faceUpInPile(g) || mayComeDown(g)) return true;
            if (inTalon(g) && carriesSomething(g)) return true;
        }
        return false;
    }

    // A card taken back from a foundation serves either a card of the rank below in the other colour
    // that then goes on it, or the foundation card under it, which can then come down too.
    bool worthTakingBack(int f) const {
        if (!mayComeDown(f)) return false;
        int r = rankOf(f), s = suitOf(f);
        if (r == 1) return false;
        if (available(cardOf(s ^ 1, r - 1)) || available(cardOf(s ^ 3, r - 1))) return true;
        int under = cardOf(s, r - 1);
        if (r - 1 < 2 || !mayComeDown(under)) return false;
        for (int h : {cardOf(s ^ 1, r), cardOf(s ^ 3, r)})
            if (faceUpInPile(h) || mayComeDown(h) || (draw_ == 1 && inTalon(h))) return true;
        return false;
    }

    // --- moves -----------------------------------------------------------------------------

    [[gnu::always_inline]] Undo apply(const Move& m) {
        Undo u = pos_.apply(m);
        path_.push_back({u.card, m.kind == T2F || m.kind == W2F ? uint8_t(FOUNDATION_DEST) : m.to});
        return u;
    }

    [[gnu::always_inline]] void undo(const Undo& u) {
        path_.pop_back();
        pos_.undo(u);
    }

    // Plays every safe card to its foundation; returns how many undo records it pushed.
    int autoplay() {
        int done = 0;
        bool again = true;
        while (again) {
            again = false;
            for (int p = 0; p < 7; ++p) {
                Pile& pl = pos_.pile[p];
                if (pl.n > 0 && safeToFoundation(pl.c[pl.n - 1])) {
                    undos_.push_back(apply(Move{T2F, uint8_t(p), 0, 0, 0}));
                    ++done;
                    again = true;
                }
            }
            if (draw_ == 1) {
                for (int i = 0; i < pos_.n; ++i) {
                    if (safeToFoundation(pos_.talon[i])) {
                        undos_.push_back(apply(Move{W2F, uint8_t(i), 0, 0, 0}));
                        ++done;
                        again = true;
                        break;
                    }
                }
            }
        }
        return done;
    }

    void add(Move m) {
        if (jitter_) {
            rng_ ^= rng_ << 13;
            rng_ ^= rng_ >> 7;
            rng_ ^= rng_ << 17;
            m.score = int16_t(m.score + int(rng_ % uint64_t(jitter_)));
        }
        moves_.push_back(m);
    }

    // Appends the moves of this position to moves_, best first.
    void generate() {
        const size_t base = moves_.size();
        int firstEmpty = -1;
        for (int p = 0; p < 7; ++p)
            if (pos_.pile[p].n == 0) {
                firstEmpty = p;
                break;
            }
        computeKeep();
        const bool kingsWait = kingWaiting();

        for (int a = 0; a < 7; ++a) {
            const Pile& pa = pos_.pile[a];
            if (pa.n == 0) continue;
            int top = pa.c[pa.n - 1];
            if (canFound(top)) {
                bool reveals = pa.n - 1 == pa.down && pa.down > 0;
                add(Move{T2F, uint8_t(a), uint8_t(pa.n - 1), 0, int16_t(reveals ? 300 + pa.down : 150)});
            }
            for (int idx = pa.down; idx < pa.n; ++idx) {
                int x = pa.c[idx];
                bool full = idx == pa.down;
                int16_t score;
                if (full && idx > 0) {
                    score = int16_t(200 + 10 * pa.down);
                } else if (full) {
                    // Empties the pile: only of use when a king can come into it.
                    if (rankOf(x) == 13) continue;  // moving a bottom king changes nothing
                    if (!kingsWait) continue;
                    score = 60;
                } else {
                    // Uncovers the face-up card y: of use only when y can go to its foundation or
                    // the other card of x's rank and colour could come onto y.
                    int y = pa.c[idx - 1];
                    if (!canFound(y) && (restricted_ || !available(twinOf(x)))) continue;
                    score = canFound(y) ? 120 : 20;
                }
                if (rankOf(x) == 13) {
                    if (firstEmpty >= 0) add(Move{T2T, uint8_t(a), uint8_t(idx), uint8_t(firstEmpty), score});
                    continue;
                }
                for (int b = 0; b < 7; ++b) {
                    if (b == a || pos_.pile[b].n == 0) continue;
                    if (hosts(pos_.pile[b].c[pos_.pile[b].n - 1], x)) add(Move{T2T, uint8_t(a), uint8_t(idx), uint8_t(b), score});
                }
            }
        }

        const uint32_t reach = reachable();
        for (int i = 0; i < pos_.n; ++i) {
            if (!(reach & (1u << i))) continue;
            int c = pos_.talon[i];
            int cost = touchesTo(i + 1);
            if (canFound(c)) add(Move{W2F, uint8_t(i), 0, 0, int16_t(170 - cost)});
            // In draw 1 every talon card stays reachable, so putting one on the tableau only helps a
            // card that will later lie on it.
            if (draw_ == 1 && !carriesSomething(c)) continue;
            if (rankOf(c) == 13) {
                if (firstEmpty >= 0) add(Move{W2T, uint8_t(i), 0, uint8_t(firstEmpty), int16_t(110 - cost)});
                continue;
            }
            for (int b = 0; b < 7; ++b)
                if (pos_.pile[b].n > 0 && hosts(pos_.pile[b].c[pos_.pile[b].n - 1], c))
                    add(Move{W2T, uint8_t(i), 0, uint8_t(b), int16_t(100 - cost)});
        }

        for (int s = 0; s < 4; ++s) {
            int r = pos_.found[s];
            if (r < 2) continue;
            int f = cardOf(s, r);
            if (restricted_ || !worthTakingBack(f)) continue;
            if (r == 13) {
                if (firstEmpty >= 0) add(Move{F2T, uint8_t(s), 0, uint8_t(firstEmpty), 5});
                continue;
            }
            for (int b = 0; b < 7; ++b)
                if (pos_.pile[b].n > 0 && hosts(pos_.pile[b].c[pos_.pile[b].n - 1], f)) add(Move{F2T, uint8_t(s), 0, uint8_t(b), 5});
        }
        // Insertion sort: few moves, and equal scores keep their generation order.
        for (size_t i = base + 1; i < moves_.size(); ++i) {
            Move m = moves_[i];
            size_t j = i;
            while (j > base && moves_[j - 1].score < m.score) {
                moves_[j] = moves_[j - 1];
                --j;
            }
            moves_[j] = m;
        }
    }

    bool outOfBudget() {
        if (stopped_) return true;
        if (nodeLimit_ && stats_.nodes >= nodeLimit_) stopped_ = true;
        if ((stats_.nodes & 1023) == 0 && std::chrono::duration<double>(Clock::now() - start_).count() >= deadline_)
            stopped_ = true;
        if (seen_.full()) stopped_ = true;
        if (budget_.cancel && (stats_.nodes & 255) == 0 && budget_.cancel->load(std::memory_order_relaxed)) {
            stopped_ = true;
            stats_.cancelled = true;
        }
        return stopped_;
    }

    bool dfs(int depth) {
        if (won()) return true;
        if (!seen_.insert(key())) {
            // A full table is no proof of anything: stop and call the deal undecided.
            if (seen_.full()) stopped_ = true;
            stats_.revisits++;
            return false;
        }
        stats_.nodes++;
        if (depth > stats_.maxDepth) stats_.maxDepth = depth;
        if (outOfBudget()) return false;

        const size_t base = moves_.size();
        generate();
        const size_t end = moves_.size();
        for (size_t i = base; i < end; ++i) {
            Move m = moves_[i];
            undos_.push_back(apply(m));
            int autos = autoplay();
            if (dfs(depth + 1)) return true;
            for (int k = 0; k <= autos; ++k) {
                undo(undos_.back());
                undos_.pop_back();
            }
            if (stopped_) break;
        }
        moves_.resize(base);
        return false;
    }

    int draw_;
    Budget budget_;
    SeenSet seen_;
    Clock::time_point start_;
    bool stopped_ = false;
    bool restricted_ = false;
    int jitter_ = 0;
    uint64_t rng_ = 1;
    double deadline_ = 0;
    uint64_t nodeLimit_ = 0;
    SolveStats stats_;

    Position pos_;
    uint8_t keep_[4] = {};
    uint64_t reachCards_ = 0;

    std::vector<Move> moves_;
    std::vector<Undo> undos_;
    std::vector<PlanStep> path_;
};

}  // namespace

SearchResult Search(const Position& start, const Budget& budget) {
    Searcher s(start, budget);
    return s.run();
}

}  // namespace Klon
