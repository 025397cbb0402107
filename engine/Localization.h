#pragma once
// Eng::Localization holds the text tables and the current language.
//
// Tables are CSV files (UTF-8, optional byte-order mark): the first row is the header, whose first
// cell names the key column and whose other cells are language names ("English", "French", ...);
// every further row is a key followed by its text in each language. Fields may be quoted; a quoted
// field may hold commas, line breaks and doubled quotes (""). Several tables merge into one; a key
// that appears again replaces the earlier texts only for the languages its row fills.
//
// Get(key) answers in the current language, else in English, else the key itself; each miss is
// logged once per key and language. Before any table is read it answers the key and logs nothing
// (texts bound then are looked up again when the tables are read). Any language name may be made
// current, even one the tables do not have (the lookup then falls back to English). Listeners
// hear every change of language.
// While it lives, the instance resolves the keys of Eng::Text components and re-renders them when
// the language changes or a table is loaded (a folder once it is read whole), before the
// listeners run.
// One instance per context (Eng::Single<Localization>()). Main thread only.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Eng {

// Splits CSV text into rows of fields (RFC 4180 quoting; CRLF, LF or CR line ends). A quote that
// is never closed runs to the end of the text; `error` (when given) then says so.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text, std::string* error = nullptr);

class Localization {
public:
    using ListenerId = int;

    Localization();
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Reads every .csv table in the assets folder `folder` (through Eng::Resources), in name order.
    // Returns the number of tables read.
    int LoadFolder(const std::string& folder = "Localization");
    // Merges one table; `source` names it in log lines. False (and a logged error) when the text
    // has no usable header.
    bool LoadCsv(std::string_view text, const std::string& source);
    void Clear();

    // Languages named by the tables' headers, in the order first seen.
    const std::vector<std::string>& Languages() const { return languages_; }
    bool HasLanguage(const std::string& language) const;
    bool HasKey(const std::string& key) const { return texts_.count(key) != 0; }

    const std::string& Language() const { return current_; }
    // Makes `language` current; listeners run when it differs from the previous one.
    void SetLanguage(const std::string& language);

    std::string Get(const std::string& key) const;
    // The text of the key in one language, without fallback; false when it has none.
    bool TryGet(const std::string& key, const std::string& language, std::string& out) const;

    // A listener may add or remove listeners (also itself) while it runs; a listener removed
    // during a notification is not called afterwards in it, one added is called from the next.
    ListenerId AddLanguageChangedListener(std::function<void()> fn);
    void RemoveLanguageChangedListener(ListenerId id);

    static constexpr const char* kFallbackLanguage = "English";

private:
    int LanguageIndex(const std::string& language) const;

    std::vector<std::string> languages_;
    // key -> text per language index ("" = none)
    std::unordered_map<std::string, std::vector<std::string>> texts_;
    std::string current_ = kFallbackLanguage;
    std::map<ListenerId, std::function<void()>> listeners_;
    ListenerId nextListener_ = 1;
    mutable std::set<std::pair<std::string, std::string>> missLogged_;
    bool tablesRead_ = false;
    bool loadingFolder_ = false;
};

}  // namespace Eng
