// Every text of the dialogs' table, in every language, is drawable by the fonts the game uses
// for that language (SDL platform, headless), and every supported language has all of them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/sdl/SdlPlatform.h"
#include "ui/I18NManager.h"

namespace ScreenTest {
namespace {

using Quen::I18NManager;

// Loads the dialogs' table from the source tree and checks it cell by cell: the first row names
// the languages, and each later row holds a key followed by its texts. Each text is tried with the
// regular and the bold font that FontFor picks for its column's language.
TEST(DialogGlyphs, EveryTextIsCompleteAndDrawableInItsLanguagesFonts) {
    Eng::SdlPlatform::Options o;
    o.headless = true;
    o.frameWidth = 64;
    o.frameHeight = 64;
    o.assetsDir = SOL_ASSETS_DIR;
    std::string error;
    auto platform = Eng::SdlPlatform::Create(o, &error);
    ASSERT_TRUE(platform) << error;

    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/assets/Localization/dialogs.csv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto rows = Eng::ParseCsv(text.str());
    // A file that cannot be opened leaves the text empty, and the test stops here before rows[0]
    // is read.
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string>& header = rows[0];
    Eng::Context ctx;
    const I18NManager i18n;
    // The first header cell stands over the keys, so the languages start at the second.
    const std::set<std::string> columns(header.begin() + 1, header.end());
    for (const std::string& language : i18n.GetSuportLanguages())
        EXPECT_TRUE(columns.count(language)) << "no column for " << language;

    std::set<std::string> keys;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::string& key = rows[r][0];
        // insert reports false in second when the key was already there.
        EXPECT_TRUE(keys.insert(key).second) << key << " appears twice";
        // This must hold before the loop below, which indexes the row by the header's columns.
        ASSERT_EQ(rows[r].size(), header.size()) << key;
        for (std::size_t col = 1; col < header.size(); ++col) {
            const std::string& language = header[col];
            const std::string& s = rows[r][col];
            EXPECT_FALSE(s.empty()) << key << " has no " << language << " text";
            for (const char* base : {"default", "bold"}) {
                const Eng::TextStyle style{I18NManager::FontFor(language, base), 24};
                EXPECT_TRUE(platform->FontHasGlyphs(style, s)) << language << " " << key << " \"" << s << "\" in " << style.font;
            }
        }
    }
}

}  // namespace
}  // namespace ScreenTest
