// The asset check covers every template the code builds, the bars and the hint figures
// included; without one of them the check fails, and the game logs the loss and keeps running.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::RunProgram;

namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 120;
const char* const kNeeded[] = {"UIMenu", "UITop", "HintCards", "MagicMove"};

// An assets folder like the built one without Prefabs/<name>.json (the other entries are links).
fs::path AssetsWithout(const fs::path& dir, const std::string& name) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets / "Prefabs");
    for (const auto& e : fs::directory_iterator(SOL_ASSETS_DIR))
        if (e.path().filename() != "Prefabs") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(SOL_ASSETS_DIR) / "Prefabs"))
        if (e.path().filename() != name + ".json") fs::copy(e.path(), assets / "Prefabs" / e.path().filename());
    return assets;
}

GameRun CheckAssets(const fs::path& dir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--check-assets", "--data-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(dir, args, kTimeout);
}

}  // namespace

TEST(ScenarioTemplates, TheCheckListsTheTemplatesTheCodeBuilds) {
    auto dir = FreshDir("templates");
    GameRun run = CheckAssets(dir);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const char* name : kNeeded)
        EXPECT_NE(run.out.find(std::string("checked: template Prefabs/") + name + "\n"), std::string::npos)
            << name << "\n" << run.out;
}

TEST(ScenarioTemplates, AMissingTemplateFailsTheCheckAndIsLogged) {
    for (const char* name : kNeeded) {
        SCOPED_TRACE(name);
        auto dir = FreshDir("notemplate");
        fs::path assets = AssetsWithout(dir, name);
        GameRun check = CheckAssets(dir, {"--assets", assets.string()});
        EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
        EXPECT_NE(check.out.find(std::string("missing: template Prefabs/") + name), std::string::npos) << check.out;

        // The bars are built at start; the game says which one it lost and plays on.
        const bool bar = std::string(name) == "UIMenu" || std::string(name) == "UITop";
        if (!bar) continue;
        GameRun run = TestSupport::RunGame(dir, "settle\nstock\nsettle\ndump\n", {"--assets", assets.string()}, kTimeout);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u);
        bool logged = false;
        for (const auto& line : run.dumps[0]["log"])
            logged = logged || line.get<std::string>().find(std::string("Prefabs/") + name) != std::string::npos;
        EXPECT_TRUE(logged) << run.dumps[0]["log"].dump();
        const auto& stacks = run.dumps[0]["stacks"];
        EXPECT_GT(stacks[11].size() + stacks[12].size() + stacks[13].size(), 0u) << "the table still plays";
    }
}
