// Bad input to the program itself: text that is not UTF-8 on its way into a dump, script files
// that cannot be read line by line, and command lines out of range. Each ends the run with a
// clear status; none may hang it (every run here has a short time limit).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::RunGame;
using TestSupport::RunProgram;

namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 120;  // seconds; a few seconds of game time take far less
// The status the timeout command gives for a program it had to stop. It differs from the 0 and 2
// the tests expect, so a hang is not mistaken for a refusal.
constexpr int kTimedOut = 124;
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// An assets folder like the built one whose Theme/theme.json holds `themeText`: every other entry
// is a link to the built folder.
fs::path AssetsWithTheme(const fs::path& dir, const std::string& themeText) {
    fs::path assets = dir / "assets";
    // Theme has to be a real folder. If it were a link like the others, writing theme.json would
    // overwrite the built assets.
    fs::create_directories(assets / "Theme");
    for (const auto& e : fs::directory_iterator(SOL_ASSETS_DIR))
        if (e.path().filename() != "Theme") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(SOL_ASSETS_DIR) / "Theme"))
        if (e.path().filename() != "theme.json") fs::copy(e.path(), assets / "Theme" / e.path().filename());
    // Binary mode keeps the bytes exactly as given, since the text may be no text at all.
    std::ofstream(assets / "Theme" / "theme.json", std::ios::binary) << themeText;
    return assets;
}

bool Contains(const nlohmann::json& j, const std::string& text) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).find(text) != std::string::npos;
}

}  // namespace

TEST(ScenarioBadInput, TextThatIsNotUtf8NeverHangsADump) {
    std::string randomBytes;
    // Repeatable bytes instead of real randomness: 91, 2, 169 and so on. As 167 is odd, 256 steps
    // in a row hit every byte value once, so 600 bytes cover them all at least twice.
    for (int i = 0; i < 600; ++i) randomBytes += static_cast<char>((i * 167 + 91) % 256);
    // The toast has a two-byte sequence cut short (C3 before a space) and FF and FE, which never
    // occur in UTF-8. The third case brings its bad bytes in through the assets folder instead of
    // the script.
    struct Case {
        const char* what;
        std::string script;
        bool badTheme;
    } cases[] = {
        {"a toast", "settle\ntoast caf\xC3 \xFF\xFE!\nwait 0.2\ndump\n", false},
        {"a language name", "language Eng\xFFlish\ndump\n", false},
        {"a theme file of random bytes, in the log", "wait 0.5\ndump\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dir = FreshDir("utf8");
        std::vector<std::string> extra;
        if (c.badTheme) extra = {"--assets", AssetsWithTheme(dir, randomBytes).string()};
        GameRun run = RunGame(dir, c.script, extra, kTimeout);
        ASSERT_NE(run.exitCode, kTimedOut) << "the run hung";
        // Either outcome is accepted: the text is taken and the run ends with 0, or the script is
        // refused with 2. A refusal must name the script on the error output and leaves no dump to
        // check.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.exitCode << "\n" << run.err;
        if (run.exitCode == 2) {
            EXPECT_NE(run.err.find("script:"), std::string::npos) << run.err;
            continue;
        }
        ASSERT_EQ(run.dumps.size(), 1u) << run.out;
        EXPECT_TRUE(Contains(run.dumps[0], kReplacement)) << "the bad bytes are replaced, not dropped";
    }
}

TEST(ScenarioBadInput, ScriptsThatCannotBeReadEndWithStatus2) {
    auto dir = FreshDir("badscript");
    // 2 + 71680 characters, well over the limit of 65536 bytes.
    std::string longLine = "# " + std::string(70 * 1024, 'x') + "\n";
    struct Case {
        const char* what;
        // /proc/self/mem can be opened, but a read from its start fails because nothing is mapped
        // at address 0. That reaches the read error rather than the open error.
        std::string path;
        std::string expected;
    } cases[] = {
        {"a directory", dir.string(), "is a directory"},
        {"a file whose reads fail", "/proc/self/mem", "cannot read the script"},
        {"a file that does not exist", (dir / "none.txt").string(), "cannot open script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run = RunProgram(dir, {"--headless", "--data-dir", dir.string(), "--script", c.path}, kTimeout);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
    {
        SCOPED_TRACE("a line longer than 64 KB, after a good one");
        GameRun run = RunGame(dir, "wait 0.1\n" + longLine + "dump\n", {}, kTimeout);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("script:2: the line is longer than 65536 bytes"), std::string::npos) << run.err;
        EXPECT_TRUE(run.dumps.empty()) << "nothing after the long line runs";
    }
    // Root ignores permission bits and could open the file anyway, so the case is left out for it.
    if (::geteuid() != 0) {
        SCOPED_TRACE("a file without read permission");
        auto path = dir / "locked.txt";
        std::ofstream(path) << "dump\n";
        ::chmod(path.c_str(), 0);
        GameRun run = RunProgram(dir, {"--headless", "--data-dir", dir.string(), "--script", path.string()}, kTimeout);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("cannot open script"), std::string::npos) << run.err;
    }
}

TEST(ScenarioBadInput, NumbersOnTheCommandLineAreCheckedWithStatus2) {
    // Several values are ones strtod would take: nan, inf, a leading space, hexadecimal 0x60 and
    // the 96 of 96dpi. In the case with its own size, the safe area's 400 + 400 uses up the whole
    // height of 800.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--dpi", "nan"}, "--dpi"},
        {{"--dpi", "inf"}, "--dpi"},
        {{"--dpi", "-1"}, "--dpi"},
        {{"--dpi", "2001"}, "--dpi"},
        {{"--dpi", "1e-60"}, "--dpi"},
        {{"--dpi", " 96"}, "--dpi"},
        {{"--dpi", "0x60"}, "--dpi"},
        {{"--dpi", "96dpi"}, "--dpi"},
        {{"--dpi", ""}, "--dpi"},
        {{"--size", "63", "100"}, "--size"},
        {{"--size", "720", "99999999999"}, "--size"},
        {{"--size", "7e2", "1280"}, "--size"},
        {{"--size", "720"}, "--size needs 2 values"},
        {{"--safe-area", "0", "0", "0", "-1"}, "--safe-area"},
        {{"--safe-area", "360", "0", "360", "0"}, "--safe-area"},
        {{"--size", "400", "800", "--safe-area", "0", "400", "0", "400"}, "--safe-area"},
        {{"--safe-area", "0", "0", "0", "1.5"}, "--safe-area"},
    };
    for (const auto& c : cases) {
        std::string line;
        // Brackets make an empty argument or a leading space visible in the trace, as in [--dpi]
        // [] or [--dpi] [ 96].
        for (const auto& a : c.args) line += " [" + a + "]";
        SCOPED_TRACE(line);
        auto dir = FreshDir("badflag");
        std::vector<std::string> extra = c.args;
        GameRun run = RunGame(dir, "dump\n", extra, kTimeout);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // The message must name the option at fault: with a good --size beside a bad --safe-area,
        // it has to be --safe-area.
        EXPECT_NE(run.err.find("solitaire: " + c.expected), std::string::npos) << run.err;
        EXPECT_TRUE(run.dumps.empty());
    }
    auto dir = FreshDir("goodflag");
    // Valid values must still pass: --dpi 0 is allowed although -1 is not, and an inset of 40
    // leaves 760 of the 800 height.
    GameRun good = RunGame(dir, "dump\n", {"--dpi", "0", "--size", "400", "800", "--safe-area", "0", "40", "0", "0"},
                           kTimeout);
    EXPECT_EQ(good.exitCode, 0) << good.err;
}
