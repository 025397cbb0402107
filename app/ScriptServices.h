#pragma once
// Script commands and dump fields of the stand-ins for the outside SDKs:
//   clock DURATION       moves the wall clock by 90s, 61m, 12h or 10d (a leading '-' sets it back)
//                        as if the phone lay untouched meanwhile; no frame runs;
//   service PATH VALUE   sets a services.json value for the rest of the run (VALUE is JSON when
//                        it parses as JSON, else a string: `service adjust.fail true`,
//                        `service firebase.dependencyDelay 5`, `service adjust.attribution {"network":"X"}`);
//   dump "analytics", "attribution"  the lines appended to analytics.jsonl and attribution.jsonl since
//                        the previous dump (the first dump: since the run began), as objects;
//   dump "wallClock"     the wall clock as local ISO time.
#include <cstdint>
#include <optional>
#include <string>

namespace App {

class ScriptDriver;

void AddServiceCommands(ScriptDriver& driver);

// Seconds of "90s", "61m", "12h", "10d", "-3d"; nothing for anything else.
std::optional<std::int64_t> ParseDuration(const std::string& text);

}  // namespace App
