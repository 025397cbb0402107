/*
 * Makes numbered random deals, solves them on several threads and returns the solved ones with a
 * rating. Workers take the next index from a shared counter, build that deal from seed and index
 * alone, and store a solved one in a map under a lock. Once the threads are joined, the map is
 * read in index order, cut to the requested count and numbered. writeLevelOriginals then prints
 * the result as JSON.
 */
#include "tools/deals/Generate.h"

#include "tools/deals/Notation.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <map>
#include <mutex>
#include <thread>

namespace Deals {

namespace {

// Advances state by a fixed step and returns a scrambled copy of it, so equal starting states give
// equal sequences.
uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in [0, bound) without modulo bias.
uint64_t below(uint64_t& state, uint64_t bound) {
    // The largest multiple of bound that fits; draws at or above it are repeated. For bound 52 the
    // remainder is 15, so the limit is 2^64 - 16 and only the top 16 values are redrawn. bound
    // must not be 0.
    uint64_t limit = ~uint64_t(0) - (~uint64_t(0) % bound);
    uint64_t v;
    do v = splitmix(state);
    while (v >= limit);
    return v % bound;
}

}  // namespace

DealIds shuffledDeal(uint64_t seed, uint64_t index) {
    // index + 1 keeps the second product from vanishing for deal 0.
    uint64_t state = seed * 0xD1B54A32D192ED03ull ^ (index + 1) * 0x8CB92BA72F3D8DD7ull;
    splitmix(state);
    DealIds ids;
    for (int i = 0; i < 52; ++i) ids[i] = i;
    // The bound is i + 1 so that a card may also stay where it is; leaving that out would skew the
    // shuffle.
    for (int i = 51; i > 0; --i) std::swap(ids[i], ids[below(state, uint64_t(i) + 1)]);
    return ids;
}

// difficultyRate: how hard the deal feels, lower is easier.
//   steps                       the length of the known solution, stock touches included
// + 5 * turnovers               each pass through the stock the solution needs
// + 10 * log2(1 + dead ends)    dead ends = positions the search expanded off the winning line plus
//                               moves into positions it had already seen: how much backtracking
//                               the deal asks for before the winning line turns up
int rateDeal(const SolveResult& result, const NotationStats& notation) {
    // Example: 100 moves, 2 turnovers, 90 nodes, a plan of 80 steps and 5 revisits give 15 dead
    // ends, so 100 + 10 + 10 * log2(16) = 150.
    double steps = double(result.moves.size());
    double line = double(result.plan.size());
    double expanded = double(result.stats.nodes);
    // The floor of 0 covers a search that expanded fewer positions than the plan has steps.
    double deadEnds = std::max(0.0, expanded - line) + double(result.stats.revisits);
    double rate = steps + 5.0 * notation.turnovers + 10.0 * std::log2(1.0 + deadEnds);
    // The cap keeps the rounded value within int.
    return int(std::lround(std::min(rate, 2.0e9)));
}

std::vector<RatedDeal> generateDeals(const GenerateOptions& options, std::ostream* progress, GenerateSummary* summary) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::atomic<uint64_t> nextIndex{0};
    std::atomic<uint64_t> solvedCount{0}, unsolvable{0}, undecided{0}, faults{0}, tried{0};
    std::mutex lock;
    std::map<uint64_t, RatedDeal> solved;  // by deal index, so the output order does not depend on timing
    Budget budget;
    budget.seconds = options.seconds;
    // 96 MiB, passed along with the time limit to each solve call.
    budget.maxTableBytes = size_t(96) << 20;

    auto worker = [&] {
        // Checked only between deals: a worker finishes the index it has taken, so a few more than
        // count may be solved. No index is skipped, so the lowest solved ones are the same for any
        // number of threads as long as the verdicts are.
        while (solvedCount.load() < uint64_t(options.count)) {
            uint64_t index = nextIndex.fetch_add(1);
            DealIds deal = shuffledDeal(options.seed, index);
            SolveResult r = solve(deal, options.draw, budget);
            tried++;
            if (r.verdict == Verdict::Unsolvable) {
                unsolvable++;
                continue;
            }
            if (r.verdict == Verdict::Undecided) {
                undecided++;
                continue;
            }
            NotationStats ns;
            std::vector<std::string> moves;
            // Replays the plan on the game's table, which both checks it and counts the turnovers
            // that rateDeal needs.
            if (!r.error.empty() || !writeNotation(deal, options.draw, r.plan, moves, nullptr, &ns)) {
                faults++;
                continue;
            }
            RatedDeal d;
            d.draw = options.draw;
            d.cards = deal;
            d.moves = std::move(moves);
            d.difficultyRate = rateDeal(r, ns);
            {
                std::lock_guard<std::mutex> g(lock);
                solved.emplace(index, std::move(d));
            }
            solvedCount++;
        }
    };

    int jobs = std::max(1, options.jobs);
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    if (progress) {
        // Reports every half second; without a progress stream the code goes straight to the
        // joins.
        while (solvedCount.load() < uint64_t(options.count)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            double el = std::chrono::duration<double>(Clock::now() - start).count();
            *progress << "\rdraw " << options.draw << ": " << solvedCount.load() << "/" << options.count << " solved, "
                      << tried.load() << " tried, " << unsolvable.load() << " unsolvable, " << undecided.load()
                      << " undecided, " << std::fixed << std::setprecision(0) << el << " s   " << std::flush;
        }
    }
    // After the joins no worker is left, so the map and counters are read without the lock.
    for (auto& t : threads) t.join();
    if (progress) *progress << "\n";

    std::vector<RatedDeal> out;
    for (auto& [index, d] : solved) {
        if (int(out.size()) == options.count) break;
        // Numbers the kept deals from 1 within their draw mode; the first draw-3 deal gets 300001.
        d.id = options.draw * 100000 + int(out.size()) + 1;
        out.push_back(std::move(d));
    }
    if (summary) {
        summary->tried = tried;
        // Includes solved deals beyond count that were dropped above, so it can exceed out.size().
        summary->solved = solvedCount;
        summary->unsolvable = unsolvable;
        summary->undecided = undecided;
        summary->faults = faults;
        summary->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return out;
}

void writeLevelOriginals(std::ostream& out, const std::vector<RatedDeal>& deals) {
    out << "[";
    for (size_t i = 0; i < deals.size(); ++i) {
        const RatedDeal& d = deals[i];
        // The ordered variant keeps the keys in the order they are set; the default json type
        // would sort them.
        nlohmann::ordered_json j;
        j["id"] = d.id;
        j["difficulty"] = d.draw;
        j["cards"] = d.cards;
        j["steps"] = int(d.moves.size());
        j["moves"] = d.moves;
        j["difficultyRate"] = d.difficultyRate;
        out << (i ? ",\n" : "\n") << j.dump();
    }
    out << "\n]\n";
}

}  // namespace Deals
