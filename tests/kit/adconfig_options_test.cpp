// Option strings: the two parsers, the typed option reads and their defaults on bad numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/ads/AdConfig.h"

using Kz::AdConfig;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {
// Copies the entries in iteration order, so the comparisons check the order of names as well as
// their values.
Pairs Items(const AdConfig::OptDict& d) { return Pairs(d.begin(), d.end()); }
}  // namespace

TEST(AdConfigOptions, ParserParams2Dict) {
    const struct {
        std::string text;
        Pairs want;
    } cases[] = {
        {"", {}},
        {"a=1;b=0;c=x", {{"a", "1"}, {"b", "0"}, {"c", "x"}}},
        {"u=p?a=b", {{"u", "p?a=b"}}},                       // split at the first '='
        {"a=1;a=2;b=3", {{"a", "2"}, {"b", "3"}}},           // a repeat overwrites in place
        {"noeq;=5;k=;;x=y;", {{"k", ""}, {"x", "y"}}},       // no '=', empty name: skipped
        {";;;", {}},
        {"sp ace = v ", {{"sp ace ", " v "}}},               // names and values are taken as they are
    };
    for (const auto& c : cases) EXPECT_EQ(Items(AdConfig::ParserParams2Dict(c.text)), c.want) << c.text;
}

TEST(AdConfigOptions, ParserParamsKeepsOnlyTwoPartItemsInOrderWithDuplicates) {
    // An item must split into exactly two parts, so "b" and "c=2=3" are dropped. The dictionary
    // parser differs: it splits at the first '=' and skips an empty name, whereas "=z" is kept
    // here.
    EXPECT_EQ(AdConfig::ParserParams("a=1;b;c=2=3;a=4;=z;k="),
              (Pairs{{"a", "1"}, {"a", "4"}, {"", "z"}, {"k", ""}}));
    EXPECT_TRUE(AdConfig::ParserParams("").empty());
}

TEST(AdConfigOptions, IntegerReadsTakeTheDefaultUnlessAWhole32BitNumber) {
    // 99 is the default passed in, so it marks the refused texts. Spaces around the number and a
    // leading plus are accepted; a space after the sign, a fraction, an exponent or trailing
    // letters are not. The lowest value is written as a difference because 2147483648 by itself
    // does not fit an int.
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"7", 7},           {" 7 ", 7},          {"+7", 7},           {"-3", -3},
        {"2147483647", 2147483647},              {"-2147483648", -2147483647 - 1},
        {"2147483648", 99}, {"-2147483649", 99}, {"99999999999999999999", 99},
        {"", 99},           {"x", 99},           {"1.5", 99},         {"1e3", 99},
        {"0x10", 99},       {"- 1", 99},         {"+", 99},           {"12abc", 99},
    };
    for (const auto& c : cases) {
        AdConfig::OptDict d;
        d["k"] = c.text;
        EXPECT_EQ(AdConfig::GetOptAsInt(d, "k", 99), c.want) << '"' << c.text << '"';
    }
    AdConfig::OptDict d;
    // A null dictionary and an absent name both lead to the default.
    EXPECT_EQ(AdConfig::GetOptAsInt(nullptr, "k", 5), 5);
    EXPECT_EQ(AdConfig::GetOptAsInt(d, "absent", 5), 5);
}

TEST(AdConfigOptions, FlagsAreOnOnlyForTheInteger1) {
    // The text is read as an integer and compared with 1, so " 1" is on, while "2" is off although
    // it is not zero. "true" is no number and counts as off.
    for (auto [text, on] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {" 1", true}, {"2", false}, {"0", false}, {"true", false}, {"-1", false}, {"", false}}) {
        AdConfig::OptDict d;
        d["banner_on"] = text;
        EXPECT_EQ(AdConfig::GetOptAsFlag(d, "banner_on"), on) << text;
    }
}

TEST(AdConfigOptions, DoubleAndStringReads) {
    // Exponents are accepted here, unlike in the integer read: -1e2 is -100. Infinity, NaN and
    // 1e999, which is beyond a double's range, give the default, as do "x" and the empty value.
    AdConfig::OptDict d = AdConfig::ParserParams2Dict("a=2.5;b=-1e2;c=inf;d=nan;e=1e999;f=x;g=");
    EXPECT_EQ(AdConfig::GetOptAsDoublt(d, "a", 7), 2.5);
    EXPECT_EQ(AdConfig::GetOptAsDoublt(d, "b", 7), -100);
    for (const char* k : {"c", "d", "e", "f", "g", "absent"}) EXPECT_EQ(AdConfig::GetOptAsDoublt(d, k, 7), 7) << k;
    EXPECT_EQ(AdConfig::GetOptAsDoublt(nullptr, "a", 7), 7);
    EXPECT_EQ(AdConfig::GetOptAsString(d, "g", "def"), "");  // present but empty is not absent
    EXPECT_EQ(AdConfig::GetOptAsString(d, "absent", "def"), "def");
    EXPECT_EQ(AdConfig::GetOptAsString(nullptr, "a", "def"), "def");
}

// Random bytes through both parsers and the reads: nothing crashes, every name is non-empty and
// '='-free, and the list form never holds more than the string has items.
TEST(AdConfigOptions, FuzzedStrings) {
    // The fixed seed produces the same strings on every run, so a failure can be repeated.
    std::mt19937 rng(13);
    // Separators appear more than once to make them frequent, and the last two bytes add a control
    // character and a value outside ASCII.
    const std::string alphabet = "ab=;=;1-9 \t\x01\xff";
    for (int n = 0; n < 2000; ++n) {
        // Lengths run from 0 to 39, so the empty string can come up too.
        std::string s(rng() % 40, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        const auto dict = AdConfig::ParserParams2Dict(s);
        for (const auto& [k, v] : dict) {
            EXPECT_FALSE(k.empty());
            EXPECT_EQ(k.find('='), std::string::npos);
            EXPECT_EQ(k.find(';'), std::string::npos);
            EXPECT_EQ(v.find(';'), std::string::npos);
            (void)AdConfig::GetOptAsInt(dict, k, 0);
            // The default of 0 is finite, so this fails only if the read lets an infinity or a NaN
            // through.
            EXPECT_TRUE(std::isfinite(AdConfig::GetOptAsDoublt(dict, k, 0)));
        }
        const auto list = AdConfig::ParserParams(s);
        // A string with n semicolons has at most n + 1 items: "a=1;b=2" has one semicolon and two
        // items. Dropped items only make the list shorter.
        EXPECT_LE(list.size(), static_cast<std::size_t>(std::count(s.begin(), s.end(), ';') + 1));
    }
}
