// Pieces the kit's benchmarks share: silenced logs and a scratch folder of their own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/Log.h"
#include "kit/core/KzLog.h"

namespace BenchSupport {

// Keeps the engine's and the kit's log lines out of the measured loop (and out of the report).
struct Quiet {
    Quiet() : previous(Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {})) { Kz::KzLog::SetLevels(0); }
    ~Quiet() {
        Eng::Log::SetSink(std::move(previous));
        Kz::KzLog::SetLevels(Kz::KzLog::kAllLevels);
    }
    Eng::Log::Sink previous;
};

// A new folder under the temporary directory, unique to this process and call.
inline std::filesystem::path ScratchDir(const std::string& prefix) {
    std::random_device rd;
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace BenchSupport
