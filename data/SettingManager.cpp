/*
 * Maps each setting to one preference key and passes reads and writes straight through to
 * KzPlayerPrefs. Getters send a default along with the key and do not store it themselves, so a
 * changed default can still reach players who have made no choice. Setters pass on what they are
 * given, with no range check.
 */
#include "data/SettingManager.h"

#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

SettingManager& SettingManager::Instance() { return Eng::Single<SettingManager>(); }

std::int32_t SettingManager::GetDifficulty() const {
    return KzPlayerPrefs::GetInt(PrefsKey::Setting_Difficulty, kDefaultDifficulty);
}
// Stored as given: keeping to 1 or 3 is the caller's part.
void SettingManager::SetDifficulty(std::int32_t difficulty) {
    KzPlayerPrefs::SaveInt(PrefsKey::Setting_Difficulty, difficulty);
}

std::int32_t SettingManager::GetAutoHint() const {
    return KzPlayerPrefs::GetInt(PrefsKey::Setting_AutoHint, kDefaultAutoHint);
}
// Exact test: a stored 2 or -1 reads as off, though GetAutoHint returns it as it is.
bool SettingManager::IsAutoHint() const { return GetAutoHint() == 1; }
void SettingManager::SetAutoHint(std::int32_t value) { KzPlayerPrefs::SaveInt(PrefsKey::Setting_AutoHint, value); }

bool SettingManager::IsPlaySound() const { return KzPlayerPrefs::GetBool(PrefsKey::Setting_Sound, kDefaultSound); }
void SettingManager::SetSound(bool value) { KzPlayerPrefs::SaveBool(PrefsKey::Setting_Sound, value); }

bool SettingManager::IsLeftHand() const {
    return KzPlayerPrefs::GetBool(PrefsKey::Setting_LeftHand, kDefaultLeftHand);
}
void SettingManager::SetLeftHand(bool value) { KzPlayerPrefs::SaveBool(PrefsKey::Setting_LeftHand, value); }

bool SettingManager::IsMusicOn() const { return KzPlayerPrefs::GetBool(PrefsKey::Setting_Music, kDefaultMusic); }
// SetBool, where the sound setting uses SaveBool: without a flush, a kill soon afterwards can lose
// the change.
void SettingManager::SetMusicOn(bool value) { KzPlayerPrefs::SetBool(PrefsKey::Setting_Music, value); }

bool SettingManager::IsNtfOn() const {
    return KzPlayerPrefs::GetBool(PrefsKey::Setting_Notification, kDefaultNotification);
}
// Like SetMusicOn, this leaves the flush to a later write.
void SettingManager::SetNtfOn(bool value) { KzPlayerPrefs::SetBool(PrefsKey::Setting_Notification, value); }

std::string SettingManager::GetLanguage() const { return KzPlayerPrefs::GetString(PrefsKey::Setting_Language, ""); }
void SettingManager::SetLanguage(std::string_view id) { KzPlayerPrefs::SaveString(PrefsKey::Setting_Language, id); }

std::int32_t SettingManager::GetScreenOrientation() const {
    return KzPlayerPrefs::GetInt(PrefsKey::Setting_Orientation, kDefaultOrientation);
}
// The value is not limited to 0 to 2 here.
void SettingManager::SetScreenOrientation(std::int32_t value) {
    KzPlayerPrefs::SaveInt(PrefsKey::Setting_Orientation, value);
}

// This class has no getter for the backdrop id, so reading it goes through the key.
void SettingManager::SetBackdropId(std::string_view id) { KzPlayerPrefs::SaveString(PrefsKey::Setting_Backdrop, id); }

// Asks the store on each call, so a caller that asks once per card makes one lookup per card.
bool SettingManager::IsFourColour() const {
    return KzPlayerPrefs::GetBool(PrefsKey::Setting_FourColour, kDefaultFourColour);
}
void SettingManager::SetFourColour(bool value) { KzPlayerPrefs::SaveBool(PrefsKey::Setting_FourColour, value); }

bool SettingManager::IsLargeFaces() const {
    return KzPlayerPrefs::GetBool(PrefsKey::Setting_LargeFaces, kDefaultLargeFaces);
}
void SettingManager::SetLargeFaces(bool value) { KzPlayerPrefs::SaveBool(PrefsKey::Setting_LargeFaces, value); }
bool SettingManager::IsWinnableNotice() const {
    return KzPlayerPrefs::GetBool(PrefsKey::Setting_WinnableNotice, kDefaultWinnableNotice);
}
void SettingManager::SetWinnableNotice(bool value) { KzPlayerPrefs::SaveBool(PrefsKey::Setting_WinnableNotice, value); }

}  // namespace Quen
