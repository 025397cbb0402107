// The language manager: the start-up choice, the device's locale, switching, fonts per language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/SettingManager.h"
#include "engine/Localization.h"
#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UIMenu.h"

namespace ScreenTest {
namespace {

using Quen::I18NManager;
using Quen::SettingManager;

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnv {
public:
    // Every variable is saved first and then unset, so the lang passed in is the only locale the
    // code under test can find, whatever the machine is set to. A null lang leaves all four unset.
    explicit LocaleEnv(const char* lang) {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // An empty optional records that the variable was not set at all, which the destructor
            // has to tell apart from one set to an empty text.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        if (lang) ::setenv("LANG", lang, 1);
    }
    // Values are matched to names by position, which works because the constructor pushes one
    // entry for each name in the same order. A variable that was unset before is unset again, even
    // if the test set it itself.
    ~LocaleEnv() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

class LanguageTest : public ScreenFixture {
protected:
    LanguageTest() : ScreenFixture(Bare()) {}
};

TEST_F(LanguageTest, FirstStartTakesTheDeviceLanguageWhenSupported) {
    struct Case {
        const char* lang;
        const char* expected;
    };
    // A locale can be understood and still not be used: id_ID maps to Indonesian, which is not
    // among the supported languages, so the start falls back to English. C and an unset locale
    // name no language and end the same way.
    for (const Case& c : {Case{"de_DE.UTF-8", "German"}, Case{"id_ID.UTF-8", "English"}, Case{"C", "English"},
                          Case{nullptr, "English"}, Case{"zh_TW.UTF-8", "ChineseTraditional"}}) {
        LocaleEnv env(c.lang);
        // Has to come before InitLanguage in each pass. The pass before left its own choice
        // stored, and a stored language wins over the device's.
        SettingManager::Instance().SetLanguage("");
        I18NManager::Instance().InitLanguage();
        EXPECT_EQ(I18NManager::Instance().GetLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
        // The choice is stored as well as used, so a later start finds it in the settings.
        EXPECT_EQ(SettingManager::Instance().GetLanguage(), c.expected);
    }
}

TEST_F(LanguageTest, StoredLanguageWinsEvenWhenUnsupported) {
    LocaleEnv env("fr_FR.UTF-8");
    // The device is set to French, which is supported, so the test would see French if the stored
    // value were passed over for being unsupported.
    SettingManager::Instance().SetLanguage("Indonesian");
    I18NManager::Instance().InitLanguage();
    EXPECT_EQ(I18NManager::Instance().GetLanguage(), "Indonesian");
    // Its texts fall back to English.
    EXPECT_EQ(I18NManager::Instance().Localize("menu.undo"), "Undo");
}

TEST(LanguageNames, LocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // Encoding and modifier don't matter, and either separator is accepted. Chinese is split by
    // region or script: CN and plain zh give the simplified name, TW, HK and Hant the traditional
    // one. Indonesian gets its name here although it is not a supported language.
    for (const Case& c : {Case{"en_US.UTF-8", "English"}, Case{"fr_CA", "French"}, Case{"de", "German"},
                          Case{"ko_KR.UTF-8", "Korean"}, Case{"pt-BR", "Portuguese"}, Case{"ru_RU.KOI8-R", "Russian"},
                          Case{"es_MX@euro", "Spanish"}, Case{"ja_JP.eucJP", "Japanese"},
                          Case{"zh_CN.GB18030", "ChineseSimplified"}, Case{"zh", "ChineseSimplified"},
                          Case{"zh_HK", "ChineseTraditional"}, Case{"zh-Hant-TW", "ChineseTraditional"},
                          Case{"id_ID", "Indonesian"}, Case{"C", "Unknown"}, Case{"POSIX", "Unknown"},
                          Case{"", "Unknown"}}) {
        EXPECT_EQ(I18NManager::LanguageFromLocale(c.locale), c.name) << c.locale;
    }
    // LANG says Russian so that a Japanese result can only come from LANGUAGE. The helper saved
    // that variable too, so setting it by hand on the next line is undone at the end.
    LocaleEnv env("ru_RU.UTF-8");
    ::setenv("LANGUAGE", "ja_JP:en", 1);  // the priority list comes first, its first entry counts
    EXPECT_EQ(I18NManager::DeviceLanguage(), "Japanese");
}

TEST_F(LanguageTest, SwitchingReRendersVisibleTextsInTheLanguagesFont) {
    LocaleEnv env("en_US.UTF-8");
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    ui_->Show("UIMenu");
    auto* menu = ui_->GetUIView<Quen::UIMenu>();
    // The text components are fetched once, before any switch, and the same ones are read
    // afterwards. The switch therefore has to update texts already on screen, without the menu
    // being shown again.
    auto* label = menu->undoButton->GetNode()->Find("Label")->GetComponent<Eng::Text>();
    auto* title = menu->autoCompleteButton->GetNode()->Find("Label")->GetComponent<Eng::Text>();
    EXPECT_EQ(label->GetText(), "Undo");
    int notices = 0;
    i18n.HandleLocalizationChanged([&] { ++notices; });

    i18n.SetLanguage("Japanese");
    EXPECT_EQ(label->GetText(), "元に戻す");
    EXPECT_EQ(label->Font(), "cjk");
    EXPECT_EQ(title->Font(), "cjk-bold");  // hidden texts too, and bold stays bold
    // Going from Japanese to Russian checks the way back: the font for Japanese must not stick to
    // a language that uses the default one.
    i18n.SetLanguage("Russian");
    EXPECT_EQ(label->GetText(), "Отменить");
    EXPECT_EQ(label->Font(), "default");
    EXPECT_EQ(title->Font(), "bold");
    // The handler was added after InitLanguage, so just the two SetLanguage calls count, one
    // notice each.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(SettingManager::Instance().GetLanguage(), "Russian");
}

TEST(LanguageNames, TenSupportedLanguagesWithTheirShownNames) {
    // This test has no screen fixture, so it sets up an engine context of its own.
    Eng::Context ctx;
    I18NManager& i18n = I18NManager::Instance();
    const std::vector<std::string> expected = {"English", "French",  "German",   "Korean",            "Portuguese",
                                               "Russian", "Spanish", "Japanese", "ChineseSimplified", "ChineseTraditional"};
    // The vectors are compared in order, so moving a language within the list fails too.
    EXPECT_EQ(i18n.GetSuportLanguages(), expected);
    EXPECT_EQ(i18n.GetSuportLanguageDesc("ChineseTraditional"), "繁體中文");
    // A language can have a shown name without being in the supported list, as Malay does. A name
    // with no entry comes back unchanged.
    EXPECT_EQ(i18n.GetSuportLanguageDesc("Malay"), "Bahasa Melayu");
    EXPECT_EQ(i18n.GetSuportLanguageDesc("Klingon"), "Klingon");
}

TEST(LanguageNames, LocalizeFillsNumberedArguments) {
    Eng::Context ctx;
    auto& tables = Eng::Single<Eng::Localization>();
    // The text is quoted because it contains a comma, which would otherwise end the CSV field.
    ASSERT_TRUE(tables.LoadCsv("Key,English\nwin,\"Won {0} of {1}, {2}{0}\"\n", "test"));
    // An argument may be used more than once, and a number with no argument stays as written: with
    // "3" and "7" given, {0} becomes 3 both times, {1} becomes 7 and {2} remains.
    EXPECT_EQ(I18NManager::Instance().Localize("win", {"3", "7"}), "Won 3 of 7, {2}3");
}

}  // namespace
}  // namespace ScreenTest
