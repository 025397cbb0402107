// A start of the real program in each language logs no missing-text warning: every text the
// start shows (the loading screen, the bars, the table) has its key in the tables.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

TEST(ScenarioStartLog, NoMissingTextWarningInAnyLanguage) {
    for (const char* language : {"English", "French", "German", "Korean", "Portuguese", "Russian", "Spanish",
                                 "Japanese", "ChineseSimplified", "ChineseTraditional"}) {
        SCOPED_TRACE(language);
        auto dir = FreshDir("startlog");
        // The language is read at start, so the first run only stores it.
        auto first = RunGame(dir, std::string("pref Setting_Language ") + language + "\nquit\n");
        ASSERT_EQ(first.exitCode, 0) << first.err;
        auto run = RunGame(dir, "settle\ndump\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 1u);
        EXPECT_EQ(run.dumps[0]["language"], language);
        std::istringstream log(run.err);
        for (std::string line; std::getline(log, line);) {
            const bool missing = line.find("Localization: no text for") != std::string::npos ||
                                 (line.find("Localization: \"") != std::string::npos &&
                                  line.find(" text; using ") != std::string::npos);
            EXPECT_FALSE(missing) << line;
        }
    }
}
