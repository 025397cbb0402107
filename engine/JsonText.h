#pragma once
// The one way the game turns JSON into text (files, records, dumps, log lines): compact, and a
// string that is not valid UTF-8 is written with U+FFFD in place of its bad bytes instead of
// making the library throw. Text the game writes comes from players, files and the platform, so it
// may hold any bytes; a dump or a save must not fail over one of them.
#include <string>

#include <nlohmann/json.hpp>

namespace Eng {

template <class Json>
std::string JsonText(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Eng
