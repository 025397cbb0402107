/*
 * Checks the CSV parser and the string tables built on it: lookup with its fallbacks, change of
 * language, merging of tables and texts bound to a key. The parser tests need no engine, while the
 * others use the localization object of the fixture's fresh context, so each starts without
 * tables. Most of them call LoadSample first, whose gaps are what the fallback tests rely on.
 */
#include <gtest/gtest.h>

#include "engine/Localization.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "tests/engine/content_fixture.h"

using Eng::Localization;
using Eng::ParseCsv;
using Rows = std::vector<std::vector<std::string>>;

TEST(ContentCsv, QuotingLineEndsAndBlankLines) {
    struct Case {
        const char* what;
        std::string text;
        Rows rows;
    };
    // A blank line gives no row, but a quoted empty field does. CRLF counts as one line end,
    // otherwise the mixed case would not come out as three plain rows.
    const Case cases[] = {
        {"plain with trailing newline", "k,English\na,b\n", {{"k", "English"}, {"a", "b"}}},
        {"comma inside quotes", "a,\"x, y\"", {{"a", "x, y"}}},
        {"doubled quote", "a,\"say \"\"hi\"\"\"", {{"a", "say \"hi\""}}},
        {"newline inside quotes", "a,\"one\ntwo\"\nb,c", {{"a", "one\ntwo"}, {"b", "c"}}},
        {"CRLF and CR", "a,b\r\nc,d\re,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"byte-order mark", "\xEF\xBB\xBF" "Key,English", {{"Key", "English"}}},
        {"empty fields kept", "a,,\n,b", {{"a", "", ""}, {"", "b"}}},
        {"blank lines skipped", "a\n\n\nb\n", {{"a"}, {"b"}}},
        {"empty quoted field is a row", "\"\"", {{""}}},
        {"UTF-8 untouched", "k,\"日本語, テスト\"", {{"k", "日本語, テスト"}}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ParseCsv(c.text, &error), c.rows) << c.what;
        EXPECT_EQ(error, "") << c.what;
    }
}

TEST(ContentCsv, UnclosedQuoteRunsToTheEndAndSaysSo) {
    std::string error;
    auto rows = ParseCsv("a,b\nc,\"open\nd,e", &error);
    EXPECT_EQ(rows, (Rows{{"a", "b"}, {"c", "open\nd,e"}}));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

class ContentLocalization : public content_test::ContentTest {
protected:
    Localization& loc = Eng::Single<Localization>();

    // The gaps matter: "menu.undo" has no French, "menu.only_fr" has neither English nor German,
    // and the "menu.quote" row stops before its German cell.
    void LoadSample() {
        ASSERT_TRUE(loc.LoadCsv("Key,English,French,German\n"
                                "menu.new,New game,Nouvelle partie,Neues Spiel\n"
                                "menu.undo,Undo,,Rückgängig\n"
                                "menu.only_fr,,Seulement,\n"
                                "menu.quote,\"Say \"\"hi\"\", then go\",\"Dis \"\"salut\"\"\"\n",
                                "sample"));
    }
};

TEST_F(ContentLocalization, LooksUpWithEnglishAndKeyFallbacks) {
    LoadSample();
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "French", "German"}));
    EXPECT_EQ(loc.Language(), "English");
    EXPECT_EQ(loc.Get("menu.quote"), "Say \"hi\", then go");

    loc.SetLanguage("French");
    struct Case {
        const char* key;
        const char* text;
    };
    // The order is the current language, then English, then the key itself.
    const Case french[] = {
        {"menu.new", "Nouvelle partie"},
        {"menu.undo", "Undo"},           // empty French cell -> English
        {"menu.only_fr", "Seulement"},
        {"menu.quote", "Dis \"salut\""},
        {"menu.missing", "menu.missing"},  // no row -> the key
    };
    for (const auto& c : french) EXPECT_EQ(loc.Get(c.key), c.text) << c.key;

    loc.SetLanguage("German");
    EXPECT_EQ(loc.Get("menu.only_fr"), "menu.only_fr");  // neither German nor English
}

TEST_F(ContentLocalization, EachMissIsLoggedOncePerKeyAndLanguage) {
    LoadSample();
    loc.SetLanguage("French");
    // Drops whatever the load and the switch logged, so that only the lookups below are counted.
    ClearLog();
    for (int i = 0; i < 3; ++i) {
        // Counts as a miss although English supplies the text.
        loc.Get("menu.undo");
        loc.Get("menu.missing");
    }
    EXPECT_EQ(LogCount("menu.undo"), 1);
    EXPECT_EQ(LogCount("menu.missing"), 1);
    ClearLog();
    // The same key is reported again, because misses are remembered for each language separately.
    loc.SetLanguage("German");
    loc.Get("menu.missing");
    EXPECT_EQ(LogCount("menu.missing"), 1);
}

TEST_F(ContentLocalization, UnknownLanguageIsKeptAndFallsBackToEnglish) {
    LoadSample();
    loc.SetLanguage("Klingon");
    // The name is kept as set even though no table has such a column, so every lookup falls
    // through to English.
    EXPECT_EQ(loc.Language(), "Klingon");
    EXPECT_FALSE(loc.HasLanguage("Klingon"));
    EXPECT_EQ(loc.Get("menu.new"), "New game");
}

TEST_F(ContentLocalization, ListenersHearChangesOnlyAndMayRemoveThemselves) {
    LoadSample();
    int a = 0, b = 0;
    // Declared before the call because the handler captures it by reference and needs the id that
    // the call returns.
    Localization::ListenerId idA = 0;
    idA = loc.AddLanguageChangedListener([&] {
        ++a;
        // Removal in the middle of a notification must not cost the second listener its turn: it
        // still hears both French and German.
        loc.RemoveLanguageChangedListener(idA);
    });
    Localization::ListenerId idB = loc.AddLanguageChangedListener([&] { ++b; });
    loc.SetLanguage("French");
    loc.SetLanguage("French");  // no change, no notice
    loc.SetLanguage("German");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    loc.RemoveLanguageChangedListener(idB);
    loc.SetLanguage("English");
    EXPECT_EQ(b, 2);
}

TEST_F(ContentLocalization, TablesMergeAndLaterRowsFillOnlyTheirCells) {
    LoadSample();
    // Columns are matched by their header, not their position: English comes third here, and
    // Spanish is added after the known languages.
    ASSERT_TRUE(loc.LoadCsv("Key,Spanish,English\nmenu.new,Nuevo juego,\nmenu.extra,Extra,More\n", "more"));
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "French", "German", "Spanish"}));
    EXPECT_EQ(loc.Get("menu.new"), "New game");  // the empty English cell leaves the old text
    loc.SetLanguage("Spanish");
    EXPECT_EQ(loc.Get("menu.new"), "Nuevo juego");
    EXPECT_EQ(loc.Get("menu.extra"), "Extra");
    loc.SetLanguage("French");
    EXPECT_EQ(loc.Get("menu.extra"), "More");
}

TEST_F(ContentLocalization, RejectsTablesWithoutLanguages) {
    // No text, blank lines only, and a header with nothing but the key column are all refused and
    // leave no language behind.
    for (const char* text : {"", "\n\n", "Key\nmenu.new\n"}) {
        EXPECT_FALSE(loc.LoadCsv(text, "bad")) << text;
    }
    EXPECT_TRUE(loc.Languages().empty());
    EXPECT_EQ(loc.Get("menu.new"), "menu.new");
}

TEST_F(ContentLocalization, LoadsEveryTableOfTheFolder) {
    Write("Localization/a.csv", "Key,English\nx,From A\n");
    Write("Localization/b.csv", "Key,English,French\ny,From B,De B\n");
    Write("Localization/notes.txt", "Key,English\nz,ignored\n");
    // The count is of tables read; the .txt file has valid content but is passed over for its
    // extension.
    EXPECT_EQ(loc.LoadFolder(), 2);
    EXPECT_EQ(loc.Get("x"), "From A");
    EXPECT_EQ(loc.Get("y"), "From B");
    EXPECT_FALSE(loc.HasKey("z"));
}

TEST_F(ContentLocalization, BoundTextsFollowTheLanguage) {
    LoadSample();
    auto root = Eng::Node::MakeRoot("root");
    auto* text = root->CreateChild("Label")->AddComponent<Eng::Text>();
    text->SetKey("menu.new");
    EXPECT_EQ(text->GetText(), "New game");
    loc.SetLanguage("German");
    EXPECT_EQ(text->GetText(), "Neues Spiel");
    // A listener already sees the new text.
    std::string seen;
    // Reading the text inside the listener, not after SetLanguage returns, is what proves that
    // bound texts are refreshed first.
    loc.AddLanguageChangedListener([&] { seen = text->GetText(); });
    loc.SetLanguage("French");
    EXPECT_EQ(seen, "Nouvelle partie");
}
