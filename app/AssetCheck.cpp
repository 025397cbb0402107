/*
 * Looks up the assets that code and templates refer to, prints what is missing and returns the
 * number of problems. Templates are expanded first, and the pictures, clips, classes and text keys
 * found inside them go through the same checks as the names listed in code. One Checker carries
 * the tallies and the set of names already seen through the whole pass. The game's services must
 * be running, as resources, clips, texts and templates are asked from them.
 */
#include "app/AssetCheck.h"

#include <filesystem>
#include <iostream>
#include <set>

#include "engine/Animator.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "kit/ads/RemoteConfigProvider.h"

namespace App {

namespace {

struct Checker {
    Eng::Resources& res = Eng::Single<Eng::Resources>();
    int problems = 0;
    int checked = 0;
    // Entries are "kind:name", so a picture and a clip of the same name do not hide each other.
    std::set<std::string> done;

    void Fail(const std::string& what) {
        ++problems;
        std::cout << "missing: " << what << "\n";
    }
    // Counts each reference but returns true only for the first of its kind and name. A picture
    // used by three templates adds three to `checked` and at most one problem.
    bool First(const std::string& kind, const std::string& name) {
        ++checked;
        return done.insert(kind + ":" + name).second;
    }
    void Sprite(const std::string& path, const std::string& from) {
        // First has to stand on the left: it counts the reference even when the lookup is then
        // skipped.
        if (First("sprite", path) && !res.Resolve(path, Eng::Resources::PictureExtensions()))
            Fail("picture " + path + " (" + from + ")");
    }
    void Clip(const std::string& name, const std::string& from) {
        if (First("clip", name) && !Eng::Single<Eng::ClipLibrary>().Get(name))
            Fail("animation clip " + name + " (" + from + ")");
    }
    void Sound(const std::string& path, const std::string& from) {
        if (First("sound", path) && !res.Resolve(path, {".wav"})) Fail("sound " + path + " (" + from + ")");
    }
    // An unknown key is one problem. A known key is tried in each language, and an empty text
    // counts as missing, so a key with gaps in two languages gives two problems.
    void Key(const std::string& key, const std::string& from) {
        if (!First("key", key)) return;
        auto& loc = Eng::Single<Eng::Localization>();
        if (!loc.HasKey(key)) {
            Fail("text key " + key + " (" + from + ")");
            return;
        }
        for (const auto& lang : loc.Languages()) {
            std::string text;
            if (!loc.TryGet(key, lang, text) || text.empty())
                Fail("text key " + key + " in " + lang + " (" + from + ")");
        }
    }
    // Templates name classes as text, so a misspelt or unregistered one would not be caught by the
    // compiler.
    void Class(const std::string& name, const std::string& from) {
        if (First("class", name) && !Eng::ComponentRegistry::Has(name))
            Fail("view or component class " + name + " (" + from + ")");
    }
    std::set<std::string> templateClips;  // clips the templates name

    void Template(const std::string& path) {
        if (!First("template", path)) return;
        // This local list hides the counter of the same name; the counter goes up through Fail.
        std::vector<std::string> problems;
        auto j = Eng::Single<Eng::Template>().Expanded(path, &problems);
        // Without an expanded template there are no references to follow, so this is one problem
        // and the end of it.
        if (!j) {
            Fail("template " + path);
            return;
        }
        for (const auto& p : problems) Fail("in template " + path + ": " + p);
        for (const auto& m : Eng::Template::MissingParts(*j, path)) Fail("part: " + m + " (" + path + ")");
        Eng::TemplateReferences refs = Eng::Template::References(*j);
        templateClips.insert(refs.clips.begin(), refs.clips.end());
        // As repeats are dropped, a message names the first template that referred to the asset,
        // not all of them.
        for (const auto& s : refs.sprites) Sprite(s, path);
        for (const auto& c : refs.clips) Clip(c, path);
        for (const auto& c : refs.classes) Class(c, path);
        for (const auto& k : refs.keys) Key(k, path);
    }
};

}  // namespace

int CheckAssets(const AssetCheckInput& in) {
    Checker c;
    // The templates and clips the code names, then every template the assets hold.
    const std::set<std::string> codeTemplates(in.codeTemplates.begin(), in.codeTemplates.end());
    const std::set<std::string> codeClips(in.codeClips.begin(), in.codeClips.end());
    for (const auto& t : in.codeTemplates) {
        std::cout << "checked: template " << t << "\n";
        c.Template(t);
    }
    for (const auto& s : in.codeClips) {
        std::cout << "checked: clip " << s << "\n";
        c.Clip(s, "code");
    }
    // Finds template files that the code's table lacks. They are still checked, while those
    // already done return at once and only add to the count.
    for (const auto& name : c.res.List("Prefabs", ".json")) {
        const std::string path = "Prefabs/" + name;
        if (!codeTemplates.count(path)) c.Fail("template " + path + " in the code's template table");
        c.Template(path);
    }
    // Must follow all the templates, because templateClips is complete only then; run earlier, it
    // would report clips that a later template uses.
    for (const auto& name : c.res.List("Anim", ".json"))
        if (!codeClips.count(name) && !c.templateClips.count(name))
            c.Fail("clip " + name + " in the code's clip table or in a template");
    for (const auto& s : in.codeSprites) c.Sprite(s, "code");
    for (const auto& s : in.codeSounds) c.Sound(s, "code");
    for (const auto& k : in.codeTextKeys) c.Key(k, "code");
    for (const auto& f : in.fonts) {
        // Fonts and files do not pass through First, so they are counted by hand.
        ++c.checked;
        if (!std::filesystem::is_regular_file(c.res.Root() + "/Fonts/" + f)) c.Fail("font Fonts/" + f);
    }
    for (const auto& f : in.files) {
        ++c.checked;
        if (!std::filesystem::is_regular_file(c.res.Root() + "/" + f)) c.Fail("file " + f);
    }
    if (!in.localConfigKeys.empty()) {
        Kz::DefaultConfig local;
        local.Init();
        for (const auto& k : in.localConfigKeys) {
            ++c.checked;
            // Ready is tested for each key, so defaults that fail to load are reported once per
            // key: ten keys, ten problems.
            if (!local.Ready() || local.defaultParams.find(k) == local.defaultParams.end())
                c.Fail("local ad default " + k + " (" + Kz::DefaultConfig::kResource + ")");
        }
    }
    std::cout << (c.problems == 0 ? "assets ok: " : "assets with problems: ") << c.checked
              << " references checked, " << c.problems << " missing" << std::endl;
    return c.problems;
}

}  // namespace App
