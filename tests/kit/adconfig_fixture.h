/*
 * Prepares the surroundings in which tests run the shared AdConfig. Env writes the local defaults
 * into a fresh assets folder, then listens for the ready message and records what it saw; starting
 * the configuration is left to the test. FakeProvider plays a remote service whose readiness and
 * failures can be changed while a test runs, and Fake wraps one in a shared pointer.
 */
#pragma once
// A context with an engine, an assets folder holding a small local defaults file, and a provider
// whose answers a test sets.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "kit/ads/AdConfig.h"
#include "kit/ads/MsgDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "tests/services/ServicesFixture.h"

namespace AdConfigTest {

using Kz::AdConfig;
using Kz::RemoteMode;

// The local defaults the tests' assets hold.
inline const char* kLocalDefaults =
    "key,note,value\n"
    "adm_provider,adapters,admobm=1\n"
    "ad_opts,formats,full_on=1;rewardedvideo_on=1;retry_times=5;retry_interval=10\n"
    "full_opts_extra,count mode,times=3\n"
    "admob_extra_config,json cannot be served locally,x\n";

class FakeProvider : public Kz::RemoteConfigProvider {
public:
    FakeProvider(RemoteMode mode, Kz::StringDict values, bool ready = true)
        : mode_(mode), values_(std::move(values)), ready_(ready) {}

    void Init() override { ++inits; }
    bool Ready() override { return ready_; }
    // An unknown key gives an empty string, the same as a key stored empty; HasKey tells the two
    // apart.
    std::string GetValue(const std::string& key) override {
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    RemoteMode GetMode() const override { return mode_; }
    // Ignores the key and returns the number the test set. With throws on, the three typed reads
    // fail, while GetValue and HasKey go on answering.
    double DoubleValue(const std::string&) override {
        if (throws) throw std::runtime_error("boom");
        return number;
    }
    bool BoolValue(const std::string&) override {
        if (throws) throw std::runtime_error("boom");
        return true;
    }
    std::string StringValue(const std::string& key) override {
        if (throws) throw std::runtime_error("boom");
        return GetValue(key);
    }
    bool HasKey(const std::string& key) override { return values_.count(key) > 0; }

    void SetReady(bool r) { ready_ = r; }

    int inits = 0;
    bool throws = false;
    double number = 0;

private:
    RemoteMode mode_;
    Kz::StringDict values_;
    bool ready_;
};

struct Env : SvcTest::Env {
    explicit Env(const std::string& name, const char* localDefaults = kLocalDefaults,
                 const std::string& servicesJson = "{}")
        : SvcTest::Env(SvcTest::FreshDir(name), servicesJson) {
        // Passing null leaves the file out, for a test without local defaults.
        if (localDefaults) SvcTest::WriteFile(assets / "Text" / "default_and.txt", localDefaults);
        // Counts the messages, so a repeat shows, and notes whether ready was already set when the
        // message arrived.
        Kz::Broadcaster::AddListener(Kz::MsgDefine::MESSAGE_ADCONFIG_READY, [this] {
            ++readyMessages;
            readyWhenHeard = AdConfig::Instance().ready;
        });
    }

    AdConfig& Config() { return AdConfig::Instance(); }

    int readyMessages = 0;
    bool readyWhenHeard = false;
};

inline std::shared_ptr<FakeProvider> Fake(RemoteMode mode, Kz::StringDict values = {}, bool ready = true) {
    return std::make_shared<FakeProvider>(mode, std::move(values), ready);
}

}  // namespace AdConfigTest
