#pragma once
// The game's command line. Parsing never exits the process: errors come back as text so that
// main can print them and choose the exit status.
#include <optional>
#include <string>
#include <vector>

namespace App {

struct Options {
    bool headless = false;
    std::string dataDir;      // empty: the platform's per-user folder
    std::string assetsDir;    // empty: "assets" next to the executable
    std::string scriptPath;   // empty: no script; "-" reads standard input
    int width = 720;
    int height = 1280;
    bool checkAssets = false;
    // A simulated cut-out for desktop runs: safe-area insets in pixels (left, top, right, bottom).
    std::optional<std::vector<int>> safeArea;
    float dpi = -1;           // < 0: ask the platform
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

// The numbers of the command line and of scripts. False on anything but a whole decimal number
// in int range; a finite decimal number in float range (no spaces, signs "+", hex or "nan").
bool ParseIntArg(const std::string& s, int& out);
bool ParseFloatArg(const std::string& s, float& out);

}  // namespace App
