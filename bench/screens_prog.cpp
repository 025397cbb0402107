// Figures of the whole program, headless, with its screens:
//  1. start-up: from starting the real `solitaire` process to the loading screen's first frame
//     (its second engine frame, rendered by the script driver's screenshot), for a first launch
//     (empty data folder) and for a returning player (a saved game to resume); median over --runs
//     runs. The same with the frame written as a PNG is shown beside it. Target: under 200 ms.
//  2. frame: the software-rendered frame of the table with the menu and score bars at
//     1080 x 2400, a game in progress; median and 90th percentile of --frames frames, with the
//     engine's update step of the same frames beside it.
//  3. memory: peak resident set of a scripted session of --session seconds of game time (wins of
//     library deals, draw-3 games, new games, undo, hints, every dialog, a dead end, language
//     changes, pause and resume), run by the game's own application object in a child process.
//     Target: under 150 MB.
// Usage: bench_screens_prog [--runs N] [--frames N] [--session SECONDS] [--keep]
//        (defaults: 10 runs, 120 frames, 600 s; --keep leaves the scripts and pictures behind).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/Task.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

fs::path Scratch() {
    fs::path dir = fs::temp_directory_path() / ("sol_screens_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream f(p);
    f << text;
}

// The first `count` deals of a library source, which holds one deal a line. Parsed line by line so
// that this process never holds the whole library: the session's child starts from its pages.
nlohmann::json Deals(const char* file, size_t count) {
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/tools/deals/data/" + file);
    nlohmann::json deals = nlohmann::json::array();
    std::string line;
    while (deals.size() < count && std::getline(f, line)) {
        if (line.empty() || line[0] != '{') continue;
        if (line.back() == ',') line.pop_back();
        auto deal = nlohmann::json::parse(line, nullptr, false);
        if (deal.is_object()) deals.push_back(std::move(deal));
    }
    return deals;
}

// This process's resident set now, in MB.
double ResidentMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

std::string Join(const nlohmann::json& ids) {
    std::string s;
    for (const auto& v : ids) s += (s.empty() ? "" : ",") + std::to_string(v.get<int>());
    return s;
}

// ---- 1. start-up ----

// Starts the real program on the script and returns when each line beginning with `marker`
// arrived on the stream it is looked for on (standard output, or standard error when `onStderr`),
// in ms from the start; `status` gets the exit status.
std::vector<double> TimeStart(const fs::path& dataDir, const fs::path& script, const std::string& marker,
                              bool onStderr, int& status) {
    std::vector<double> marks;
    status = -1;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return marks;
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(pipeFd[1], onStderr ? STDERR_FILENO : STDOUT_FILENO);
        if (devnull >= 0) dup2(devnull, onStderr ? STDOUT_FILENO : STDERR_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(SOL_GAME_EXE, SOL_GAME_EXE, "--headless", "--data-dir", dataDir.c_str(), "--script", script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFd[1]);
    if (pid < 0) {
        close(pipeFd[0]);
        return marks;
    }
    std::string pending;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) {
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            if (pending.rfind(marker, 0) == 0) marks.push_back(Ms(Clock::now() - t0));
            pending.erase(0, nl + 1);
        }
    }
    close(pipeFd[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return marks;
}

std::string Spread(const std::vector<double>& v) {
    if (v.empty()) return "no run succeeded";
    char buf[160];
    std::snprintf(buf, sizeof buf, "median %.1f ms (min %.1f, max %.1f, %zu runs)", Quantile(v, 0.5),
                  *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v.size());
    return buf;
}

void StartUp(const fs::path& dir, int runs) {
    // Two frames: the start-up sequence runs in the first, the loading screen draws in the second.
    // A picture path that cannot be written makes the driver render that frame, read its pixels
    // and stop with "script:2: ..." at once: the frame without the PNG encoding.
    const fs::path rendered = dir / "first_frame.txt";
    WriteFile(rendered, "wait 0.034\nscreenshot /dev/null/first.png\n");
    // The same frame written as a picture, twice: what a PNG of it costs.
    const fs::path written = dir / "first_frame_png.txt";
    WriteFile(written, "wait 0.034\nscreenshot " + (dir / "first.png").string() + "\ndump\nscreenshot " +
                           (dir / "again.png").string() + "\ndump\nkill\n");
    const fs::path returning = dir / "returning";
    fs::create_directories(returning);
    WriteFile(dir / "prepare.txt", "settle\nstock\nsettle\nquit\n");
    int status = 0;
    TimeStart(returning, dir / "prepare.txt", "DUMP", false, status);  // also warms the file cache
    if (status != 0) std::printf("start-up: preparing the returning player's data failed (%d)\n", status);

    for (bool firstLaunch : {true, false}) {
        std::vector<double> frame, png, again;
        for (int i = 0; i < runs; ++i) {
            fs::path data = returning;
            if (firstLaunch) {
                data = dir / ("fresh" + std::to_string(i));
                fs::remove_all(data);
                fs::create_directories(data);
            }
            std::vector<double> m = TimeStart(data, rendered, "script:2:", true, status);
            if (status == 2 && m.size() == 1) frame.push_back(m[0]);
            if (firstLaunch) fs::remove_all(data), fs::create_directories(data);
            m = TimeStart(data, written, "DUMP", false, status);
            if (status == 0 && m.size() == 2) {
                png.push_back(m[0]);
                again.push_back(m[1] - m[0]);
            }
        }
        std::printf("start-up to the loading screen's first frame (%s): %s  [target < 200 ms]\n"
                    "    with that frame written as a PNG: %s; rendering and writing it once more: median %.1f ms\n",
                    firstLaunch ? "first launch" : "returning player", Spread(frame).c_str(), Spread(png).c_str(),
                    Quantile(again, 0.5));
        std::fflush(stdout);
    }
}

// ---- 2. frame ----

struct FrameTimes {
    std::vector<double> render, update;
};

void Frame(const fs::path& dir, int frames) {
    nlohmann::json deals = Deals("klondlike_1.txt", 1);
    if (deals.empty()) {
        std::printf("frame: no deal library source\n");
        return;
    }
    const nlohmann::json& deal = deals[0];
    std::string script = "pref Setting_Difficulty 1\nsettle\ndeck " + Join(deal["cards"]) + "\nnewgame\nsettle\n";
    for (size_t i = 0; i < 22 && i < deal["moves"].size(); ++i)
        script += "move " + deal["moves"][i].get<std::string>() + "\nsettle\n";
    script += "benchframes " + std::to_string(frames) + "\nscreenshot " + (dir / "frame_1080x2400.png").string() +
              "\nquit\n";
    WriteFile(dir / "frame.txt", script);
    fs::create_directories(dir / "frame-data");

    App::Options o;
    o.headless = true;
    o.dataDir = (dir / "frame-data").string();
    o.assetsDir = SOL_ASSETS_DIR;
    o.scriptPath = (dir / "frame.txt").string();
    o.width = 1080;
    o.height = 2400;
    FrameTimes times;
    int code = -1;
    {
        // The game's log goes to standard error; keep the figures readable.
        fflush(stderr);
        int saved = dup(STDERR_FILENO);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        App::Application app(o);
        app.Driver().AddCommand("benchframes", [&times](const App::ScriptDriver::Args& a, std::string& err) -> Eng::Task {
            Eng::Engine* engine = Eng::CurrentEngine();
            const int n = a.size() == 1 ? std::atoi(a[0].c_str()) : 0;
            if (!engine || n <= 0) {
                err = "benchframes needs a frame count";
                co_return;
            }
            for (int i = 0; i < n; ++i) {
                const Clock::time_point t0 = Clock::now();
                engine->Render();
                const Clock::time_point t1 = Clock::now();
                co_await Eng::NextFrame();
                times.render.push_back(Ms(t1 - t0));
                times.update.push_back(Ms(Clock::now() - t1));
            }
        });
        code = app.Run();
        fflush(stderr);
        if (saved >= 0) dup2(saved, STDERR_FILENO);
    }
    if (code != 0 || times.render.empty()) {
        std::printf("frame: the scripted table did not run (exit %d)\n", code);
        return;
    }
    std::printf("frame of the table with the bars at 1080 x 2400 (software renderer): render median %.2f ms, p90 %.2f ms; "
                "engine update of the same frames: median %.3f ms; %zu frames\n",
                Quantile(times.render, 0.5), Quantile(times.render, 0.9), Quantile(times.update, 0.5),
                times.render.size());
    std::fflush(stdout);
}

// ---- 3. memory ----

// Seven black tops of ranks 2 to 5 over the aces and red 2s to 4s, and a stock that fits nowhere:
// drawing the whole stock (draw 1) ends in the no-more-moves dialog.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

// Rounds of play until `seconds` of game time have passed: `stopafter` ends the session at the
// first check past the limit. Wins are draw-1 library deals played as the library solves them;
// draw-3 games are only started and drawn from, since their solutions can run into the
// no-more-moves dialog, which takes the next touch of the stock.
std::string SessionScript(const fs::path& dir, double seconds) {
    nlohmann::json deals = Deals("klondlike_1.txt", 20);
    if (deals.empty()) return "settle\nelapsed\n";
    const char* languages[] = {"Russian", "Japanese", "Korean", "ChineseSimplified", "German", "English"};
    const std::string stop = "stopafter " + std::to_string(seconds) + "\n";
    const std::string shot = "screenshot " + (dir / "session.png").string() + "\n";
    std::string s = "settle\n";
    for (int round = 0; round < 200; ++round) {
        const nlohmann::json& deal = deals[static_cast<size_t>(round) % deals.size()];
        s += "pref Setting_Difficulty 1\ndeck " + Join(deal["cards"]) + "\nnewgame\nsettle\n";
        const auto& moves = deal["moves"];
        for (size_t i = 0; i < moves.size(); ++i) {
            s += "move " + moves[i].get<std::string>() + "\nsettle\n";
            if (i == 3) s += "undo\nsettle\nmove " + moves[i].get<std::string>() + "\nsettle\n";
            if (i == moves.size() / 2) s += shot + stop;
        }
        s += "settle\n" + shot + stop;
        // The win dialog's next deal, a few moves on it, hints and every dialog.
        s += "press UIGameComplete.newGameButton\nsettle\n";
        s += "stock\nsettle\nstock\nsettle\nundo\nsettle\nhint\nsettle\nwait 2\n";
        s += "press UIMenu.settingButton\nsettle\npress UIOption.statisticsButton\nsettle\n" + shot +
             "press UIStatistics.closeButton\nsettle\npress UIOption.languageButton\nsettle\n"
             "press UILanguages.closeButton\nsettle\npress UIOption.closeButton\nsettle\n";
        s += "press UIMenu.themeButton\nsettle\n" + shot + "press UITheme.closeButton\nsettle\n";
        s += "press UIMenu.startButton\nsettle\npress UIStartGameBox.replayButton\nsettle\n";
        s += "messagebox YN Reset all statistics?\nsettle\npress UIMessageBox.cancelButton\nsettle\n";
        s += "toast Nothing to move here.\nwait 2\n";
        s += std::string("language ") + languages[round % 6] + "\nsettle\n" + shot;
        s += "pause\nwait 1\nresume\nsettle\n";
        // A draw-3 game: seven draws leave the stock one touch short of empty.
        s += "pref Setting_Difficulty 3\nnewgame\nsettle\n";
        for (int i = 0; i < 7; ++i) s += "stock\nsettle\n";
        s += "undo\nsettle\nundo\nsettle\nhint\nsettle\n" + shot;
        // A dead end of draw 1.
        s += "pref Setting_Difficulty 1\ndeck " + std::string(kDeadEndDeck) + "\nnewgame\nsettle\n";
        for (int i = 0; i < 24; ++i) s += "stock\nsettle\n";
        s += shot + "press UINoMoreMove.closeButton\nsettle\nwait 5\n" + stop;
    }
    return s + "elapsed\n";
}

void Memory(const fs::path& dir, double seconds) {
    WriteFile(dir / "session.txt", SessionScript(dir, seconds));
    fs::create_directories(dir / "session-data");
    const fs::path outPath = dir / "session-out.txt";
    const fs::path errPath = dir / "session-err.txt";
    const double parentMb = ResidentMb();
    const Clock::time_point t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        if (err >= 0) dup2(err, STDERR_FILENO);
        App::Options o;
        o.headless = true;
        o.dataDir = (dir / "session-data").string();
        o.assetsDir = SOL_ASSETS_DIR;
        o.scriptPath = (dir / "session.txt").string();
        int code;
        {
            App::Application app(o);
            auto report = [] {
                if (Eng::Engine* e = Eng::CurrentEngine())
                    std::printf("ELAPSED %.1f %llu\n", e->TimeExact(), static_cast<unsigned long long>(e->FrameCount()));
                std::fflush(stdout);
            };
            app.Driver().AddCommand("stopafter", [report](const App::ScriptDriver::Args& a, std::string& err) -> Eng::Task {
                Eng::Engine* engine = Eng::CurrentEngine();
                if (!engine || a.size() != 1) {
                    err = "stopafter needs seconds";
                    co_return;
                }
                if (engine->TimeExact() < std::atof(a[0].c_str())) co_return;
                report();
                engine->RequestQuit();
                for (;;) co_await Eng::NextFrame();
            });
            app.Driver().AddCommand("elapsed", [report](const App::ScriptDriver::Args&, std::string&) -> Eng::Task {
                report();
                co_return;
            });
            code = app.Run();
        }
        std::fflush(stdout);
        _exit(code);
    }
    if (pid < 0) {
        std::printf("memory: fork failed\n");
        return;
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const double wall = Ms(Clock::now() - t0) / 1000.0;
    std::ifstream in(outPath);
    std::string line, elapsed;
    while (std::getline(in, line))
        if (line.rfind("ELAPSED ", 0) == 0) elapsed = line.substr(8);
    double gameSeconds = 0;
    unsigned long long frames = 0;
    std::sscanf(elapsed.c_str(), "%lf %llu", &gameSeconds, &frames);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::printf("memory of a scripted session: peak resident %.1f MB over %.0f s of game time (%llu frames, %.1f s wall, "
                "exit %d; %.1f MB of it shared with the parent at the start)  [target < 150 MB]\n",
                static_cast<double>(ru.ru_maxrss) / 1024.0, gameSeconds, frames, wall, code, parentMb);
    if (code != 0) {
        // The driver's reason is the last "script:" line of the game's log.
        std::ifstream errIn(errPath);
        std::string why;
        while (std::getline(errIn, line))
            if (line.rfind("script:", 0) == 0) why = line;
        std::printf("memory: the session stopped early: %s\n", why.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10, frames = 120;
    double session = 600;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--keep")) keep = true;
        else if (value && !std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[++i]);
        else if (value && !std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[++i]);
        else if (value && !std::strcmp(argv[i], "--session")) session = std::atof(argv[++i]);
        else runs = 0;
    }
    if (runs < 1 || frames < 1 || session <= 0) {
        std::fprintf(stderr, "usage: bench_screens_prog [--runs N] [--frames N] [--session SECONDS] [--keep]\n");
        return 2;
    }
    const fs::path dir = Scratch();
    // The session runs first, from a parent that holds nothing yet, so its peak is its own.
    Memory(dir, session);
    StartUp(dir, runs);
    Frame(dir, frames);
    if (keep)
        std::printf("pictures and scripts kept in %s\n", dir.c_str());
    else
        fs::remove_all(dir);
    return 0;
}
