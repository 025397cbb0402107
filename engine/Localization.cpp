/*
 * Reads CSV tables into per-key text lists and answers lookups from them. LoadFolder passes each
 * file to LoadCsv, which parses it, gives every new language an index and merges the rows; Get
 * then goes through TryGet for the current language and for the fallback. The position of a name
 * in languages_ is its index into every text list, so the two must change together. Loading a
 * table and switching language both make the Text components look their keys up again.
 */
#include "engine/Localization.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace Eng {

// A one-pass state machine over the characters, in which only a quote character ends quoted mode.
// For example, the line a,"b ""c""", gives three fields: a, then b "c", then an empty one.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text, std::string* error) {
    std::vector<std::vector<std::string>> rows;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.empty()) return rows;

    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;  // a row made of one empty unquoted field is a blank line
    size_t quoteLine = 0, line = 1;
    auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is cleared before it is reused.
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        // A line holding only "" is not blank: the quote set fieldStarted, so it yields a row with
        // one empty field.
        bool blank = row.empty() && field.empty() && !fieldStarted;
        if (!blank) {
            endField();
            rows.push_back(std::move(row));
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes count too, which keeps the line number in a later
                // error right.
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            // A quote opens a quoted stretch anywhere in a field; text around it is kept.
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
            break;
        case ',':
            endField();
            fieldStarted = true;  // "a," has two fields even though the second is empty
            break;
        case '\r':
            // CRLF is taken as one break; otherwise the line count would rise by two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            [[fallthrough]];
        case '\n':
            ++line;
            endRow();
            break;
        default:
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted && error) *error = "unclosed quote from line " + std::to_string(quoteLine);
    // Stores a last row that has no line break after it. When the text ends with a break, the row
    // is blank here and nothing is added.
    endRow();
    return rows;
}

Localization::Localization() {
    // The resolver holds this object's address, so the destructor has to remove it.
    Text::SetKeyResolver([this](const std::string& key) { return Get(key); });
    Text::RelocalizeAll();
}

Localization::~Localization() { Text::SetKeyResolver(nullptr); }

int Localization::LoadFolder(const std::string& folder) {
    auto& res = Single<Resources>();
    int count = 0;
    // Bound texts are looked up once the whole folder is read: a key of a later table is no miss.
    loadingFolder_ = true;
    for (const std::string& name : res.List(folder, ".csv")) {
        std::string path = folder + "/" + name;
        auto text = res.LoadText(path + ".csv");
        if (text && LoadCsv(*text, path)) ++count;
    }
    loadingFolder_ = false;
    if (count == 0) Log::Error("Localization: no table in \"" + folder + "\"");
    else Text::RelocalizeAll();
    return count;
}

bool Localization::LoadCsv(std::string_view text, const std::string& source) {
    std::string error;
    auto rows = ParseCsv(text, &error);
    // An unclosed quote only causes a warning; the rows that were parsed are still merged.
    if (!error.empty()) Log::Warning("Localization: " + source + ": " + error);
    if (rows.empty() || rows[0].size() < 2) {
        Log::Error("Localization: " + source + ": no header with languages");
        return false;
    }

    // Column -> language index; -1 for columns without a name.
    const auto& header = rows[0];
    // If English and French are known with indices 0 and 1, the header key,French,German gives
    // {-1, 1, 2} and adds German to the languages.
    std::vector<int> column(header.size(), -1);
    for (size_t c = 1; c < header.size(); ++c) {
        const std::string& lang = header[c];
        if (lang.empty()) continue;
        int idx = LanguageIndex(lang);
        if (idx < 0) {
            languages_.push_back(lang);
            idx = static_cast<int>(languages_.size()) - 1;
        }
        column[c] = idx;
    }
    // Keys from earlier tables get empty slots for the languages just added.
    for (auto& [key, texts] : texts_) texts.resize(languages_.size());

    int shortRows = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.empty() || row[0].empty()) continue;
        if (row.size() < header.size()) ++shortRows;
        auto& texts = texts_[row[0]];
        texts.resize(languages_.size());
        for (size_t c = 1; c < row.size() && c < column.size(); ++c) {
            // An empty cell leaves an earlier text in place, and cells beyond the header are
            // ignored by the loop bound.
            if (column[c] >= 0 && !row[c].empty()) texts[column[c]] = row[c];
        }
    }
    if (shortRows > 0) {
        Log::Warning("Localization: " + source + ": " + std::to_string(shortRows) +
                     " rows with fewer cells than languages");
    }
    tablesRead_ = true;
    // Forgetting the logged misses lets a key that is still missing after this table be reported
    // again.
    missLogged_.clear();
    if (!loadingFolder_) Text::RelocalizeAll();
    return true;
}

// The current language and the listeners stay. With tablesRead_ false, Get returns keys without
// logging until another table is read.
void Localization::Clear() {
    tablesRead_ = false;
    languages_.clear();
    texts_.clear();
    missLogged_.clear();
}

int Localization::LanguageIndex(const std::string& language) const {
    auto it = std::find(languages_.begin(), languages_.end(), language);
    return it == languages_.end() ? -1 : static_cast<int>(it - languages_.begin());
}

bool Localization::HasLanguage(const std::string& language) const {
    return LanguageIndex(language) >= 0;
}

void Localization::SetLanguage(const std::string& language) {
    if (language == current_) return;
    current_ = language;
    // The unknown language stays current all the same, so a table loaded later can supply it. With
    // no languages known yet, there is nothing to warn about.
    if (!HasLanguage(language) && !languages_.empty()) {
        Log::Warning("Localization: no table has the language \"" + language + "\"; using " +
                     kFallbackLanguage);
    }
    Text::RelocalizeAll();
    // Copy the ids: a listener may change the set while we walk it.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (auto& [id, fn] : listeners_) ids.push_back(id);
    for (ListenerId id : ids) {
        // Each id is looked up again because an earlier listener may have removed it. A listener
        // that calls SetLanguage with another language runs a full nested notification before this
        // loop goes on.
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        auto fn = it->second;  // the listener may remove itself while running
        if (fn) fn();
    }
}

bool Localization::TryGet(const std::string& key, const std::string& language,
                          std::string& out) const {
    auto it = texts_.find(key);
    if (it == texts_.end()) return false;
    int idx = LanguageIndex(language);
    // An empty text counts as missing, which is what triggers the fallback in Get. On every false
    // return, out is left untouched.
    if (idx < 0 || idx >= static_cast<int>(it->second.size()) || it->second[idx].empty()) return false;
    out = it->second[idx];
    return true;
}

std::string Localization::Get(const std::string& key) const {
    std::string out;
    // Before any table is read nothing can be missing yet; texts bound that early are looked up
    // again when one is.
    if (!tablesRead_) return key;
    if (TryGet(key, current_, out)) return out;
    // When the current language is already the fallback, this repeats the failed lookup and the
    // key itself is returned.
    bool english = TryGet(key, kFallbackLanguage, out);
    // The insertion succeeds only the first time for a key and language, so text that is fetched
    // repeatedly does not flood the log.
    if (missLogged_.emplace(key, current_).second) {
        if (english) {
            Log::Warning("Localization: \"" + key + "\" has no " + current_ + " text; using " +
                         kFallbackLanguage);
        } else {
            Log::Warning("Localization: no text for \"" + key + "\"");
        }
    }
    return english ? out : key;
}

Localization::ListenerId Localization::AddLanguageChangedListener(std::function<void()> fn) {
    // Ids count upward and are not reused after removal, so an old id cannot remove a newer
    // listener.
    ListenerId id = nextListener_++;
    listeners_[id] = std::move(fn);
    return id;
}

void Localization::RemoveLanguageChangedListener(ListenerId id) { listeners_.erase(id); }

}  // namespace Eng
