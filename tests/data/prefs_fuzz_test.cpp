// Generated input: thousands of random and mutated texts as prefs.json. Start-up must never stop:
// every text either loads or is set aside with a logged fallback, and whatever loads survives a
// write and read back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/PrefStore.h"
#include "tests/data/prefs_testutil.h"

using Eng::PrefStore;
using PrefsTest::LogRecorder;
using PrefsTest::ScratchDir;
using PrefsTest::WriteFile;

namespace {

std::string ValidText(std::mt19937& rng) {
    PrefStore s;
    std::uniform_int_distribution<int> count(0, 12), kind(0, 2), len(0, 20);
    std::uniform_int_distribution<int> byte(0, 255);
    int n = count(rng);
    for (int i = 0; i < n; ++i) {
        std::string key = "k" + std::to_string(i);
        switch (kind(rng)) {
            case 0: s.SetInt(key, static_cast<std::int32_t>(rng())); break;
            case 1: {
                std::uint32_t bits = rng();
                float f;
                std::memcpy(&f, &bits, sizeof f);  // any bit pattern: NaNs, denormals, infinities
                s.SetFloat(key, f);
                break;
            }
            default: {
                std::string v;
                for (int j = len(rng); j > 0; --j) v += static_cast<char>(byte(rng) & 0x7f);
                s.SetString(key, v + "é日");
            }
        }
    }
    return s.Serialize();
}

std::string Mutate(std::string text, std::mt19937& rng) {
    static const char* const kPieces[] = {"{", "}", "[", "]", "\"", ":", ",", "\\", "\\u", "\\ud800", "null",
                                          "true", "1e999", "-", "0x", "{\"float\":", "\"format\":", "\xff",
                                          "\xc3", "\xe6\x97", "\n", " ", "\"values\":{}"};
    std::uniform_int_distribution<int> ops(1, 6), op(0, 5), byte(0, 255);
    for (int n = ops(rng); n > 0; --n) {
        std::size_t size = text.size();
        std::uniform_int_distribution<std::size_t> pos(0, size);
        switch (op(rng)) {
            case 0:  // flip a byte
                if (size) text[pos(rng) % size] = static_cast<char>(byte(rng));
                break;
            case 1:  // truncate, as a torn write would
                text.resize(pos(rng));
                break;
            case 2:  // insert a piece of JSON syntax
                text.insert(pos(rng), kPieces[rng() % std::size(kPieces)]);
                break;
            case 3: {  // delete a span
                std::size_t at = pos(rng);
                text.erase(at, std::min<std::size_t>(rng() % 8, size - at));
                break;
            }
            case 4: {  // duplicate a span
                std::size_t at = pos(rng);
                text.insert(pos(rng) % (text.size() + 1), text.substr(at, rng() % 16));
                break;
            }
            default:  // change a digit
                for (char& c : text)
                    if (c >= '0' && c <= '9' && rng() % 4 == 0) c = static_cast<char>('0' + rng() % 10);
        }
    }
    return text;
}

std::string RandomBytes(std::mt19937& rng) {
    std::string s(rng() % 64, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::string DeepNesting(std::mt19937& rng) {
    std::size_t depth = 1000 + rng() % 20000;
    std::string open = rng() % 2 ? "[" : "{\"a\":";
    std::string s = R"({"format":1,"values":{"x":)";
    for (std::size_t i = 0; i < depth; ++i) s += open;
    return s;
}

}  // namespace

TEST(PrefStoreFuzz, AnyFileTextLoadsOrFallsBackWithALogLine) {
    std::mt19937 rng(20240611);
    ScratchDir dir;
    LogRecorder log;
    int loaded = 0, setAside = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        switch (i % 10) {
            case 0: text = RandomBytes(rng); break;
            case 1: text = i % 100 == 1 ? DeepNesting(rng) : ValidText(rng); break;
            default: text = Mutate(ValidText(rng), rng);
        }
        WriteFile(dir / "prefs.json", text);
        log.Clear();

        PrefStore s;
        PrefStore::LoadSource source = s.Load(dir.str());
        if (source == PrefStore::LoadSource::Main) {
            ++loaded;
            // Whatever was read is kept faithfully: written and read again it is the same text.
            std::string once = s.Serialize();
            auto again = PrefStore::Parse(once);
            ASSERT_TRUE(again) << "input #" << i;
            PrefStore t;
            for (const auto& [k, v] : *again) {
                if (auto* n = std::get_if<std::int32_t>(&v)) t.SetInt(k, *n);
                else if (auto* f = std::get_if<float>(&v)) t.SetFloat(k, *f);
                else t.SetString(k, std::get<std::string>(v));
            }
            ASSERT_EQ(t.Serialize(), once) << "input #" << i;
        } else {
            ++setAside;
            ASSERT_EQ(source, PrefStore::LoadSource::Empty) << "input #" << i;
            ASSERT_EQ(s.Count(), 0u);
            ASSERT_TRUE(log.Has(Eng::Log::Level::Error, "prefs.json is unusable")) << "input #" << i;
            auto aside = dir.EntriesStartingWith("prefs.json.corrupt-");
            ASSERT_EQ(aside.size(), 1u) << "input #" << i;
            std::filesystem::remove(dir / aside[0]);
        }
        // The store still works after any input (on disk only now and then: flushes are slow).
        s.SetInt("after", i);
        if (i % 200 == 0) {
            ASSERT_TRUE(s.Flush());
            std::filesystem::remove(dir / "prefs.json.bak");
        }
    }
    // Both paths were exercised in quantity.
    EXPECT_GT(loaded, 500);
    EXPECT_GT(setAside, 1500);
}
