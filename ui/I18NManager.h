#pragma once
// I18NManager owns the game's language: it picks one at start-up (the stored choice, else the
// device's language when the game supports it, else English), switches languages, translates
// text keys through Eng::Localization's tables, and picks the font family each language is drawn
// with (SDL_ttf has no font fallback of its own, so Chinese, Japanese and Korean texts must be
// drawn with the CJK fonts).
//
// A language change re-renders every key-bound text at once (Eng::Localization does that) and
// then moves every text of the scene to the language's font family. Texts built later keep the
// template's font until ApplyFonts reaches them: views call ApplyFonts(node) in Init.
//
// One instance per context (Instance()), created on first use. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Eng {
class Node;
class Localization;
}  // namespace Eng

namespace Quen {

class I18NManager {
public:
    I18NManager();
    ~I18NManager();
    I18NManager(const I18NManager&) = delete;
    I18NManager& operator=(const I18NManager&) = delete;

    static I18NManager& Instance();

    // The supported languages, in the order the language list shows them.
    std::vector<std::string> suportLanguages;
    // Language name -> the name the language list shows (also for a few unsupported languages).
    static const std::map<std::string, std::string>& suportLanguageDict();

    // Reads the tables of "Localization", then sets the stored language, else the device's
    // language when supported, else English; the choice is stored.
    void InitLanguage();
    // Makes `language` current (texts re-render) and stores it.
    void SetLanguage(const std::string& language);
    const std::string& GetLanguage() const;

    std::string Localize(const std::string& key) const;
    // The key's text used as a format string: "{0}", "{1}" ... are replaced by the arguments.
    std::string Localize(const std::string& key, const std::vector<std::string>& args) const;

    const std::vector<std::string>& GetSuportLanguages() const { return suportLanguages; }
    // The shown name; the language itself when it has none.
    std::string GetSuportLanguageDesc(const std::string& language) const;

    // Runs `action` after every change of language (texts have been re-rendered by then).
    void HandleLocalizationChanged(std::function<void()> action);

    // The device's language name ("German", "ChineseTraditional", "Unknown" ...). On the desktop it
    // comes from the locale environment: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the first that is set.
    static std::string DeviceLanguage();
    // The language name of a POSIX locale or language tag: "de_DE.UTF-8" -> "German",
    // "zh_TW" -> "ChineseTraditional", "pt-BR" -> "Portuguese"; "Unknown" when not known.
    static std::string LanguageFromLocale(std::string_view locale);

    // Whether a language is drawn with the CJK fonts.
    static bool UsesCjkFont(const std::string& language);
    // The font a text whose template asks for `font` ("default", "bold", "cjk", "cjk-bold") is
    // drawn with in `language`: CJK languages take the CJK family, the others the Latin one
    // (whose texts still fall back to CJK per text when a glyph is missing).
    static std::string FontFor(const std::string& language, const std::string& font);
    // Moves every text under `root` (inactive ones too) to the current language's font family.
    void ApplyFonts(Eng::Node* root) const;

private:
    Eng::Localization& Tables() const;
    int listener_ = 0;
};

}  // namespace Quen
