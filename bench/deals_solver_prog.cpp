// Solver figures on a fixed set of seeded random deals, one core, a fixed budget per deal:
// share decided, solved and proven unsolvable, median and 90th-percentile time per deal, peak
// memory. Usage: bench_deals_solver_prog [--count N] [--seconds S] [--draw D] [--seed SEED] [--list 1]
// (--list prints every deal's verdict; defaults: 1000 deals, 2 s, both draw counts, seed 20261223).

#include "tools/deals/Generate.h"
#include "tools/deals/Solver.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    int count = 1000;
    double seconds = 2.0;
    int onlyDraw = 0;
    unsigned long long seed = 20261223ull;
    bool list = false;
    std::vector<int> only;  // --only 3,31,65: just these deal indices
    // Options are read in pairs, so a last flag with no value after it is ignored, and an unknown
    // flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--count")) count = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--draw")) onlyDraw = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--list")) list = std::atoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--only"))
            for (char* t = std::strtok(argv[i + 1], ","); t; t = std::strtok(nullptr, ",")) only.push_back(std::atoi(t));
    }
    // At least one deal is needed: the percentages divide by count, and pct would index an empty
    // vector. Text that is no number becomes 0 through atoi and ends here too.
    if (count < 1 || seconds <= 0) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    Deals::Budget budget;
    budget.seconds = seconds;
    // Both draw counts run unless --draw picks one; a value such as 2 matches neither, leaving
    // only the memory line.
    for (int draw : {1, 3}) {
        if (onlyDraw && draw != onlyDraw) continue;
        int solved = 0, unsolvable = 0, undecided = 0;
        uint64_t nodes = 0;
        std::vector<double> times;
        // With --only the list's length replaces --count, so the percentages below divide by the
        // deals really run.
        if (!only.empty()) count = int(only.size());
        for (int k = 0; k < count; ++k) {
            const int i = only.empty() ? k : only[size_t(k)];
            // Seed and index alone pick the deal, so both draw counts get the same ones, and an
            // index printed by --list can be rerun with --only under the same seed.
            auto r = Deals::solve(Deals::shuffledDeal(seed, uint64_t(i)), draw, budget);
            times.push_back(r.stats.seconds);
            nodes += r.stats.nodes;
            if (r.verdict == Deals::Verdict::Solved) ++solved;
            else if (r.verdict == Deals::Verdict::Unsolvable) ++unsolvable;
            else ++undecided;
            if (list)
                std::printf("deal %d draw %d: %s %.3f s, %llu nodes, depth %d%s\n", i, draw, Deals::verdictName(r.verdict),
                            r.stats.seconds, (unsigned long long)r.stats.nodes, r.stats.maxDepth,
                            r.stats.tableFull ? ", table full" : "");
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double t : times) total += t;
        // The rank is cut to a whole index and held at the last element: 1000 times give index 500
        // for the median and 900 for p90, while 4 times give index 2, the upper of the middle two.
        auto pct = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
        std::printf("draw %d: %d deals, %.1f s budget: decided %.1f%%, solved %.1f%%, unsolvable %.1f%%, undecided %.1f%%; "
                    "time median %.2f ms, p90 %.1f ms, total %.0f s, %.2f M nodes/s\n",
                    draw, count, seconds, 100.0 * (solved + unsolvable) / count, 100.0 * solved / count,
                    100.0 * unsolvable / count, 100.0 * undecided / count, pct(0.5) * 1e3, pct(0.9) * 1e3, total,
                    total > 0 ? double(nodes) / total / 1e6 : 0.0);
        // A piped stdout is block-buffered; flushing shows the draw-1 result before the long
        // draw-3 run.
        std::fflush(stdout);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, so one figure
    // covers both draw counts.
    std::printf("peak memory %.1f MB\n", double(ru.ru_maxrss) / 1024.0);
    return 0;
}
