// The asset check builds every template and fails on a part a view needs that its template
// lacks, naming the view, the part and the template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/GameRunner.h"

namespace {

namespace fs = std::filesystem;

// An assets folder like the built one whose Prefabs/<name>.json has `from` replaced by `to`.
fs::path AssetsWithEdit(const fs::path& dir, const std::string& name, const std::string& from, const std::string& to) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets / "Prefabs");
    // Prefabs is left out of the links because the edit below would otherwise write through the
    // link into the built assets.
    for (const auto& e : fs::directory_iterator(SOL_ASSETS_DIR))
        if (e.path().filename() != "Prefabs") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    fs::copy(fs::path(SOL_ASSETS_DIR) / "Prefabs", assets / "Prefabs", fs::copy_options::recursive);
    const fs::path file = assets / "Prefabs" / (name + ".json");
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value. A text that isn't found fails the test here, and the template stays
    // unedited.
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first match is replaced, so `from` has to match the intended part first.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the program reads it.
    std::ofstream(file) << s;
    return assets;
}

}  // namespace

TEST(ScenarioTemplateParts, ARenamedPartFailsTheCheck) {
    struct Case {
        const char* templ;
        const char* from;
        const char* to;
        const char* expected;
    };
    // An empty `expected` means the check must still pass without that part; otherwise it is the
    // text the check must print.
    const Case cases[] = {
        {"UIMessageBoxYN", "\"name\": \"CancelButton\"", "\"name\": \"NoButton\"", ""},  // optional part
        {"UIMessageBoxOK", "\"name\": \"Content\"", "\"name\": \"Body\"",
         "missing: part: UIMessageBox needs \"Box/Content\" (Prefabs/UIMessageBoxOK)"},
        {"UIOption", "\"name\": \"NtfOffToggle\"", "\"name\": \"NotifyOff\"",
         "missing: part: UIOption needs \"Panel/Rows/Notify/Switch/NtfOffToggle\" (Prefabs/UIOption)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        // Each case needs its own clean folder: creating a link whose name already exists throws,
        // and an earlier edit would carry over.
        auto dir = TestSupport::FreshDir("templateparts");
        fs::path assets = AssetsWithEdit(dir, c.templ, c.from, c.to);
        auto run = TestSupport::RunProgram(
            dir, {"--headless", "--check-assets", "--data-dir", dir.string(), "--assets", assets.string()}, 120);
        if (*c.expected) {
            EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
            EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        }
    }
}
