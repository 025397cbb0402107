/*
 * Stores the game in progress in KzPlayerPrefs and puts it back on the table. On saving, SaveGame
 * gathers logic, score, history, stacks and card states from the ShareData registry into a
 * GameSaveData, whose Save turns the lists into JSON text and writes one key per field. On
 * loading, GameSaveData::Load parses those keys, LoadTable lets CoversTable compare the result
 * with the registered cards and stacks, and only then does Apply change the table. A save that
 * fails to parse or to cover the table counts as no saved game, while an undo history that merely
 * does not fit is dropped alone. InstallTableHooks offers both directions to the table code as
 * hooks.
 */
#include "play/GameSaveHelper.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "engine/Log.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/QuTools.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace Quen {

using Kz::KzPlayerPrefs;
using Json = nlohmann::json;

namespace {

// ---- writing: the lists are plain integers, so the text is built directly ----

void AppendInts(std::string& out, const std::vector<int32_t>& ints) {
    // The comma goes before every entry but the first, so 4, -1, 9 becomes [4,-1,9] and an empty
    // list becomes [], which IntsOf reads back as an empty list.
    out += '[';
    for (size_t i = 0; i < ints.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(ints[i]);
    }
    out += ']';
}

// ---- reading ----

bool ToInt32(const Json& j, int32_t& out) {
    // The unsigned test has to come first, because the JSON library also reports unsigned numbers
    // as integers. A value such as 3000000000 is above 2147483647 and is refused here instead of
    // wrapping to a negative id.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    // Fractions, texts, booleans and null end here. Even 1.0 is refused, since it is parsed as a
    // floating-point number.
    return false;
}

// Reads all entries or fails as a whole. On failure `out` may hold the entries before the bad one,
// so callers discard it and pass on `why`.
bool IntsOf(const Json& j, std::vector<int32_t>& out, std::string& why) {
    if (!j.is_array()) {
        why = "not an array";
        return false;
    }
    out.clear();
    out.reserve(j.size());
    for (const Json& v : j) {
        int32_t x = 0;
        if (!ToInt32(v, x)) {
            why = "an entry is not an int32: " + Eng::JsonText(v);
            return false;
        }
        out.push_back(x);
    }
    return true;
}

// Parsing runs with exceptions turned off, so broken text yields a discarded value, which becomes
// nullopt with a reason. Callers therefore need no try block for damaged saves.
std::optional<Json> ParseText(std::string_view text, std::string& why) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    return j;
}

// The stored text of a key, or "" when absent or not a text.
std::string Text(const char* key) { return KzPlayerPrefs::GetString(key, ""); }

// Keeps a damaged save from flooding the log: a text of 5000 characters is logged as its first 200
// and three dots.
std::string Shorten(const std::string& s) { return s.size() > 200 ? s.substr(0, 200) + "..." : s; }

// An undo entry may name only cards that lie visible on the table and the table's stacks: undoing
// anything else would animate a card that is not there, and that animation never ends.
bool UsableHistory(const std::vector<RecordSaveData>& records, std::string& why) {
    // Looks at the live registry, so the cards and stacks of the save must be loaded before the
    // history is checked. A card with no stack or a hidden one fails.
    auto onTable = [](int32_t id) {
        Card* c = ShareData::GetCard(id);
        return c && c->stack && !c->IsHidden();
    };
    // `why` must be empty on entry, as it doubles as the failure flag. All lists of a record are
    // checked before the test, so when several ids are bad the message names the last one found.
    for (size_t r = 0; r < records.size(); ++r) {
        const RecordSaveData& d = records[r];
        for (int32_t id : d.cards)
            if (!onTable(id)) why = "record " + std::to_string(r) + " moves card " + std::to_string(id) + ", which is not on the table";
        for (int32_t id : d.flips)
            if (!onTable(id)) why = "record " + std::to_string(r) + " turns card " + std::to_string(id) + ", which is not on the table";
        for (int32_t id : d.origins)
            if (!ShareData::GetStack(id)) why = "record " + std::to_string(r) + " names stack " + std::to_string(id);
        if (!why.empty()) return false;
    }
    return true;
}

}  // namespace

// ---- GameSaveData: JSON forms ----

std::string GameSaveData::StacksToJson(const std::vector<std::vector<int32_t>>& stacks) {
    // A stack's position in the outer array is its index, so an empty stack must still be written:
    // [[3,7],[],[12]] puts card 12 on stack 2.
    std::string out = "[";
    for (size_t i = 0; i < stacks.size(); ++i) {
        if (i) out += ',';
        AppendInts(out, stacks[i]);
    }
    out += ']';
    return out;
}

std::string GameSaveData::IntsToJson(const std::vector<int32_t>& ints) {
    std::string out;
    AppendInts(out, ints);
    return out;
}

// Each record becomes an object such as {"cards":[5],"origins":[2],"orders":[0],"flips":[]}.
// RecordsFromJson looks the lists up by these names, and a renamed member would be read as empty
// without an error.
std::string GameSaveData::RecordsToJson(const std::vector<RecordSaveData>& records) {
    std::string out = "[";
    for (size_t i = 0; i < records.size(); ++i) {
        const RecordSaveData& r = records[i];
        if (i) out += ',';
        out += "{\"cards\":";
        AppendInts(out, r.cards);
        out += ",\"origins\":";
        AppendInts(out, r.origins);
        out += ",\"orders\":";
        AppendInts(out, r.orders);
        out += ",\"flips\":";
        AppendInts(out, r.flips);
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<std::vector<std::vector<int32_t>>> GameSaveData::StacksFromJson(std::string_view text,
                                                                              std::string& why) {
    auto j = ParseText(text, why);
    if (!j) return std::nullopt;
    if (!j->is_array()) {
        why = "not an array";
        return std::nullopt;
    }
    std::vector<std::vector<int32_t>> stacks;
    stacks.reserve(j->size());
    for (const Json& s : *j) {
        // One bad id rejects the whole text; skipping just that stack would shift the index of all
        // stacks after it.
        std::vector<int32_t> ids;
        if (!IntsOf(s, ids, why)) return std::nullopt;
        stacks.push_back(std::move(ids));
    }
    return stacks;
}

std::optional<std::vector<int32_t>> GameSaveData::IntsFromJson(std::string_view text, std::string& why) {
    auto j = ParseText(text, why);
    if (!j) return std::nullopt;
    std::vector<int32_t> ints;
    if (!IntsOf(*j, ints, why)) return std::nullopt;
    return ints;
}

std::optional<std::vector<RecordSaveData>> GameSaveData::RecordsFromJson(std::string_view text, std::string& why) {
    auto j = ParseText(text, why);
    if (!j) return std::nullopt;
    if (!j->is_array()) {
        why = "not an array";
        return std::nullopt;
    }
    std::vector<RecordSaveData> records;
    records.reserve(j->size());
    for (const Json& r : *j) {
        // Without this check an array or a number would be looked up like an object, find no
        // members and pass as an empty record.
        if (!r.is_object()) {
            why = "a record is not an object";
            return std::nullopt;
        }
        RecordSaveData data;
        // A member left out reads as empty, as an older writer without it would mean.
        for (auto [name, list] : {std::pair{"cards", &data.cards}, std::pair{"origins", &data.origins},
                                  std::pair{"orders", &data.orders}, std::pair{"flips", &data.flips}}) {
            // `list` points at the matching field of `data`, so IntsOf fills the record in place.
            // Members with other names are ignored.
            auto it = r.find(name);
            if (it == r.end()) continue;
            if (!IntsOf(*it, *list, why)) {
                // Puts the member's name in front of the reason from IntsOf, giving for example:
                // record member "flips": not an array.
                why = std::string("record member \"") + name + "\": " + why;
                return std::nullopt;
            }
        }
        records.push_back(std::move(data));
    }
    return records;
}

// ---- GameSaveData: dates ----

std::string GameSaveData::FormatDate(DateTime date) {
    // The date is written in local time, month first, and the time of day is dropped. ParseDate
    // therefore gives back local midnight of the same day.
    const std::time_t t = DateTime::clock::to_time_t(date);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "01/01/1970";
    char buf[40] = {};  // room for any three ints, so the compiler sees no truncation
    // tm_mon counts from 0 and tm_year from 1900, so the values 2, 15 and 124 are written as
    // 03/15/2024.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return buf;
}

std::optional<DateTime> GameSaveData::ParseDate(std::string_view text) {
    // Fixing the length and both slashes first keeps the digit positions used below inside the
    // text. A form without leading zeros, such as 3/5/2024, is refused.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    auto number = [&](size_t pos, size_t len, int& out) {
        // from_chars would accept a minus sign and stop quietly at the first non-digit, so each
        // character is checked beforehand. This way "-1" is no month and "1x" is not read as 1.
        for (size_t i = pos; i < pos + len; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return std::from_chars(text.data() + pos, text.data() + pos + len, out).ec == std::errc{};
    };
    int month = 0, day = 0, year = 0;
    if (!number(0, 2, month) || !number(3, 2, day) || !number(6, 4, year)) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // mktime would normalise an impossible day instead of refusing it: 02/30/2024 would turn into
    // March 1.
    if (!ymd.ok()) return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    // A negative value lets mktime work out whether daylight saving applies on that day. With a
    // fixed 0, midnight could come out an hour off in summer and fall on the neighbouring date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // The clock counts nanoseconds: only about 1678 to 2261 can be represented.
    using Secs = std::chrono::seconds;
    // At nanosecond ticks the longest duration holds 9223372036 whole seconds, so the limit is
    // 9223372035. A later time would overflow in from_time_t; mktime's own failure value of -1 is
    // refused in the same test.
    constexpr auto kLimit = std::chrono::duration_cast<Secs>(DateTime::duration::max()).count() - 1;
    if (t == static_cast<std::time_t>(-1) || t > kLimit || t < -kLimit) return std::nullopt;
    return DateTime::clock::from_time_t(t);
}

// ---- GameSaveData: store ----

std::optional<GameSaveData> GameSaveData::Load() {
    const std::string stacksText = Text(PrefsKey::GameData_Stacks);
    const std::string stateText = Text(PrefsKey::GameData_CardState);
    const std::string randomText = Text(PrefsKey::GameData_RandomCards);
    const std::string recordsText = Text(PrefsKey::GameData_Records);
    // These three texts make up the table, and without any one of them there is nothing to resume.
    // This is the normal first-run case and is not logged as an error. The records text is not
    // required.
    if (stacksText.empty() || stateText.empty() || randomText.empty()) return std::nullopt;

    GameSaveData d;
    std::string why;
    // Captures `why` by reference, so it reports the reason set by the parse that has just failed.
    // Its nullopt becomes the result of Load.
    auto unusable = [&why](const char* key, const std::string& text) {
        Eng::Log::Error(std::string(Tag) + "Load: " + key + " is unusable (" + why + "): " + Shorten(text) +
                        "; no saved game");
        return std::nullopt;
    };
    if (auto v = StacksFromJson(stacksText, why)) d.stacks = std::move(*v);
    else return unusable(PrefsKey::GameData_Stacks, stacksText);
    if (auto v = IntsFromJson(stateText, why)) d.cardState = std::move(*v);
    else return unusable(PrefsKey::GameData_CardState, stateText);
    if (auto v = IntsFromJson(randomText, why)) d.randomCards = std::move(*v);
    else return unusable(PrefsKey::GameData_RandomCards, randomText);
    // No text means a game without undo history. Text that does not parse rejects the whole save,
    // unlike a well-formed history that does not fit the table, which Apply replaces with an empty
    // one.
    if (!recordsText.empty()) {
        if (auto v = RecordsFromJson(recordsText, why)) d.records = std::move(*v);
        else return unusable(PrefsKey::GameData_Records, recordsText);
    }

    d.isWin = KzPlayerPrefs::GetInt(PrefsKey::GameData_Win, 0) == 1;
    d.score = KzPlayerPrefs::GetInt(PrefsKey::GameData_Score, 0);
    d.step = KzPlayerPrefs::GetInt(PrefsKey::GameData_Step, 0);
    d.time = Text(PrefsKey::GameData_Time);
    d.levelCode = KzPlayerPrefs::GetInt(PrefsKey::GameData_LevelCode, 0);
    const int32_t type = KzPlayerPrefs::GetInt(PrefsKey::GameData_Type, 0);
    // The range is checked before the cast, so a stored 3 or -1 gives Normal and never an enum
    // value the game does not know.
    d.type = type >= 0 && type <= 2 ? static_cast<GameType>(type) : GameType::Normal;

    std::string dateText = Text(PrefsKey::GameData_Date);
    Eng::Log::Info("GameSaveData dateSortStr:" + dateText);
    if (!dateText.empty()) {
        // Accepts a date stored with dots as well: 03.15.2024 becomes 03/15/2024 before parsing.
        for (char& c : dateText)
            if (c == '.') c = '/';
        if (auto date = ParseDate(dateText)) {
            d.date = *date;
            Eng::Log::Info("GameSaveData date:" + FormatDate(d.date));
        } else {
            // An unreadable date does not cost the player the game; today takes its place. When no
            // date is stored at all, the field keeps its default.
            d.date = QuTools::Now();
            Eng::Log::Error("GameSaveData date ParseExact: \"" + dateText + "\" is not a date in the form MM/dd/yyyy");
        }
    }

    Eng::Log::Info(std::string(Tag) + " Load \nstacks: " + stacksText + "\ncardState: " + stateText +
                   "\nrandomCards: " + randomText + "\nrecords: " + std::to_string(d.records.size()) +
                   "\nisWin: " + (d.isWin ? "1" : "0") + "\nscore: " + std::to_string(d.score) +
                   "\nstep: " + std::to_string(d.step) + "\ntime: " + d.time + "\ndate: " + FormatDate(d.date) +
                   "\ntype: " + std::to_string(static_cast<int32_t>(d.type)) +
                   "\nlevelCode: " + std::to_string(d.levelCode));

    // A stored [] is not an empty text, so it passes the first test and parses, yet it holds no
    // table.
    if (d.stacks.empty() || d.cardState.empty() || d.randomCards.empty()) return std::nullopt;
    return d;
}

// Proves that the save describes exactly this table: each card on one stack with a known face, and
// each card once in the deal. It changes nothing but `why`, so LoadTable can still turn the save
// down with the table untouched.
bool GameSaveData::CoversTable(size_t cardCount, size_t stackCount, std::string& why) const {
    if (stacks.size() != stackCount) {
        why = std::to_string(stacks.size()) + " stacks, not " + std::to_string(stackCount);
        return false;
    }
    if (cardState.size() != cardCount) {
        why = std::to_string(cardState.size()) + " card states, not " + std::to_string(cardCount);
        return false;
    }
    // where[id] is the index of the stack on which the card was first seen, or -1 for not yet. If
    // card 7 turns up on stack 2 and again on stack 5, both numbers are at hand for the message.
    std::vector<int> where(cardCount, -1);
    for (size_t s = 0; s < stacks.size(); ++s) {
        for (int32_t id : stacks[s]) {
            // The negative test must come before the cast to size_t, which would turn -1 into a
            // huge number. Ids run from 0 to cardCount - 1 and index `where` directly.
            if (id < 0 || static_cast<size_t>(id) >= cardCount) {
                why = "stack " + std::to_string(s) + " holds card " + std::to_string(id) + ", which does not exist";
                return false;
            }
            if (where[static_cast<size_t>(id)] >= 0) {
                why = "card " + std::to_string(id) + " lies on stacks " + std::to_string(where[static_cast<size_t>(id)]) +
                      " and " + std::to_string(s);
                return false;
            }
            where[static_cast<size_t>(id)] = static_cast<int>(s);
        }
    }
    // Reached only when no card lies twice, so a -1 left over means a card is missing from the
    // table.
    for (size_t id = 0; id < cardCount; ++id) {
        if (where[id] < 0) {
            why = "card " + std::to_string(id) + " lies on no stack";
            return false;
        }
        if (cardState[id] != Card::FACED_UP && cardState[id] != Card::FACED_DOWN) {
            why = "card " + std::to_string(id) + " has the state " + std::to_string(cardState[id]) +
                  ", neither face up nor face down";
            return false;
        }
    }
    // The deal is what a replay lays out again.
    std::vector<bool> dealt(cardCount, false);
    for (int32_t id : randomCards) {
        // `known` guards the index into `dealt` and also picks the wording: a listed id is
        // reported as dealt twice, any other as not existing.
        const bool known = id >= 0 && static_cast<size_t>(id) < cardCount;
        if (!known || dealt[static_cast<size_t>(id)]) {
            why = "the deal lists card " + std::to_string(id) + (known ? " twice" : ", which does not exist");
            return false;
        }
        dealt[static_cast<size_t>(id)] = true;
    }
    // The loop has ruled out unknown and repeated ids, so an equal count proves that every card is
    // in the deal. With 52 cards, a deal of 51 different ids passes the loop and is stopped here.
    if (randomCards.size() != cardCount) {
        why = "the deal lists " + std::to_string(randomCards.size()) + " cards, not " + std::to_string(cardCount);
        return false;
    }
    return true;
}

void GameSaveData::Save() const {
    // An incomplete table must not overwrite a good save, so the stored keys stay as they are.
    // This happens, for instance, when SaveGame finds no game logic and so has no deal.
    if (randomCards.empty() || cardState.empty() || stacks.empty()) return;
    // All texts are built before the first key is set, and the same texts go to the log below, so
    // the log shows exactly what was stored.
    const std::string stacksText = StacksToJson(stacks);
    const std::string stateText = IntsToJson(cardState);
    const std::string randomText = IntsToJson(randomCards);
    const std::string recordsText = RecordsToJson(records);
    const std::string dateText = FormatDate(date);

    KzPlayerPrefs::SetString(PrefsKey::GameData_Stacks, stacksText);
    KzPlayerPrefs::SetString(PrefsKey::GameData_CardState, stateText);
    KzPlayerPrefs::SetString(PrefsKey::GameData_RandomCards, randomText);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Records, recordsText);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Win, isWin ? 1 : 0);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Score, score);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Step, step);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Time, time);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Date, dateText);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Type, static_cast<int32_t>(type));
    KzPlayerPrefs::SetInt(PrefsKey::GameData_LevelCode, levelCode);

    Eng::Log::Info(std::string(Tag) + " Save \nstacks: " + stacksText + "\ncardState: " + stateText +
                   "\nrandomCards: " + randomText + "\nrecords: " + std::to_string(records.size()) +
                   "\nisWin: " + (isWin ? "1" : "0") + "\nscore: " + std::to_string(score) +
                   "\nstep: " + std::to_string(step) + "\ntime: " + time + "\ndate: " + dateText +
                   "\ntype: " + std::to_string(static_cast<int32_t>(type)) +
                   "\nlevelCode: " + std::to_string(levelCode));
    // Comes after the last Set call so that it covers the complete set of keys; the keys describe
    // one table and have to match each other.
    KzPlayerPrefs::Save();
}

// ---- GameSaveHelper ----

int32_t GameSaveHelper::GetGameState() { return SavedGameState(); }

void GameSaveHelper::SetGameState(GameState state) { SaveGameState(state); }

int32_t GameSaveHelper::GetGameDifficulty() { return SavedGameDifficulty(); }

void GameSaveHelper::SetGameDifficulty() { SaveGameDifficulty(); }

// Reads the stored type alone, without parsing a save, and applies the same range rule as
// GameSaveData::Load.
GameType GameSaveHelper::GetGameType() {
    int32_t t = KzPlayerPrefs::GetInt(PrefsKey::GameData_Type, 0);
    if (t < 0 || t > 2) return GameType::Normal;
    return static_cast<GameType>(t);
}

int32_t GameSaveHelper::GetLevelCode() { return KzPlayerPrefs::GetInt(PrefsKey::GameData_LevelCode, 0); }

// Works with whatever the registry holds: a missing logic, score or history leaves those fields at
// their defaults. An exception while the data is being gathered is logged and goes no further, and
// since Save has not run by then, the stored game stays as it was.
void GameSaveHelper::SaveGame() {
    try {
        auto& reg = ShareData::Get();
        GameSaveData d;
        if (GameLogic* logic = reg.gameLogic) {
            d.isWin = logic->IsWin();
            d.date = logic->GetDateTime();
            d.type = logic->GetGameType();
            d.levelCode = logic->GetLevelCode();
            d.randomCards = logic->GetRandomCardIds();
        }
        if (GameScore* s = reg.gameScore) {
            d.score = s->GetScore();
            d.step = s->GetStep();
            // The seconds are stored as text; Apply turns them back into a number.
            d.time = std::to_string(s->GetTime());
        }
        if (reg.recordList) d.records = reg.recordList->GetSaveData();
        // The deal ids must already be in `d`, because DealtTable works out the finished layout
        // from them. The logic block above therefore has to stay ahead of this.
        if (reg.currentGame && reg.currentGame->IsDealing()) {
            // Half the cards may still be on the stock or in flight: store the table the deal leaves.
            TableLayout dealt = reg.currentGame->DealtTable(d.randomCards);
            d.stacks = std::move(dealt.stacks);
            d.cardState = std::move(dealt.cardState);
        } else {
            d.stacks.reserve(reg.stacks.size());
            // A null stack is saved as an empty list and a null card still gets a state. Leaving
            // them out would shift the entries after them, and Load matches entries to stacks and
            // cards by position.
            for (Stack* s : reg.stacks) d.stacks.push_back(s ? s->GetSaveData() : std::vector<int32_t>{});
            d.cardState.reserve(reg.cards.size());
            for (Card* c : reg.cards) d.cardState.push_back(c ? c->GetSaveState() : Card::INVISBLE);
        }
        d.Save();
    } catch (const std::exception& e) {
        Eng::Log::Error(std::string("Save Game ex: ") + e.what());
    }
}

bool GameSaveHelper::LoadTable() {
    std::optional<GameSaveData> d = LoadGame();
    if (!d) return false;
    auto& reg = ShareData::Get();
    std::string why;
    // Has to precede Apply, which does not undo its work: a bad save found halfway would leave a
    // mixed table.
    if (!d->CoversTable(reg.cards.size(), reg.stacks.size(), why)) {
        Eng::Log::Error(std::string(GameSaveData::Tag) + "Load: the saved table is not a whole table (" + why +
                        "); no saved game");
        return false;
    }
    Apply(*d);
    return true;
}

void GameSaveHelper::Apply(const GameSaveData& d) {
    auto& reg = ShareData::Get();
    int64_t seconds = 0;
    {
        const char* first = d.time.data();
        const char* last = first + d.time.size();
        // The whole text must be a number that is not negative, otherwise play resumes at 0
        // seconds. "75" gives 75, while "12:30" stops at the colon and gives 0, as does "-5". On
        // an empty or overflowing text from_chars leaves the initial 0 in place.
        if (std::from_chars(first, last, seconds).ptr != last || seconds < 0) seconds = 0;
    }
    // A step count is never below 0; the score may be (a move off a foundation costs points).
    if (reg.gameScore) reg.gameScore->Init(d.score, std::max(d.step, 0), seconds);

    // After LoadTable the sizes are known to match. The test keeps the indexing within bounds for
    // any other data, and a list of the wrong length is skipped whole rather than applied in part.
    if (d.cardState.size() == reg.cards.size()) {
        for (size_t i = 0; i < reg.cards.size(); ++i)
            if (reg.cards[i]) reg.cards[i]->Load(d.cardState[i]);
    }
    if (d.stacks.size() == reg.stacks.size()) {
        for (size_t i = 0; i < reg.stacks.size(); ++i)
            if (reg.stacks[i]) reg.stacks[i]->Load(d.stacks[i]);
    }
    if (reg.recordList) {
        std::string why;
        // Must follow the loading of cards and stacks, since the check asks where the cards lie
        // now and not where the save says they lie.
        if (UsableHistory(d.records, why)) {
            reg.recordList->Load(d.records);
        } else {
            Eng::Log::Error(std::string(GameSaveData::Tag) + "Load: the undo history does not fit the table (" + why +
                            "); the game goes on without it");
            // An empty history is loaded explicitly, so the list does not go on with entries from
            // before the load.
            reg.recordList->Load({});
        }
    }

    if (GameLogic* logic = reg.gameLogic) {
        logic->isWin = d.isWin;
        logic->date = d.date;
        logic->gType = d.type;
        logic->levelCode = d.levelCode;
        // The save holds only card ids for the deal; the card data a replay needs is rebuilt from
        // them.
        logic->randoms = GameLogic::GetCardDatas(d.randomCards);
        // Difficulty is not part of GameSaveData. It comes from its own stored value through
        // GetGameDifficulty.
        logic->diffculty = GetGameDifficulty();
    }
}

void GameSaveHelper::InstallTableHooks() {
    TableHooks& h = Hooks();
    // Only an empty hook is filled, so one installed earlier keeps its place and calling this
    // twice changes nothing.
    if (!h.saveTable) h.saveTable = [] { SaveGame(); };
    if (!h.loadTable) h.loadTable = [] { return LoadTable(); };
}

}  // namespace Quen
