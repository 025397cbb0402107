// The saved game: writing the whole table and reading it back at start-up, on a table in the
// middle of a long game (all 52 cards laid out, an undo history of 200 moves).
//   BM_SaveGame            snapshot, JSON texts, the store's values and the summary log line; a
//                          memory-only store, so no file is written. Target: CPU < 1 ms.
//   BM_SaveGameDurable     the same with the store's durable flush to a real folder (temporary
//                          file, fsync, rename, fsync of the folder). The CPU column is the
//                          target (< 1 ms); the wall time adds the disk's fsync.
//   BM_LoadGame            the start-up load from the store: parsing the four JSON texts and
//                          putting cards, stacks, score and undo history on the table.
//   BM_LoadGameFromDisk    the same after reading prefs.json from the folder, as a cold start
//                          does. Target for both: < 5 ms.
// Files go to $PREFS_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>

#include "bench/BenchGame.h"
#include "data/PrefsKey.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameSaveHelper.h"
#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace {

namespace fs = std::filesystem;
using namespace Quen;

std::string BenchDir() {
    const char* base = std::getenv("PREFS_BENCH_DIR");
    std::string templ = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "savebench-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
}

// A game built as the app builds it, with a mid-game table and a long history; `durable` gives
// the store a folder (else memory only).
struct SavedGame {
    std::string dir;
    BenchSupport::BenchGame game;

    explicit SavedGame(bool durable)
        : dir(durable ? BenchDir() : std::string()),
          game(
              [] {
                  // The rest of a player's store: statistics, today's results, themes, settings.
                  Kz::KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, std::string(400, 'x'));
                  Kz::KzPlayerPrefs::SetString(PrefsKey::Player_GameToday, std::string(600, 'x'));
                  for (int i = 0; i < 30; ++i) Kz::KzPlayerPrefs::SetInt("Setting_" + std::to_string(i), i);
              },
              dir) {
        LayOut();
        Kz::KzPlayerPrefs::Save();
    }
    ~SavedGame() {
        if (!dir.empty()) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }

    // Tableau piles of 7 to 13 cards, some face down, the rest in waste and stock; 200 moves of
    // one to four cards in the history, a third of them turning a card.
    void LayOut() {
        auto& reg = ShareData::Get();
        std::vector<int32_t> ids(52);
        std::iota(ids.begin(), ids.end(), 0);
        std::mt19937 rng(7);
        std::shuffle(ids.begin(), ids.end(), rng);
        size_t next = 0;
        const int sizes[] = {7, 9, 11, 13, 6, 4, 2};
        for (int p = 0; p < 7; ++p)
            for (int i = 0; i < sizes[p]; ++i) Put(p, ids[next++], i >= sizes[p] / 2);
        for (bool waste = true; next < 52; waste = !waste) Put(waste ? 11 : 14, ids[next++], waste);
        reg.gameLogic->randoms = GameLogic::GetCardDatas(ids);
        reg.gameLogic->SetGameState(GameState::Playing);
        reg.gameScore->Init(1240, 200, 1834);

        std::vector<RecordSaveData> history;
        for (int r = 0; r < 200; ++r) {
            RecordSaveData d;
            const int n = 1 + r % 4;
            for (int k = 0; k < n; ++k) {
                d.cards.push_back(ids[(r * 7 + k) % 52]);
                d.origins.push_back((r + k) % 15);
                d.orders.push_back(k);
            }
            if (r % 3 == 0) d.flips.push_back(ids[(r * 11) % 52]);
            history.push_back(std::move(d));
        }
        reg.recordList->Load(history);
    }

    static void Put(int stack, int32_t id, bool up) {
        Card* c = ShareData::GetCard(id);
        c->RemoveFromCurrentStack();
        ShareData::GetStack(stack)->AddCard(c);
        c->SetHidden(false);
        c->Flip(up, false);
    }
};

void BM_SaveGame(benchmark::State& state) {
    SavedGame g(false);
    GameScore* score = ShareData::Get().gameScore;
    for (auto _ : state) {
        score->AddTime(1);  // a changed value, as every real save has
        GameSaveHelper::SaveGame();
    }
    state.counters["bytes"] = static_cast<double>(Kz::KzPlayerPrefs::GetString(PrefsKey::GameData_Stacks).size() +
                                                  Kz::KzPlayerPrefs::GetString(PrefsKey::GameData_Records).size());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_SaveGameDurable(benchmark::State& state) {
    SavedGame g(true);
    GameScore* score = ShareData::Get().gameScore;
    for (auto _ : state) {
        score->AddTime(1);
        GameSaveHelper::SaveGame();
    }
    state.counters["file"] = static_cast<double>(fs::file_size(fs::path(g.dir) / Eng::PrefStore::kFileName));
}
BENCHMARK(BM_SaveGameDurable)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_LoadGame(benchmark::State& state) {
    SavedGame g(false);
    GameSaveHelper::SaveGame();
    for (auto _ : state) {
        bool ok = GameSaveHelper::LoadTable();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

void BM_LoadGameFromDisk(benchmark::State& state) {
    SavedGame g(true);
    GameSaveHelper::SaveGame();
    for (auto _ : state) {
        Eng::PrefStore::Instance().Load(g.dir);
        bool ok = GameSaveHelper::LoadTable();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadGameFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
