#pragma once
// The remote configuration providers AdConfig chooses among: the local defaults file
// (DefaultConfig), the engine's remote settings (EngineRemoteConfig) and Firebase Remote Config
// (FirebaseRemoteConfig). Each is asked only on the main thread; the outside services answer
// there too (their stand-ins post completions to the main loop).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kz {

enum class RemoteMode : std::int32_t { Undefine = 0, Local = 1, Engine = 2, Firebase = 3 };

// "Undefine", "Local", "Engine", "Firebase"; another value gives its number.
std::string RemoteModeName(RemoteMode mode);

// Insertion-ordered string dictionary: a repeated key overwrites in place. Lookups are linear,
// which suits the few items of an option string.
class StringDict {
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    StringDict() = default;
    StringDict(std::initializer_list<value_type> items) {
        for (const auto& [k, v] : items) (*this)[k] = v;
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    iterator find(std::string_view key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    std::size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    std::string& operator[](std::string_view key) {
        auto it = find(key);
        if (it != items_.end()) return it->second;
        items_.emplace_back(std::string(key), std::string());
        return items_.back().second;
    }
    // Adds the item unless the key is there; true when added.
    bool emplace(std::string_view key, std::string value) {
        if (count(key)) return false;
        items_.emplace_back(std::string(key), std::move(value));
        return true;
    }
    const std::vector<value_type>& Items() const { return items_; }

private:
    std::vector<value_type> items_;
};

class RemoteConfigProvider {
public:
    virtual ~RemoteConfigProvider() = default;
    virtual void Init() {}
    virtual bool Ready() { return false; }
    virtual std::string GetValue(const std::string& /*key*/) { return {}; }
    virtual RemoteMode GetMode() const { return RemoteMode::Undefine; }
    // The typed reads may throw (an outside SDK's conversion); AdConfig catches and logs.
    virtual double DoubleValue(const std::string& /*key*/) { return 0; }
    virtual bool BoolValue(const std::string& /*key*/) { return false; }
    virtual std::string StringValue(const std::string& /*key*/) { return {}; }
    virtual bool HasKey(const std::string& /*key*/) { return false; }
};

// The text resource "Text/default_and" (or "Text/default"): a header line, then lines
// "key,note,value", the value being the rest of the line (commas included; the note holds none).
// Only GetValue carries values; the typed reads keep the base answers.
class DefaultConfig : public RemoteConfigProvider {
public:
    static constexpr const char* kResource = "Text/default_and";
    static constexpr const char* kFallbackResource = "Text/default";

    void Init() override;
    bool Ready() override { return ready; }
    std::string GetValue(const std::string& key) override;
    RemoteMode GetMode() const override { return RemoteMode::Local; }

    // Reads the file's text; false (and not ready) for text that holds no line at all.
    bool InitFromText(const std::string& text);

    StringDict defaultParams;
    bool ready = false;
};

// The engine's remote settings service (Svc::EngineRemoteSettings).
class EngineRemoteConfig : public RemoteConfigProvider {
public:
    EngineRemoteConfig();
    ~EngineRemoteConfig() override;
    void Init() override;
    bool Ready() override;
    std::string GetValue(const std::string& key) override { return StringValue(key); }
    RemoteMode GetMode() const override { return RemoteMode::Engine; }
    double DoubleValue(const std::string& key) override;
    bool BoolValue(const std::string& key) override;
    std::string StringValue(const std::string& key) override;
    bool HasKey(const std::string& key) override;

    bool inited = false;
    bool ready = false;

private:
    int listenerId_ = 0;
};

// Firebase Remote Config (Svc::FirebaseRemoteConfigService): defaults from the local file, then a
// fetch with a one-hour cache expiration, activation and a copy of every key. Built only when the
// Firebase dependency check succeeded; `dependenciesReady` false makes Init do nothing.
class FirebaseRemoteConfig : public RemoteConfigProvider {
public:
    static constexpr double kCacheExpirationSeconds = 3600;

    explicit FirebaseRemoteConfig(bool dependenciesReady = true);
    ~FirebaseRemoteConfig() override;
    void Init() override;
    bool Ready() override { return isReady; }
    std::string GetValue(const std::string& key) override;
    RemoteMode GetMode() const override { return RemoteMode::Firebase; }
    double DoubleValue(const std::string& key) override;
    bool BoolValue(const std::string& key) override;
    std::string StringValue(const std::string& key) override;
    bool HasKey(const std::string& key) override;

    // The defaults dictionary from the local file's text (first line of a key wins).
    static StringDict LoadDefaults(const std::string& text);
    // Copies every key the service knows whose string value is not empty.
    void SetAdConfigParams();

    bool isReady = false;
    StringDict adConfigParams;

private:
    void Fetch();
    bool dependenciesReady_;
    // Completions posted to the main loop check this before touching the provider.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kz
