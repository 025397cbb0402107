#pragma once
// The JSON form of persisted records: members named like the fields, in declaration order, no
// indentation; readers match names, ignore unknown members and keep the field's default for a
// missing one.
//
//   struct RateData { int year = 0; std::string day; };
//   KZ_JSON_RECORD(RateData, year, day)        // at namespace scope, next to the record
//
// defines to_json/from_json for nlohmann::ordered_json (declaration order) and nlohmann::json
// (key order, for code that only has a json at hand). A member present with the wrong type makes
// from_json throw nlohmann::json::type_error; KzPlayerPrefs turns that into "no record".
#include <nlohmann/json.hpp>

#include "engine/JsonText.h"

#define KZ_JSON_RECORD_FOR(Json, Type, ...)                                                         \
    inline void to_json(Json& nlohmann_json_j, const Type& nlohmann_json_t) {                     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                   \
    }                                                                                              \
    inline void from_json(const Json& nlohmann_json_j, Type& nlohmann_json_t) {                   \
        const Type nlohmann_json_default_obj{};                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))    \
    }

#define KZ_JSON_RECORD(Type, ...)                                  \
    KZ_JSON_RECORD_FOR(nlohmann::ordered_json, Type, __VA_ARGS__) \
    KZ_JSON_RECORD_FOR(nlohmann::json, Type, __VA_ARGS__)
