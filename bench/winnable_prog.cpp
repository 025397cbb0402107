// The winnability question as the game asks it: one search on one core with the game's budget
// (1 s, a 32 MB seen-position table), on the tables met every tenth move along library games (their
// stored solutions replayed on the game's table) and on random deals at their start. Prints the
// share decided within the budget, median and 95th-percentile time, and the process's peak memory
// after the random deals, before the libraries are read (the search is all it has done by then, so
// that is the worker's peak). Usage:
//   bench_winnable_prog [--games N] [--deals N] [--every M] [--seconds S] [--seed SEED]
// (defaults: 1,000 games split over both draw counts, 1,000 deals per draw count, every 10th move,
// 1 s, seed 20261225).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "klondike/Solver.h"
#include "tests/deals/Replay.h"
#include "tools/deals/Generate.h"

namespace {

Klon::Position Dealt(const Deals::DealIds& d, int draw) {
    const Deals::Layout lay = Deals::layoutOf(d);
    const int* piles[7];
    int sizes[7];
    for (int i = 0; i < 7; ++i) {
        piles[i] = lay.piles[i].data();
        sizes[i] = int(lay.piles[i].size());
    }
    return Klon::Position::Dealt(piles, sizes, lay.stock.data(), int(lay.stock.size()), draw);
}

struct Tally {
    int solved = 0, lost = 0, undecided = 0;
    std::vector<double> times;
    void Add(const Klon::SearchResult& r) {
        times.push_back(r.stats.seconds);
        if (r.verdict == Klon::Verdict::Solved) ++solved;
        else if (r.verdict == Klon::Verdict::Unsolvable) ++lost;
        else ++undecided;
    }
    void Print(const char* what) {
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        auto pct = [&](double q) { return n ? times[std::min(n - 1, size_t(q * double(n)))] : 0.0; };
        std::printf("%s: %zu questions: decided %.1f%% (winnable %.1f%%, lost %.1f%%), undecided %.1f%%; "
                    "time median %.2f ms, p95 %.1f ms\n",
                    what, n, n ? 100.0 * (solved + lost) / double(n) : 0.0, n ? 100.0 * solved / double(n) : 0.0,
                    n ? 100.0 * lost / double(n) : 0.0, n ? 100.0 * undecided / double(n) : 0.0, pct(0.5) * 1e3,
                    pct(0.95) * 1e3);
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int games = 1000, deals = 1000, every = 10;
    double seconds = 1.0;
    unsigned long long seed = 20261225ull;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--games")) games = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--deals")) deals = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--every")) every = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    if (games < 0 || deals < 0 || every < 1 || seconds <= 0) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    Klon::Budget budget;
    budget.seconds = seconds;
    budget.maxTableBytes = size_t(32) << 20;  // the game's worker

    Tally all;
    auto merge = [&all](const Tally& t) {
        for (double x : t.times) all.times.push_back(x);
        all.solved += t.solved;
        all.lost += t.lost;
        all.undecided += t.undecided;
    };
    // Random deals first: nothing else is loaded yet, so the peak memory after them is the search's.
    for (int draw : {1, 3}) {
        Tally r;
        for (int i = 0; i < deals; ++i) r.Add(Klon::Search(Dealt(Deals::shuffledDeal(seed, uint64_t(i)), draw), budget));
        r.Print(draw == 1 ? "random deals, draw 1" : "random deals, draw 3");
        merge(r);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory of the searches %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
    for (int draw : {1, 3}) {
        const std::string path =
            std::string(SOL_SOURCE_DIR) + "/tools/deals/data/klondlike_" + std::to_string(draw) + ".txt";
        std::ifstream in(path);
        nlohmann::json lib = nlohmann::json::parse(in, nullptr, false);
        if (!lib.is_array() || lib.empty()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        // Half the games from each library, spread over it.
        const int count = draw == 1 ? games - games / 2 : games / 2;
        const size_t stride = count > 0 ? std::max<size_t>(1, lib.size() / size_t(count)) : 1;
        Tally t;
        for (int g = 0; g < count; ++g) {
            const auto& d = lib[(size_t(g) * stride) % lib.size()];
            const auto ids = d.at("cards").get<std::vector<int>>();
            Deals::DealIds deal;
            for (int k = 0; k < 52; ++k) deal[size_t(k)] = ids[size_t(k)];
            const auto moves = d.at("moves").get<std::vector<std::string>>();
            ReplayCheck::Table table(deal, draw);
            for (size_t m = 0; m < moves.size(); ++m) {
                if (m % size_t(every) == 0) t.Add(Klon::Search(ReplayCheck::PositionOf(table, draw), budget));
                std::string why;
                if (!table.play(moves[m], why)) break;
            }
        }
        t.Print(draw == 1 ? "library games, draw 1" : "library games, draw 3");
        merge(t);
    }
    all.Print("all questions");
    return 0;
}
