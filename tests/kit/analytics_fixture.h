#pragma once
// A backend that writes down every call it gets, and a context with an in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/KzLog.h"
#include "tests/data/prefs_testutil.h"

namespace AnalyticsTest {

// How many recorded log lines hold `part`.
inline std::size_t CountLines(const PrefsTest::LogRecorder& log, const std::string& part) {
    std::size_t n = 0;
    for (const auto& [level, line] : log.Lines()) n += line.find(part) != std::string::npos;
    return n;
}

using Kz::AnalyticsAbstract;
using Mode = AnalyticsAbstract::Mode;

// Each call as one line: "event Level_Start", "float day7_login 11", "dict NAME k=v;",
// "ad ADBanner Click admobm", "recommend NAME value", "init", "pause", "resume".
class RecordingBackend : public AnalyticsAbstract {
public:
    explicit RecordingBackend(Mode mode = Mode::Firebase, std::vector<std::string>* shared = nullptr)
        : mode_(mode), calls_(shared ? shared : &own_) {}

    void Init() override { Add("init"); }
    void OnEvent(const std::string& n) override { Add("event " + n); }
    void OnEvent(const std::string& n, float v) override {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        Add("float " + n + " " + s);
    }
    void OnEvent(const std::string& n, const Kz::EventValues& values) override {
        std::string s = "dict " + n + " ";
        for (const auto& [k, v] : values) s += k + "=" + v + ";";
        Add(s);
    }
    void OnAdEvent(const std::string& form, const std::string& action, const std::string& type) override {
        Add("ad " + form + " " + action + " " + type);
    }
    void OnRecommendEvent(const std::string& n, const std::string& v) override { Add("recommend " + n + " " + v); }
    void OnPause() override { Add("pause"); }
    void OnResume() override { Add("resume"); }
    Mode GetMode() const override { return mode_; }

    const std::vector<std::string>& Calls() const { return *calls_; }
    void Clear() { calls_->clear(); }

private:
    void Add(std::string s) { calls_->push_back(tag_ + std::move(s)); }

public:
    std::string tag_;  // put before every line (to tell backends apart in a shared list)

private:
    Mode mode_;
    std::vector<std::string> own_;
    std::vector<std::string>* calls_;
};

class AnalyticsTestBase : public ::testing::Test {
protected:
    void TearDown() override { Kz::KzLog::SetLevels(Kz::KzLog::kAllLevels); }

    Kz::AnalyticsManager& Manager() { return Kz::AnalyticsManager::Instance(); }

    // A ready manager with one recording Firebase-mode backend.
    RecordingBackend& InitWithOne() {
        auto b = std::make_shared<RecordingBackend>();
        Manager().Init(Kz::AnalyticsManager::Backends{b});
        b->Clear();
        return *b;
    }

    Eng::Context ctx;
};

}  // namespace AnalyticsTest
