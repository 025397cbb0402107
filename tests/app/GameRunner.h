#pragma once
// Runs the real game program headless with a script, in a data folder of its own, and collects
// what it printed. Scenario tests read its dumps.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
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

// Runs `solitaire --headless --data-dir DATA --script SCRIPT extra...`.
inline GameRun RunGame(const std::filesystem::path& dataDir, const std::string& script,
                       const std::vector<std::string>& extra = {}) {
    auto scriptPath = dataDir / "script.txt";
    {
        std::ofstream f(scriptPath);
        f << script;
    }
    auto outPath = dataDir / "stdout.txt";
    auto errPath = dataDir / "stderr.txt";
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME='") +
                      (dataDir / "xdg").string() + "' '" + SOL_GAME_EXE + "' --headless --data-dir '" +
                      dataDir.string() + "' --script '" + scriptPath.string() + "'";
    for (const auto& e : extra) cmd += " '" + e + "'";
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

}  // namespace TestSupport
