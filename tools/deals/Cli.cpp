/*
 * Turns the argument list into either one solver call or a generator run, and the outcome into an
 * exit status. runCli chooses the command by the first argument; both commands pass the rest
 * through parseArgs and then check each value with the small readers. Argument mistakes end in
 * bad, with the usage text and status 2, before any solving starts. solve answers on out, while
 * generate puts its deals in a file and its progress and summary on err.
 */
#include "tools/deals/Cli.h"

#include "tools/deals/Generate.h"
#include "tools/deals/Solver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <thread>

namespace Deals {

namespace {

const char* USAGE =
    "usage:\n"
    "  solitaire-deals solve --draw D [--seconds S] IDS\n"
    "      IDS: the deal's 52 comma-separated card ids in dealing order\n"
    "      prints 'solved' and the moves, 'unsolvable' or 'undecided' (default budget 2 s)\n"
    "  solitaire-deals generate --draw D --count N --seed SEED [--seconds S] [--jobs J] --out FILE\n";

// Options are keyed by their full spelling, dashes included, such as "--draw".
struct Parsed {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
};

// Begins at index from so that the command word can be skipped. Whatever follows a known option is
// taken as its value, and anything not starting with "--" is positional, even "-x".
bool parseArgs(const std::vector<std::string>& args, size_t from, const std::vector<std::string>& known, Parsed& p,
               std::string& error) {
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            bool ok = false;
            for (const auto& k : known) ok |= k == a;
            if (!ok) {
                error = "unknown option " + a;
                return false;
            }
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            if (p.options.count(a)) {
                error = "option " + a + " given twice";
                return false;
            }
            // The pre-increment steps over the value so the loop does not read it as an argument
            // of its own.
            p.options[a] = args[++i];
        } else {
            p.positional.push_back(a);
        }
    }
    return true;
}

// The whole text must be the number: "12x" fails because end stops at the x, and a value too large
// for long long fails through ec. Leading spaces and a plus sign are refused too.
bool toInt(const std::string& s, long long& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// For an unsigned type from_chars accepts no minus sign, so "-1" is rejected and does not wrap to
// a huge seed.
bool toUnsigned(const std::string& s, uint64_t& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// stod throws on text without a number and on overflow, hence the catch. The used check refuses
// leftovers such as "2s". v may already be changed when this returns false.
bool toSeconds(const std::string& s, double& v) {
    try {
        size_t used = 0;
        v = std::stod(s, &used);
        return used == s.size() && std::isfinite(v) && v > 0 && v <= 86400;
    } catch (...) {
        return false;
    }
}

int bad(std::ostream& err, const std::string& why) {
    err << "solitaire-deals: " << why << "\n" << USAGE;
    return 2;
}

// Leaves draw untouched unless the value is valid.
bool readDraw(const Parsed& p, int& draw, std::string& error) {
    auto it = p.options.find("--draw");
    if (it == p.options.end()) {
        error = "--draw is required";
        return false;
    }
    long long d = 0;
    if (!toInt(it->second, d) || (d != 1 && d != 3)) {
        error = "draw must be 1 or 3, got '" + it->second + "'";
        return false;
    }
    draw = int(d);
    return true;
}

// A missing option counts as success and yields the fallback, which is 2 s for solve and 1 s for
// generate.
bool readSeconds(const Parsed& p, double fallback, double& seconds, std::string& error) {
    seconds = fallback;
    auto it = p.options.find("--seconds");
    if (it == p.options.end()) return true;
    if (!toSeconds(it->second, seconds)) {
        error = "seconds must be a number above 0 and at most 86400, got '" + it->second + "'";
        return false;
    }
    return true;
}

// Every verdict returns 0, undecided included; a caller has to read the outcome from out.
int solveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed p;
    std::string error;
    if (!parseArgs(args, 1, {"--draw", "--seconds"}, p, error)) return bad(err, error);
    int draw = 0;
    double seconds = 0;
    if (!readDraw(p, draw, error) || !readSeconds(p, 2.0, seconds, error)) return bad(err, error);
    if (p.positional.size() != 1) return bad(err, "solve takes exactly one list of card ids");
    auto deal = parseDeal(p.positional[0], &error);
    if (!deal) return bad(err, error);
    Budget budget;
    budget.seconds = seconds;
    SolveResult r = solve(*deal, draw, budget);
    // Tested before the verdict is printed: a solution that cannot be written down is reported on
    // err, while out still gets a plain verdict word.
    if (!r.error.empty()) {
        err << "solitaire-deals: internal fault, the solution could not be written: " << r.error << "\n";
        out << "undecided\n";
        return 0;
    }
    out << verdictName(r.verdict);
    for (const auto& m : r.moves) out << ' ' << m;
    out << "\n";
    return 0;
}

int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed p;
    std::string error;
    if (!parseArgs(args, 1, {"--draw", "--count", "--seed", "--seconds", "--jobs", "--out"}, p, error))
        return bad(err, error);
    if (!p.positional.empty()) return bad(err, "unexpected argument '" + p.positional[0] + "'");
    GenerateOptions o;
    if (!readDraw(p, o.draw, error) || !readSeconds(p, 1.0, o.seconds, error)) return bad(err, error);
    long long count = 0;
    // The presence test comes first because operator[] would insert an empty entry for a missing
    // key. The upper bound also keeps the cast to int exact.
    if (!p.options.count("--count") || !toInt(p.options["--count"], count) || count < 1 || count > 300000)
        return bad(err, "--count must be a whole number from 1 to 300000");
    o.count = int(count);
    if (!p.options.count("--seed") || !toUnsigned(p.options["--seed"], o.seed))
        return bad(err, "--seed must be a whole number of at least 0");
    // hardware_concurrency may return 0 when the number is unknown; one job is used then.
    unsigned hw = std::thread::hardware_concurrency();
    o.jobs = hw ? int(hw) : 1;
    if (p.options.count("--jobs")) {
        long long j = 0;
        if (!toInt(p.options["--jobs"], j) || j < 1 || j > 256) return bad(err, "--jobs must be a whole number from 1 to 256");
        o.jobs = int(j);
    }
    if (!p.options.count("--out") || p.options["--out"].empty()) return bad(err, "--out FILE is required");
    const std::string path = p.options["--out"];
    // Opened before the search so that an unwritable path fails at once and not after a long run.
    // An existing file is emptied here.
    std::ofstream file(path, std::ios::trunc);
    if (!file) {
        err << "solitaire-deals: cannot write " << path << "\n";
        return 1;
    }
    GenerateSummary s;
    auto deals = generateDeals(o, &err, &s);
    writeLevelOriginals(file, deals);
    // Closing flushes the buffer, so the check that follows also catches errors that show only on
    // the final write.
    file.close();
    if (!file) {
        err << "solitaire-deals: writing " << path << " failed\n";
        return 1;
    }
    err << "wrote " << deals.size() << " deals to " << path << ": " << s.tried << " tried, " << s.solved << " solved, "
        << s.unsolvable << " unsolvable, " << s.undecided << " undecided, " << s.faults << " faults, " << s.seconds
        << " s\n";
    (void)out;
    // Faults give status 1 even though the file is complete by now.
    return s.faults ? 1 : 0;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return bad(err, "no command given");
    if (args[0] == "solve") return solveCommand(args, out, err);
    if (args[0] == "generate") return generateCommand(args, out, err);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << USAGE;
        return 0;
    }
    return bad(err, "unknown command '" + args[0] + "'");
}

}  // namespace Deals
