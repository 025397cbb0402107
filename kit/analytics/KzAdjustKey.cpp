/*
 * Loads the attribution tokens from a JSON asset, checks each one's form and keeps the table for
 * the context. Get loads on first use through FromJson, which passes each field to Token; a bad
 * value becomes an empty string there, so callers need to test only for empty. Set puts a ready
 * table in the same holder.
 */
#include "kit/analytics/KzAdjustKey.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Context.h"
#include "engine/Resources.h"
#include "kit/core/KzLog.h"

namespace Kz {

namespace {

constexpr const char* kTag = "[Kz.Adjust]";

// The optional tells "not loaded yet" from "loaded, but with empty tokens".
struct Holder {
    std::optional<KzAdjustKey> keys;
};

// Plain ASCII ranges, so the locale has no say. An empty string passes; the length test in Token
// catches it.
bool TokenChars(const std::string& s) {
    for (unsigned char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string Token(const nlohmann::json& j, const char* name, std::size_t length) {
    const auto it = j.is_object() ? j.find(name) : j.end();
    // The order matters: `it` may be looked at only once it is known not to be the end.
    if (!j.is_object() || it == j.end() || !it->is_string()) {
        KzLog::Error(kTag, std::string("token ") + name + " is missing; it tracks nothing");
        return {};
    }
    std::string v = it->get<std::string>();
    if (v.size() != length || !TokenChars(v)) {
        KzLog::Error(kTag, std::string("token ") + name + " is not " + std::to_string(length) +
                               " letters or digits; it tracks nothing");
        return {};
    }
    return v;
}

}  // namespace

KzAdjustKey KzAdjustKey::FromJson(const nlohmann::json& j) {
    KzAdjustKey k;
    k.app_id = Token(j, "app_id", kAppTokenLength);
    // Entry i here pairs with entry i of `names`. A new token must go into both arrays at the same
    // position, since the loop's bound comes from this one alone.
    std::string KzAdjustKey::*events[] = {
        &KzAdjustKey::banner_tap,       &KzAdjustKey::interstitial_tap, &KzAdjustKey::video_tap,
        &KzAdjustKey::first_game_start, &KzAdjustKey::first_game_complete, &KzAdjustKey::game_complete_3,
        &KzAdjustKey::game_complete_5,  &KzAdjustKey::game_complete_10, &KzAdjustKey::game_complete_20,
        &KzAdjustKey::game_complete_50, &KzAdjustKey::game_complete_100};
    const char* names[] = {"banner_tap",      "interstitial_tap", "video_tap",        "first_game_start",
                           "first_game_complete", "game_complete_3", "game_complete_5", "game_complete_10",
                           "game_complete_20", "game_complete_50", "game_complete_100"};
    for (std::size_t i = 0; i < std::size(events); ++i) k.*events[i] = Token(j, names[i], kEventTokenLength);
    return k;
}

const KzAdjustKey& KzAdjustKey::Get() {
    Holder& h = Eng::Single<Holder>();
    if (!h.keys) {
        auto j = Eng::Single<Eng::Resources>().LoadJson(kAsset);
        if (!j) KzLog::Error(kTag, std::string("no attribution tokens (") + kAsset + "); nothing is tracked");
        // A failed load is stored too, as a table of empty tokens, so the asset is tried and its
        // errors logged only once.
        h.keys = FromJson(j ? *j : nlohmann::json::object());
    }
    return *h.keys;
}

// Called before the first Get, this keeps the asset from being loaded at all.
void KzAdjustKey::Set(const KzAdjustKey& keys) { Eng::Single<Holder>().keys = keys; }

std::string KzAdjustKey::GameCompleteToken(int n) const {
    switch (n) {
        case 1: return first_game_complete;
        case 3: return game_complete_3;
        case 5: return game_complete_5;
        case 10: return game_complete_10;
        case 20: return game_complete_20;
        case 50: return game_complete_50;
        case 100: return game_complete_100;
        default: return {};
    }
}

}  // namespace Kz
