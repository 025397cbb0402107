#pragma once
// Runs the real game program headless with a script, in a data folder of its own, and collects
// what it printed. Scenario tests read its dumps.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> dumps;  // every DUMP line, in order
};

inline std::filesystem::path FreshDir(const std::string& name) {
    std::random_device rd;
    auto dir = std::filesystem::path(SOL_BINARY_DIR) / "test-scratch" /
               (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// No scenario runs this long; a program that hangs fails its test instead of blocking the suite.
constexpr int kGameTimeoutSeconds = 300;

// Runs `solitaire ARGS...` (each argument quoted as it is) with the dummy video and audio drivers,
// killed after `timeoutSeconds` (exit code 124 then). Dumps are parsed from standard output.
inline GameRun RunProgram(const std::filesystem::path& dataDir, const std::vector<std::string>& args,
                          int timeoutSeconds = kGameTimeoutSeconds) {
    auto outPath = dataDir / "stdout.txt";
    auto errPath = dataDir / "stderr.txt";
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME='") +
                      (dataDir / "xdg").string() + "' timeout -k 5 " + std::to_string(timeoutSeconds) + " '" +
                      SOL_GAME_EXE + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " > '" + outPath.string() + "' 2> '" + errPath.string() + "'";
    int status = std::system(cmd.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("DUMP ", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line.substr(5)));
    }
    return r;
}

// Runs `solitaire --headless --data-dir DATA --script SCRIPT extra...`.
inline GameRun RunGame(const std::filesystem::path& dataDir, const std::string& script,
                       const std::vector<std::string>& extra = {}, int timeoutSeconds = kGameTimeoutSeconds) {
    auto scriptPath = dataDir / "script.txt";
    {
        std::ofstream f(scriptPath, std::ios::binary);
        f << script;
    }
    std::vector<std::string> args{"--headless", "--data-dir", dataDir.string(), "--script", scriptPath.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(dataDir, args, timeoutSeconds);
}

// A new player gets an extra interstitial at the first break in play (a test ad over the table
// until it is closed). A scenario about something else switches the placements off as the remote
// configuration can: the shipped configuration, served from `dir`, with an empty record for them.
inline void NoExtraAdPlacements(const std::filesystem::path& dir) {
    auto config = nlohmann::json::parse(ReadFile(std::filesystem::path(SOL_ASSETS_DIR) / "remote_config.json"));
    config["admob_extra_config"] = "{}";
    std::ofstream(dir / "remote_config.json") << config.dump();
}

// A fresh data folder after a first run that stored the script's `pref` lines, for settings the
// game reads only at start (the orientation). A first run that fails throws with its log.
inline std::filesystem::path FolderAfterFirstRun(const std::string& name, const std::string& prefLines) {
    auto dir = FreshDir(name);
    GameRun first = RunGame(dir, prefLines + "quit\n");
    if (first.exitCode != 0) throw std::runtime_error("first run of " + name + " failed: " + first.err);
    return dir;
}

inline std::vector<std::string> SizeArgs(int width, int height) {
    return {"--size", std::to_string(width), std::to_string(height)};
}

// The first deal of a committed library source ("klondlike_1.txt" or "klondlike_3.txt"). The source
// holds one deal a line, so only that line is parsed.
inline nlohmann::json FirstLibraryDeal(const std::string& file = "klondlike_1.txt") {
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/tools/deals/data/" + file);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] != '{') continue;
        if (line.back() == ',') line.pop_back();
        auto deal = nlohmann::json::parse(line, nullptr, false);
        return deal.is_object() ? deal : nlohmann::json();
    }
    return {};
}

// The prefs.json of a resumed draw-3 game whose last column holds six face-down cards and then king
// to ace, alternating colours (card id i: rank i mod 13 + 1, suit 1 + i div 13; odd suits black):
// the longest column a game can build. Every other column shows one card, the draw-3 fan shows
// three and the stock holds the rest.
inline const std::vector<int> kLongColumnRun = {12, 24, 10, 22, 8, 20, 6, 18, 4, 16, 2, 14, 0};

inline nlohmann::json LongColumnGame(bool landscape) {
    std::vector<std::vector<int>> stacks(15);
    std::vector<int> state(52, 0);
    std::vector<bool> used(52, false);
    for (int id : kLongColumnRun) used[static_cast<size_t>(id)] = true;
    std::vector<int> rest;
    for (int id = 0; id < 52; ++id)
        if (!used[static_cast<size_t>(id)]) rest.push_back(id);
    size_t next = 0;
    for (int i = 0; i < 6; ++i) stacks[6].push_back(rest[next++]);
    for (int id : kLongColumnRun) {
        stacks[6].push_back(id);
        state[static_cast<size_t>(id)] = 1;
    }
    for (int col : {0, 1, 2, 3, 4, 5, 11, 12, 13}) {
        stacks[static_cast<size_t>(col)].push_back(rest[next]);
        state[static_cast<size_t>(rest[next++])] = 1;
    }
    while (next < rest.size()) stacks[14].push_back(rest[next++]);
    std::vector<int> deal(52);
    for (int i = 0; i < 52; ++i) deal[static_cast<size_t>(i)] = i;
    return nlohmann::json{{"format", 1},
                {"values",
                 {{"Player_PlayTime", 1},
                  {"Setting_Difficulty", 3},
                  {"Setting_Orientation", landscape ? 1 : 0},
                  {"GameData_State", 2},
                  {"GameData_Difficulty", 3},
                  {"GameData_Stacks", nlohmann::json(stacks).dump()},
                  {"GameData_CardState", nlohmann::json(state).dump()},
                  {"GameData_RandomCards", nlohmann::json(deal).dump()},
                  {"GameData_Records", "[]"},
                  {"GameData_Time", "0"}}}};
}

// Card ids as the `deck` command takes them: "12,0,51,...".
inline std::string JoinIds(const nlohmann::json& ids) {
    std::string s;
    for (const auto& v : ids) s += (s.empty() ? "" : ",") + std::to_string(v.get<int>());
    return s;
}

// Whether a dump's log lines (those since the previous dump) hold `text` anywhere.
inline bool HasLogLine(const nlohmann::json& dump, const std::string& text) {
    for (const auto& l : dump["log"])
        if (l.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}

}  // namespace TestSupport
