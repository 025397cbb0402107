/*
 * Chooses the game's language, resolves text keys and keeps the scene's fonts in step with the
 * language. The current language is held by the Eng::Localization tables, not here, so lookups and
 * font choices read it from there. InitLanguage must load the tables before it picks a language,
 * and it ends in SetLanguage, which switches the tables and stores the choice. A switch comes back
 * through the listener registered in the constructor, which runs ApplyFonts over the scene, and
 * FontFor decides the font of each text.
 */
#include "ui/I18NManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace Quen {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

I18NManager::I18NManager()
    : suportLanguages{"English", "French",  "German",   "Korean",            "Portuguese",
                      "Russian", "Spanish", "Japanese", "ChineseSimplified", "ChineseTraditional"} {
    // The callback captures this, so its id is kept for the destructor to unregister it. Without a
    // current engine there is no scene to update and the callback does nothing.
    listener_ = Tables().AddLanguageChangedListener([this] {
        if (Eng::Engine* engine = Eng::CurrentEngine()) ApplyFonts(&engine->Root());
    });
}

I18NManager::~I18NManager() {
    // Find is used instead of Tables() because it can report that the context has no tables, in
    // which case there is nothing to unregister from.
    if (auto* tables = Eng::Context::Current().Find<Eng::Localization>())
        tables->RemoveLanguageChangedListener(listener_);
}

I18NManager& I18NManager::Instance() { return Eng::Single<I18NManager>(); }

Eng::Localization& I18NManager::Tables() const { return Eng::Single<Eng::Localization>(); }

const std::map<std::string, std::string>& I18NManager::suportLanguageDict() {
    static const std::map<std::string, std::string> dict = {
        {"ChineseSimplified", "简体中文"}, {"English", "English"},
        {"ChineseTraditional", "繁體中文"}, {"French", "Français"},
        {"German", "Deutsch"},             {"Korean", "한국어"},
        {"Portuguese", "Português"},       {"Russian", "русский"},
        {"Spanish", "Español"},            {"Japanese", "日本語"},
        {"Indonesian", "Indonesia"},       {"Filipino", "Filipino"},
        {"Malay", "Bahasa Melayu"},
    };
    return dict;
}

// A stored language wins and the device is not asked. Otherwise the device's language is used if
// suportLanguages lists it, and the fallback if not. Both ways end in SetLanguage, which stores
// the result, so a language picked from the device counts as the stored one at the next start. For
// example, a device set to "it_IT" gives "Italian", which is not in the list, so the fallback is
// set.
void I18NManager::InitLanguage() {
    Tables().LoadFolder("Localization");
    const std::string stored = SettingManager::Instance().GetLanguage();
    if (!stored.empty()) {
        SetLanguage(stored);
        return;
    }
    const std::string device = DeviceLanguage();
    const bool supported = std::find(suportLanguages.begin(), suportLanguages.end(), device) != suportLanguages.end();
    Eng::Log::Info("[I18N] device language " + device + (supported ? "" : ", using English"));
    SetLanguage(supported ? device : std::string(Eng::Localization::kFallbackLanguage));
}

void I18NManager::SetLanguage(const std::string& language) {
    Eng::Localization& tables = Tables();
    // Has to be read before the tables switch, since afterwards the old language is gone. It tells
    // whether the listener will take care of the fonts or they must be applied here.
    const bool changed = tables.Language() != language;
    tables.SetLanguage(language);
    // The tables only notify on a change; the fonts must match the first language as well.
    if (!changed)
        if (Eng::Engine* engine = Eng::CurrentEngine()) ApplyFonts(&engine->Root());
    SettingManager::Instance().SetLanguage(language);
}

const std::string& I18NManager::GetLanguage() const { return Tables().Language(); }

std::string I18NManager::Localize(const std::string& key) const { return Tables().Get(key); }

// Copies the format and swaps each numbered placeholder for its argument: "{0} of {1}" with "3"
// and "10" gives "3 of 10". Inserted arguments are not scanned again, so braces inside them stay
// as they are. Braces that hold no number, such as "{}" or "{name}", are copied unchanged.
std::string I18NManager::Localize(const std::string& key, const std::vector<std::string>& args) const {
    const std::string format = Tables().Get(key);
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const std::size_t close = format.find('}', i + 1);
            // Requires one to three characters between the braces: in "{123}" the closing brace is
            // 4 past the opening one. The limit also keeps the number small enough for stoul,
            // which throws on overflow.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t n = std::stoul(digits);
                    if (n < args.size()) out += args[n];
                    else out += format.substr(i, close - i + 1);  // no argument: left as written
                    // Jumps to the closing brace, and the loop's increment then moves past it.
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

std::string I18NManager::GetSuportLanguageDesc(const std::string& language) const {
    const auto& dict = suportLanguageDict();
    auto it = dict.find(language);
    return it == dict.end() ? language : it->second;
}

// The listener's id is not kept, so the action cannot be unregistered through this class, and what
// it captures must stay valid as long as the tables may call it. An empty function is ignored, as
// calling one would throw.
void I18NManager::HandleLocalizationChanged(std::function<void()> action) {
    if (action) Tables().AddLanguageChangedListener(std::move(action));
}

std::string I18NManager::DeviceLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string_view v(value);
        // LANGUAGE is a priority list: "de_DE:en".
        if (auto colon = v.find(':'); colon != std::string_view::npos) v = v.substr(0, colon);
        // A value such as ":en" has an empty first entry, so the next variable is tried.
        if (v.empty()) continue;
        return LanguageFromLocale(v);
    }
    return "Unknown";
}

// Works on a lower-cased tag without encoding or variant, so "pt-BR" and "pt_br" both split into
// "pt" and "br". Only Chinese looks at the second part. "C.UTF-8" becomes "c", which has no entry
// and gives "Unknown".
std::string I18NManager::LanguageFromLocale(std::string_view locale) {
    // "zh_TW.UTF-8@variant" -> language "zh", the rest "tw" (script or region).
    const std::size_t cut = locale.find_first_of(".@");
    const std::string tag = Lower(locale.substr(0, cut));
    const std::size_t sep = tag.find_first_of("_-");
    const std::string lang = tag.substr(0, sep);
    const std::string rest = sep == std::string::npos ? "" : tag.substr(sep + 1);

    if (lang == "zh") {
        // Traditional script, or the regions that write it; simplified otherwise.
        const bool traditional = rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo" ||
                                 rest.ends_with("_tw") || rest.ends_with("_hk") || rest.ends_with("-tw") ||
                                 rest.ends_with("-hk");
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    // Holds more languages than the game offers, so a name found here still has to be checked
    // against suportLanguages, as InitLanguage does.
    static const std::map<std::string, std::string> names = {
        {"en", "English"},    {"fr", "French"},     {"de", "German"},     {"ko", "Korean"},
        {"pt", "Portuguese"}, {"ru", "Russian"},    {"es", "Spanish"},    {"ja", "Japanese"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"fil", "Filipino"},  {"tl", "Filipino"},
        {"ms", "Malay"},      {"it", "Italian"},    {"nl", "Dutch"},      {"pl", "Polish"},
        {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"ar", "Arabic"},     {"th", "Thai"},
        {"vi", "Vietnamese"}, {"sv", "Swedish"},    {"da", "Danish"},     {"fi", "Finnish"},
        {"nb", "Norwegian"},  {"no", "Norwegian"},  {"cs", "Czech"},      {"el", "Greek"},
        {"he", "Hebrew"},     {"hu", "Hungarian"},  {"ro", "Romanian"},
    };
    auto it = names.find(lang);
    return it == names.end() ? "Unknown" : it->second;
}

bool I18NManager::UsesCjkFont(const std::string& language) {
    return language == "Japanese" || language == "Korean" || language == "ChineseSimplified" ||
           language == "ChineseTraditional";
}

// Takes any member of the family as input, not just a template's font, because ApplyFonts passes
// in whatever an earlier switch left. Only the weight carries over: "cjk-kr-bold" becomes "bold"
// for Russian and "cjk-bold" for Japanese. Each font returned for a family member must itself be
// in the set, or the next switch would leave that text alone.
std::string I18NManager::FontFor(const std::string& language, const std::string& font) {
    static const std::set<std::string> family = {"default", "bold",        "cjk",    "cjk-bold",
                                                 "cjk-kr",  "cjk-kr-bold", "cjk-sc", "cjk-sc-bold",
                                                 "cjk-tc",  "cjk-tc-bold"};
    if (!family.contains(font)) return font;  // a font of its own ("latin" digits ...): kept
    const bool bold = font.ends_with("bold");
    // The CJK file holds one face per writing tradition; each language takes its own.
    if (language == "Japanese") return bold ? "cjk-bold" : "cjk";
    if (language == "Korean") return bold ? "cjk-kr-bold" : "cjk-kr";
    if (language == "ChineseSimplified") return bold ? "cjk-sc-bold" : "cjk-sc";
    if (language == "ChineseTraditional") return bold ? "cjk-tc-bold" : "cjk-tc";
    return bold ? "bold" : "default";
}

void I18NManager::ApplyFonts(Eng::Node* root) const {
    if (!root) return;
    std::vector<Eng::Text*> texts;
    root->GetComponentsInChildren(texts, true);
    const std::string& language = GetLanguage();
    // Feeds each text's present font back in, so running this again in the same language changes
    // nothing.
    for (Eng::Text* t : texts) t->SetFont(FontFor(language, t->Font()));
}

}  // namespace Quen
