#include "table/TableSeams.h"

#include <random>

#include "data/PlayerManager.h"
#include "engine/Context.h"
#include "play/GameSaveHelper.h"
#include "ui/SoundManager.h"

namespace Quen {

TableHooks& Hooks() { return Eng::Single<TableHooks>(); }

std::optional<DealInfo> FetchDeal(GameType type, int32_t difficulty, const DateTime& date) {
    auto& h = Hooks();
    if (h.fetchDeal) return h.fetchDeal(type, difficulty, date);
    return std::nullopt;  // no deal library installed
}

int32_t GamesStarted() {
    auto& h = Hooks();
    if (h.gamesStarted) return h.gamesStarted();
    return PlayerManager::Instance().PlayTime();
}

double ShuffleDraw() {
    auto& h = Hooks();
    if (h.shuffleDraw) return h.shuffleDraw();
    std::mt19937_64 rng(std::random_device{}() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

void ReportLevelStart(int32_t difficulty, int32_t levelCode, GameType type) {
    auto& h = Hooks();
    if (h.levelStart) h.levelStart(difficulty, levelCode, type);
}

void ReportLevelReplay(int32_t difficulty, int32_t levelCode, GameType type) {
    auto& h = Hooks();
    if (h.levelReplay) h.levelReplay(difficulty, levelCode, type);
}

int32_t SavedGameDifficulty() { return GameSaveHelper::GetGameDifficulty(); }

void SaveTable() {
    auto& h = Hooks();
    if (h.saveTable) h.saveTable();
}

bool LoadTable() {
    auto& h = Hooks();
    if (h.loadTable) return h.loadTable();
    return false;
}

void PlayTableSound(const std::string& name) { SoundManager::Instance().PlaySound(name); }

}  // namespace Quen
