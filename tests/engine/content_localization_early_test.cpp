// Texts bound before the tables are read: a start creates its first screen before the language
// tables, so the early lookups must not be reported as missing keys; the check comes when the
// tables are there, and then only for keys they do not hold.
#include <gtest/gtest.h>

#include "engine/Localization.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "tests/engine/content_fixture.h"

using Eng::Localization;

class EarlyLocalization : public content_test::ContentTest {
protected:
    Localization& loc = Eng::Single<Localization>();

    Eng::Text* Bound(Eng::Node& root, const char* key) {
        auto* text = root.CreateChild(key)->AddComponent<Eng::Text>();
        text->SetKey(key);
        return text;
    }
};

TEST_F(EarlyLocalization, TextsBoundBeforeTheTablesAreLookedUpWhenTheyAreRead) {
    auto root = Eng::Node::MakeRoot("root");
    // Each key lives in a different table of the folder, the last one in none.
    Eng::Text* first = Bound(*root, "a.title");
    Eng::Text* second = Bound(*root, "b.tip");
    Eng::Text* missing = Bound(*root, "c.nowhere");
    EXPECT_EQ(LogCount("Localization:"), 0) << "no table read yet, nothing is missing";

    Write("Localization/a.csv", "Key,English,German\na.title,Solitaire,Solitär\n");
    Write("Localization/b.csv", "Key,English,German\nb.tip,Shuffling,Mischen\n");
    ASSERT_EQ(loc.LoadFolder(), 2);
    EXPECT_EQ(first->GetText(), "Solitaire");
    EXPECT_EQ(second->GetText(), "Shuffling");
    EXPECT_EQ(LogCount("\"a.title\""), 0);
    EXPECT_EQ(LogCount("\"b.tip\""), 0) << "a key of a later table is no miss while the first is read";
    EXPECT_EQ(LogCount("no text for \"c.nowhere\""), 1) << "a key no table holds is reported once read";
    EXPECT_EQ(missing->GetText(), "c.nowhere");

    loc.SetLanguage("German");
    EXPECT_EQ(first->GetText(), "Solitär");
    EXPECT_EQ(second->GetText(), "Mischen");
    EXPECT_EQ(LogCount("\"a.title\"") + LogCount("\"b.tip\""), 0);
}
