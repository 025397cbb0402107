/*
 * Forwards the table's requests to per-context hooks and keeps two values of the saved game in the
 * player preferences. An unset hook falls back quietly to no deal, a failed load, or nothing saved
 * or played; the shuffle draw alone makes its own number. InstallDealLibrary has to run before
 * FetchDeal can return a library deal.
 */
#include "table/TableSeams.h"

#include <random>

#include "data/Level.h"
#include "data/LevelManager.h"
#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

TableHooks& Hooks() { return Eng::Single<TableHooks>(); }

void InstallDealLibrary() {
    LevelManager::Instance();
    Hooks().fetchDeal = [](GameType type, int32_t difficulty, const DateTime& date) -> std::optional<DealInfo> {
        LevelManager& library = LevelManager::Instance();
        // Stays empty for a type outside the cases, which ends as no deal, just like an empty pick
        // or missing card ids.
        std::optional<Level> level;
        switch (type) {
            case GameType::Normal:
            case GameType::Winnable: level = library.Next(difficulty); break;
            case GameType::Daily: level = library.Daily(difficulty, date); break;
        }
        if (!level) return std::nullopt;
        std::optional<std::vector<int32_t>> ids = level->GetCardIds();
        if (!ids) return std::nullopt;
        DealInfo deal;
        deal.code = level->Code;
        deal.cardIds = std::move(*ids);
        return deal;
    };
}

std::optional<DealInfo> FetchDeal(GameType type, int32_t difficulty, const DateTime& date) {
    auto& h = Hooks();
    if (h.fetchDeal) return h.fetchDeal(type, difficulty, date);
    return std::nullopt;  // no deal library installed
}

double ShuffleDraw() {
    auto& h = Hooks();
    if (h.shuffleDraw) return h.shuffleDraw();
    // Seeding anew on each call leaves no generator state to share; mixing in the clock still
    // varies the seed where random_device repeats itself.
    std::mt19937_64 rng(std::random_device{}() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

int32_t SavedGameDifficulty() { return Kz::KzPlayerPrefs::GetInt(PrefsKey::GameData_Difficulty, 0); }

void SaveGameDifficulty() {
    Kz::KzPlayerPrefs::SaveInt(PrefsKey::GameData_Difficulty, SettingManager::Instance().GetDifficulty());
}

int32_t SavedGameState() { return Kz::KzPlayerPrefs::GetInt(PrefsKey::GameData_State, 0); }

void SaveGameState(GameState state) {
    // Stored as the enum's number, so renumbering GameState would change what existing saves mean.
    Kz::KzPlayerPrefs::SaveInt(PrefsKey::GameData_State, static_cast<int32_t>(state));
}

void SaveTable() {
    auto& h = Hooks();
    if (h.saveTable) h.saveTable();
}

bool LoadTable() {
    auto& h = Hooks();
    if (h.loadTable) return h.loadTable();
    return false;
}

void PlayTableSound(const std::string& name) {
    auto& h = Hooks();
    if (h.playSound) h.playSound(name);
}

}  // namespace Quen
