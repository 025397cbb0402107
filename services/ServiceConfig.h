#pragma once
// Svc::ServiceConfig is services.json: how every stand-in for an outside SDK behaves (delays,
// availability, failures). The default lives in the assets folder; a copy in the data folder wins,
// key by key (objects merge, anything else replaces). A file that is missing or does not parse is
// logged and skipped. The script driver's `service PATH VALUE` changes a value for the rest of the
// run with Set; stand-ins read their values at the moment they use them, so a change applies at
// once. Thread-safe: worker threads read it too.
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Svc {

class ServiceConfig {
public:
    static constexpr const char* kFileName = "services.json";

    // Reads the assets folder and the data folder the context's resources and store use.
    ServiceConfig();
    ServiceConfig(const std::string& assetsDir, const std::string& dataDir);

    // Reads both files again (drops values Set before).
    void Load(const std::string& assetsDir, const std::string& dataDir);
    const std::string& DataDir() const { return dataDir_; }

    // The value at a dotted path ("adjust.attributionDelay"), or `fallback` when it is missing or
    // of another kind (a number where a string is asked for, ...). Integers and floats convert.
    nlohmann::json GetJson(std::string_view path) const;
    bool Get(std::string_view path, bool fallback) const;
    double Get(std::string_view path, double fallback) const;
    int Get(std::string_view path, int fallback) const;
    std::string Get(std::string_view path, const char* fallback) const;
    std::string Get(std::string_view path, const std::string& fallback) const { return Get(path, fallback.c_str()); }

    // Sets the value at a dotted path, making the objects on the way. False for an empty path.
    bool Set(std::string_view path, nlohmann::json value);

private:
    mutable std::mutex mu_;
    nlohmann::json root_ = nlohmann::json::object();
    std::string dataDir_;
};

// The current context's configuration.
ServiceConfig& Config();

}  // namespace Svc
