#pragma once
// A context with an engine on the null platform, the assets and data folders the stand-ins read,
// and a way to run frames. A second Env on the same data folder is the next run of the app.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "services/JsonlWriter.h"

namespace SvcTest {

namespace fs = std::filesystem;

inline fs::path FreshDir(const std::string& name) {
    std::random_device rd;
    auto dir = fs::path(SOL_BINARY_DIR) / "test-scratch" /
               ("svc-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct Env {
    fs::path assets, data;
    std::unique_ptr<Eng::Context> context;
    Eng::Engine* engine = nullptr;

    // `root` holds assets/ and data/; the assets get `servicesJson` as their services.json.
    explicit Env(const fs::path& root, const std::string& servicesJson = "{}")
        : assets(root / "assets"), data(root / "data") {
        WriteFile(assets / "services.json", servicesJson);
        context = std::make_unique<Eng::Context>();
        engine = &context->Get<Eng::Engine>();
        Eng::Single<Eng::Resources>().SetRoot(assets.string());
        Eng::PrefStore::Instance().Load(data.string());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::vector<nlohmann::json> Lines(const char* file) const {
        return Svc::ReadJsonl((data / file).string()).lines;
    }
};

inline bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace SvcTest
