#pragma once
// Reading the small JSON state and settings files the stand-ins keep in the data folder.
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace Svc {

// The JSON the file at `path` holds: none when there is no such file; a discarded value
// (`is_discarded()`) when it is there but cannot be read or parsed. Callers log what that means.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path);

}  // namespace Svc
