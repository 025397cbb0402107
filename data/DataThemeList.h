#pragma once
// DataThemeList: the themes shipped in the text resource "Theme/theme" and the player's part of
// them: which are unlocked ("Setting_ThemeUnLockIds", a JSON array of ids) and which one is in use
// ("Setting_ThemeId", default 1). Both keys are written and flushed together.
//
// A theme locked by wins unlocks when the list loads with enough total wins (both difficulties),
// and during play as soon as a counted win reaches its threshold (UnlockByWins, which stores the
// ids at once); stored ids keep it unlocked whatever happens to the statistics later.
// A missing or unusable resource leaves the list empty (nothing to draw); unusable stored ids are
// logged and read as none.
//
// Owned by the player profile for the whole process; main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataTheme.h"

namespace Quen {

class DataThemeList {
public:
    static constexpr const char* kResource = "Theme/theme";
    static constexpr std::int32_t kDefaultThemeId = 1;
    // What the getters give with no theme at all.
    static constexpr std::int32_t kDefaultCardStyle = 1;

    std::vector<DataTheme> themeList;  // sorted by `sort`
    std::int32_t selectId = kDefaultThemeId;

    // Reads the resource and the stored state; `totalWin` unlocks themes locked by wins.
    void Load(std::int32_t totalWin);
    // The same from a given resource text (none: the resource is missing).
    void LoadFromText(const std::optional<std::string>& themeText, std::int32_t totalWin);

    // Makes `id` the theme in use and saves. The caller passes an unlocked theme.
    void Selected(std::int32_t id);
    // Unlocks `id` and saves; an unknown id is logged and changes nothing.
    void Unlock(std::int32_t id);
    // Unlocks every theme locked by wins that `totalWin` reaches and stores the unlocked ids
    // without a flush (the win that called it flushes the whole end of the game together). The
    // themes unlocked now, in list order; none stores nothing.
    std::vector<DataTheme> UnlockByWins(std::int32_t totalWin);
    void Save() const;

    // The theme in use; else the first theme; null for an empty list.
    const DataTheme* GetCurrentTheme() const;
    const DataTheme* GetTheme(std::int32_t id) const;
    std::int32_t GetCardStyle() const;  // kDefaultCardStyle with no theme
    std::string GetGameBg() const;      // empty with no theme
    std::string GetCardBg() const;      // empty with no theme

private:
    // "Setting_ThemeUnLockIds" from the themes unlocked now, not flushed.
    void StoreUnlockedIds() const;
};

}  // namespace Quen
