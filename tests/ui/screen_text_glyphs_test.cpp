// Every text of the screens' table, in every language, is drawn by a font that has all its
// characters: the font the game picks for that language (SDL platform, headless).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Localization.h"
#include "engine/sdl/SdlPlatform.h"
#include "ui/I18NManager.h"

namespace ScreenTest {
namespace {

using Quen::I18NManager;

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ScreenGlyphs, EveryTextHasItsGlyphsInTheLanguagesFont) {
    Eng::SdlPlatform::Options o;
    o.headless = true;
    o.frameWidth = 64;
    o.frameHeight = 64;
    o.assetsDir = SOL_ASSETS_DIR;
    std::string error;
    auto platform = Eng::SdlPlatform::Create(o, &error);
    ASSERT_TRUE(platform) << error;

    const auto rows = Eng::ParseCsv(ReadSource("assets/Localization/common.csv"));
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string>& header = rows[0];
    const auto& supported = I18NManager::suportLanguageDict();
    int checked = 0;
    for (std::size_t col = 1; col < header.size(); ++col) {
        const std::string& language = header[col];
        EXPECT_TRUE(supported.count(language)) << "column of an unknown language: " << language;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            ASSERT_GT(rows[r].size(), col) << rows[r][0] << " has no " << language << " text";
            const std::string& text = rows[r][col];
            EXPECT_FALSE(text.empty()) << rows[r][0] << " has no " << language << " text";
            for (const char* base : {"default", "bold"}) {
                Eng::TextStyle style{I18NManager::FontFor(language, base), 24};
                EXPECT_TRUE(platform->FontHasGlyphs(style, text))
                    << language << " " << rows[r][0] << " \"" << text << "\" in " << style.font;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);

    // The language list shows every name in the current language's font: each must be drawable
    // in every supported language's font (the Latin font falls back to CJK per text).
    const std::vector<std::string> languages = {"English", "French",  "German",   "Korean",            "Portuguese",
                                                "Russian", "Spanish", "Japanese", "ChineseSimplified", "ChineseTraditional"};
    for (const std::string& current : languages) {
        for (const auto& [language, shown] : supported) {
            Eng::TextStyle style{I18NManager::FontFor(current, "default"), 24};
            Eng::TextStyle cjk{"cjk", 24};
            const bool drawable = platform->FontHasGlyphs(style, shown) ||
                                  (!I18NManager::UsesCjkFont(current) && platform->FontHasGlyphs(cjk, shown));
            EXPECT_TRUE(drawable) << shown << " in " << current;
        }
    }
}

}  // namespace
}  // namespace ScreenTest
