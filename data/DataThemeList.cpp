/*
 * Joins the themes of a text resource with the player's stored unlocks and choice. LoadFromText
 * rebuilds the list and settles each theme's state and inUse mark, which the getters then read
 * through GetCurrentTheme or GetTheme. Selected and Unlock end in a flushed Save, while
 * UnlockByWins leaves the flush to its caller. The stored ids are derived from the states in the
 * list, so a state must change before the ids are stored.
 */
#include "data/DataThemeList.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/DataStatistics.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

void DataThemeList::Load(std::int32_t totalWin) {
    LoadFromText(Eng::Single<Eng::Resources>().LoadText(kResource), totalWin);
}

void DataThemeList::LoadFromText(const std::optional<std::string>& themeText, std::int32_t totalWin) {
    themeList.clear();
    // Reset together with the list, so every early return below leaves an empty list and the
    // default id.
    selectId = kDefaultThemeId;
    if (!themeText) Eng::Log::Warning(std::string("ReadTextFile not find ") + kResource);
    Eng::Log::Info("themeStr: " + themeText.value_or(""));
    if (!themeText || themeText->empty()) return;

    auto themes = RecordJson::Read<std::vector<DataTheme>>(kResource, *themeText);
    if (!themes) return;
    Eng::Log::Info("tempList: " + std::to_string(themes->size()));
    themeList = std::move(*themes);
    // Stable, so themes with equal sort values keep their order in the resource.
    std::stable_sort(themeList.begin(), themeList.end(),
                     [](const DataTheme& a, const DataTheme& b) { return a.sort < b.sort; });

    std::vector<std::int32_t> unlocked;
    std::string stored = KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds, "");
    if (!stored.empty()) {
        if (auto ids = RecordJson::Read<std::vector<std::int32_t>>(PrefsKey::Setting_ThemeUnLockIds, stored))
            unlocked = std::move(*ids);
    }
    selectId = KzPlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, kDefaultThemeId);

    for (auto& theme : themeList) {
        // A stored id unlocks its theme whatever state the resource gives it. Otherwise only state
        // 2 can unlock here, at win 10 from a total of 10 on. Such an unlock is not written by
        // loading; the next store of the ids includes it.
        if (std::find(unlocked.begin(), unlocked.end(), theme.id) != unlocked.end())
            theme.state = DataTheme::STATE_UNLOCKED;
        else if (theme.state == DataTheme::STATE_LOCKED_BY_WINS && totalWin >= theme.win)
            theme.state = DataTheme::STATE_UNLOCKED;
        // When no theme has the stored id, none is marked and GetCurrentTheme falls back to the
        // first.
        theme.inUse = theme.id == selectId;
    }
}

void DataThemeList::Selected(std::int32_t id) {
    selectId = id;
    for (auto& theme : themeList) theme.inUse = theme.id == id;
    Save();
}

void DataThemeList::Unlock(std::int32_t id) {
    auto it = std::find_if(themeList.begin(), themeList.end(), [id](const DataTheme& t) { return t.id == id; });
    if (it == themeList.end()) {
        Eng::Log::Warning("theme : no theme " + std::to_string(id) + " to unlock");
        return;
    }
    it->state = DataTheme::STATE_UNLOCKED;
    Save();
}

std::vector<DataTheme> DataThemeList::UnlockByWins(std::int32_t totalWin) {
    std::vector<DataTheme> unlocked;
    for (auto& theme : themeList) {
        // Themes already unlocked are skipped, so a second call with the same total returns and
        // stores nothing.
        if (theme.state != DataTheme::STATE_LOCKED_BY_WINS || totalWin < theme.win) continue;
        theme.state = DataTheme::STATE_UNLOCKED;
        // Copied after the state change, so the caller receives the theme as unlocked.
        unlocked.push_back(theme);
        Eng::Log::Info("theme : " + std::to_string(theme.id) + " unlocked by " + std::to_string(totalWin) + " wins");
    }
    if (!unlocked.empty()) StoreUnlockedIds();
    return unlocked;
}

void DataThemeList::StoreUnlockedIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& theme : themeList)
        if (theme.IsUnlocked()) ids.push_back(theme.id);
    KzPlayerPrefs::SetString(PrefsKey::Setting_ThemeUnLockIds, Eng::JsonText(nlohmann::ordered_json(ids)));
}

void DataThemeList::Save() const {
    // Both keys reach the disk with the one flush.
    StoreUnlockedIds();
    KzPlayerPrefs::SaveInt(PrefsKey::Setting_ThemeId, selectId);
}

const DataTheme* DataThemeList::GetCurrentTheme() const {
    // The returned pointer refers into themeList and is invalid once the list is loaded again.
    for (const auto& theme : themeList)
        if (theme.inUse) return &theme;
    return themeList.empty() ? nullptr : &themeList.front();
}

const DataTheme* DataThemeList::GetTheme(std::int32_t id) const {
    for (const auto& theme : themeList)
        if (theme.id == id) return &theme;
    return nullptr;
}

std::int32_t DataThemeList::GetCardStyle() const {
    const DataTheme* t = GetCurrentTheme();
    return t ? t->cardStyle : kDefaultCardStyle;
}

std::string DataThemeList::GetGameBg() const {
    const DataTheme* t = GetCurrentTheme();
    return t ? t->gameBg : std::string();
}

std::string DataThemeList::GetCardBg() const {
    const DataTheme* t = GetCurrentTheme();
    return t ? t->cardBg : std::string();
}

}  // namespace Quen
