// The line files: every line whole and valid JSON whatever the text, a torn last line skipped by
// readers and cut off by the next writer, an unwritable folder logged once, and appends from
// several threads never interleaved.
#include <gtest/gtest.h>

#include <thread>

#include "services/JsonlWriter.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Json = nlohmann::json;

TEST(Jsonl, AwkwardTextStaysOneValidLine) {
    auto dir = FreshDir("jsonl");
    const std::string path = (dir / "a.jsonl").string();
    Svc::JsonlWriter w(path);
    const std::string awkward = "quote \" back \\ new\nline tab\t é 日本 \x01";
    ASSERT_TRUE(w.Append(Json{{"s", awkward}}));
    ASSERT_TRUE(w.Append(Json{{"bad", std::string("\xff\xfe ok")}}));  // not UTF-8: replaced, not thrown
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    auto read = Svc::ReadJsonl(path);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0]["s"], awkward);
    EXPECT_EQ(read.lines[1]["bad"], "\xef\xbf\xbd\xef\xbf\xbd ok");
    EXPECT_EQ(read.end, text.size());
}

TEST(Jsonl, TornLastLineIsSkippedThenCutOff) {
    auto dir = FreshDir("jsonl-torn");
    const std::string path = (dir / "a.jsonl").string();
    WriteFile(path, "{\"n\":1}\n{\"n\":2}\n{\"n\":3,\"cut");  // a kill in the middle of line 3
    auto before = Svc::ReadJsonl(path);
    ASSERT_EQ(before.lines.size(), 2u);
    EXPECT_EQ(before.end, Svc::JsonlEnd(path));
    EXPECT_EQ(Svc::ReadJsonl(path, before.end).lines.size(), 0u);  // a reader waits at the torn line

    Svc::JsonlWriter w(path);
    ASSERT_TRUE(w.Append(Json{{"n", 4}}));
    auto after = Svc::ReadJsonl(path);
    ASSERT_EQ(after.lines.size(), 3u);  // the torn fragment did not glue itself to line 4
    EXPECT_EQ(after.lines[2]["n"], 4);
    EXPECT_EQ(ReadFile(path), "{\"n\":1}\n{\"n\":2}\n{\"n\":4}\n");
    // Reading on from where the first read stopped gives exactly the new line.
    auto more = Svc::ReadJsonl(path, before.end);
    ASSERT_EQ(more.lines.size(), 1u);
    EXPECT_EQ(more.lines[0]["n"], 4);
}

TEST(Jsonl, UnwritableFolderIsLoggedOnce) {
    auto dir = FreshDir("jsonl-ro");
    WriteFile(dir / "file", "x");  // a file where the folder should be
    Svc::JsonlWriter w((dir / "file" / "a.jsonl").string());
    Eng::Log::TakeCaptured();
    EXPECT_FALSE(w.Append(Json{{"n", 1}}));
    EXPECT_FALSE(w.Append(Json{{"n", 2}}));
    int count = 0;
    for (const auto& l : Eng::Log::TakeCaptured()) count += l.find("cannot write") != std::string::npos;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Svc::ReadJsonl((dir / "file" / "a.jsonl").string()).lines.empty());
}

TEST(Jsonl, ThreadsNeverInterleaveLines) {
    auto dir = FreshDir("jsonl-threads");
    const std::string path = (dir / "a.jsonl").string();
    Svc::JsonlWriter w(path);
    const std::string pad(3000, 'x');  // long lines, so a split write would show
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) w.Append(Json{{"t", t}, {"i", i}, {"pad", pad}});
        });
    for (auto& th : threads) th.join();
    auto read = Svc::ReadJsonl(path);
    ASSERT_EQ(read.lines.size(), 200u);
    std::vector<int> next(4, 0);
    for (const auto& l : read.lines) {
        const int t = l["t"];
        EXPECT_EQ(l["i"], next[t]++);  // each thread's lines in its order
    }
}
