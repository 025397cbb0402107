/*
 * Reads a whole file into memory and parses it with exceptions off, so an empty or malformed file
 * yields a discarded value instead of a throw.
 */
#include "services/JsonFile.h"

#include <fstream>
#include <sstream>

namespace Svc {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

}  // namespace Svc
