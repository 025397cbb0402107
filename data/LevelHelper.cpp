/*
 * Turns two solved-deal source files into one database file, in a fixed order: load, create and
 * fill, verify and move. LoadLevelOriginData fills the two public lists, BulidLevelTable writes
 * them through the single connection, and QueryAll compares what it reads back with those same
 * lists, so they must not change in between. Row order carries meaning: the lists are sorted
 * before insertion, and SQLite numbers the rows as they are inserted. Build chains the steps,
 * stops at the first failure and then deletes the work file.
 */
#include "data/LevelHelper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace Quen {

namespace {

constexpr size_t kDeckSize = 52;

std::string Describe(const LevelOriginal& r, size_t position) {
    return "entry " + std::to_string(position) + " (id " + std::to_string(r.id) + ")";
}

}  // namespace

LevelHelper::LevelHelper(std::string workFolder)
    : workFolder_(std::move(workFolder)), dbPath_((fs::path(workFolder_) / WORK_FILE).string()) {
    Eng::Log::Info("persistentDataPath : " + workFolder_);
}

LevelHelper::~LevelHelper() { db_.Close(); }

void LevelHelper::Sort(std::vector<LevelOriginal>& list) {
    // The sort must be stable: CompareTo returns 0 for records with equal rate and steps, and a
    // plain sort could order those differently from one build to another.
    std::stable_sort(list.begin(), list.end(),
                     [](const LevelOriginal& a, const LevelOriginal& b) { return a.CompareTo(&b) < 0; });
}

std::optional<std::vector<LevelOriginal>> LevelHelper::LoadSource(const std::string& path, int32_t difficulty,
                                                                  std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto list = LevelOriginal::ParseList(text.str(), why);
    if (!list) {
        error = path + ": " + why;
        return std::nullopt;
    }
    // Codes already met in this file. A repeat only logs a warning and both records are kept,
    // which works because the tables put no unique constraint on Code.
    std::set<int32_t> codes;
    for (size_t i = 0; i < list->size(); ++i) {
        const LevelOriginal& r = (*list)[i];
        if (r.difficulty != difficulty) {
            error = path + ": " + Describe(r, i) + " has difficulty " + std::to_string(r.difficulty) +
                    ", expected " + std::to_string(difficulty);
            return std::nullopt;
        }
        // Exactly 52 entries, all within 0-51 and none seen twice, can only be a full deck, so no
        // separate search for missing cards is needed. A wrong count leaves deck false from the
        // start and skips the loop.
        std::vector<bool> seen(kDeckSize, false);
        bool deck = r.cards.size() == kDeckSize;
        for (int32_t c : r.cards) {
            if (!deck) break;
            if (c < 0 || static_cast<size_t>(c) >= kDeckSize || seen[static_cast<size_t>(c)]) deck = false;
            else seen[static_cast<size_t>(c)] = true;
        }
        if (!deck) {
            error = path + ": " + Describe(r, i) + " does not list the 52 card ids 0-51 once each";
            return std::nullopt;
        }
        if (!codes.insert(r.id).second)
            Eng::Log::Warning(path + ": " + Describe(r, i) + " repeats a code; lookups find the first");
    }
    Sort(*list);
    return list;
}

bool LevelHelper::LoadLevelOriginData(const std::string& path1, const std::string& path3, std::string& error) {
    // Pairs each path with the list it fills. The order matters: the loop checks the first file
    // against difficulty 1 and switches to 3 for the second.
    const std::pair<const std::string*, std::vector<Level>*> sources[] = {{&path1, &levelList_1},
                                                                           {&path3, &levelList_3}};
    int32_t difficulty = 1;
    for (auto [path, levels] : sources) {
        // Cleared even when the path is empty, so a second load on the same object neither appends
        // to nor keeps old deals.
        levels->clear();
        if (!path->empty()) {
            auto list = LoadSource(*path, difficulty, error);
            if (!list) return false;
            for (const LevelOriginal& r : *list) levels->push_back(r.GetLevelTable());
        }
        Eng::Log::Info("LoadLevelOriginData! " + std::to_string(levels->size()));
        difficulty = 3;
    }
    return true;
}

bool LevelHelper::CreateTable(const std::string& table, std::string& error) {
    // Id is an INTEGER PRIMARY KEY that InsertTable leaves out, so SQLite assigns it: 1, 2, 3 and
    // so on in a new table. Ordering by Id therefore gives back the sorted order of the list.
    const std::string sql = "CREATE TABLE " + table +
                            " (Id INTEGER PRIMARY KEY, Code INTEGER NOT NULL, Step INTEGER NOT NULL, "
                            "Cards varchar(305) NOT NULL, Active INTEGER NOT NULL DEFAULT 1)";
    Eng::Log::Info("sqlCreate: " + sql);
    // Deals are looked up by code; equal codes stay in Id order within the index.
    const std::string index = "CREATE INDEX " + table + "_Code ON " + table + " (Code)";
    if (!db_.Exec("BEGIN", &error) || !db_.Exec(sql, &error) || !db_.Exec(index, &error) ||
        !db_.Exec("COMMIT", &error)) {
        error = table + ": " + error;
        return false;
    }
    return true;
}

bool LevelHelper::BulidLevelTable(std::string& error) {
    // The old connection is closed before its file is removed; CREATE TABLE has no IF NOT EXISTS
    // and would fail on tables left in an earlier work file.
    db_.Close();
    std::error_code ec;
    fs::create_directories(workFolder_, ec);
    fs::remove(dbPath_, ec);  // a file left by an interrupted run
    if (!db_.Open(dbPath_, SqliteConnection::Mode::Create, &error)) return false;
    // Uses a rollback journal that SQLite deletes after each transaction, so the finished data
    // sits in the one file that gets moved.
    if (!db_.Exec("PRAGMA journal_mode=DELETE", &error)) return false;
    if (!CreateTable("Level_1", error) || !CreateTable("Level_3", error)) return false;
    return InsertLevel(error);
}

bool LevelHelper::InsertTable(const std::string& table, const std::vector<Level>& list, std::string& error) {
    const std::string sql = "INSERT INTO " + table + " (Code, Cards, Active, Step) VALUES (?, ?, ?, ?)";
    Eng::Log::Info("sqlInsert : " + sql);
    if (!db_.Exec("BEGIN", &error)) return false;
    // Prepared once and reused for the whole list. Bind numbers follow the column order in the SQL
    // text (Code, Cards, Active, Step), not the field order of Level.
    SqliteStatement st(db_, sql);
    bool ok = st.Ok();
    for (size_t i = 0; ok && i < list.size(); ++i) {
        const Level& l = list[i];
        // An insert yields no rows, so success is Done rather than Row. Reset readies the
        // statement for the next deal; the first failing call makes ok false and ends the loop.
        ok = st.Bind(1, l.Code) && st.Bind(2, l.Cards) && st.Bind(3, l.Active) && st.Bind(4, l.Step) &&
             st.Next() == SqliteStatement::Step::Done && st.Reset();
    }
    if (!ok) {
        // The message is taken before ROLLBACK runs another command on the same connection.
        error = table + ": " + st.Error();
        db_.Exec("ROLLBACK");
        return false;
    }
    return db_.Exec("COMMIT", &error);
}

bool LevelHelper::InsertLevel(std::string& error) {
    // Each table commits on its own, so a failure in Level_3 leaves Level_1 filled in the work
    // file.
    return InsertTable("Level_1", levelList_1, error) && InsertTable("Level_3", levelList_3, error);
}

std::optional<std::vector<Level>> LevelHelper::ReadTable(const std::string& table, std::string& error) {
    SqliteStatement st(db_, "SELECT Id, Code, Step, Cards, Active FROM " + table + " ORDER BY Id");
    std::vector<Level> rows;
    // A statement that failed to prepare starts as Error, which skips the loop and shares the
    // error report below with a failure midway through the rows.
    SqliteStatement::Step step = st.Ok() ? st.Next() : SqliteStatement::Step::Error;
    for (; step == SqliteStatement::Step::Row; step = st.Next()) {
        Level l;
        l.Id = static_cast<int32_t>(st.Int(0));
        l.Code = static_cast<int32_t>(st.Int(1));
        l.Step = static_cast<int32_t>(st.Int(2));
        l.Cards = st.Text(3);
        l.Active = static_cast<int32_t>(st.Int(4));
        rows.push_back(std::move(l));
    }
    if (step == SqliteStatement::Step::Error) {
        error = table + ": " + st.Error();
        return std::nullopt;
    }
    return rows;
}

bool LevelHelper::QueryAll(const std::string& assetFolder, std::string& error) {
    auto list1 = ReadTable("Level_1", error);
    if (!list1) return false;
    auto list3 = ReadTable("Level_3", error);
    if (!list3) return false;
    Eng::Log::Info("list_1 : " + std::to_string(list1->size()));
    Eng::Log::Info("list_3 : " + std::to_string(list3->size()));
    if (!list1->empty()) Eng::Log::Info(list1->front().ToString());
    // Compares row counts only, against the lists still in memory; the contents of the rows are
    // not compared.
    if (list1->size() != levelList_1.size() || list3->size() != levelList_3.size()) {
        error = "the tables do not hold every deal that was inserted";
        return false;
    }
    // One self-contained file without a journal beside it opens read-only anywhere.
    if (!db_.Exec("VACUUM", &error)) return false;
    // The connection has to let go of the file before it is renamed; from here on the object has
    // no open database.
    db_.Close();

    std::error_code ec;
    if (!fs::exists(dbPath_, ec)) {
        Eng::Log::Info("file not exists srcFilename : " + dbPath_);
        error = "work database missing: " + dbPath_;
        return false;
    }
    fs::create_directories(assetFolder, ec);
    const std::string target = (fs::path(assetFolder) / "level.bytes").string();
    if (fs::exists(target, ec)) Eng::Log::Info("delete : " + target);
    fs::rename(dbPath_, target, ec);  // replaces the old file in one step
    if (ec) {
        error = "cannot move " + dbPath_ + " to " + target + ": " + ec.message();
        return false;
    }
    if (fs::exists(target, ec)) Eng::Log::Info("move success : " + target);
    return true;
}

bool LevelHelper::Build(const std::string& path1, const std::string& path3, const std::string& outFile,
                        std::string& error) {
    fs::path out(outFile);
    // QueryAll fixes the name of the file it writes, so another name here would be silently
    // ignored; it is refused instead.
    if (out.filename() != "level.bytes") {
        error = "the output file must be named level.bytes: " + outFile;
        return false;
    }
    // A bare "level.bytes" has an empty parent path and means the current folder. The same folder
    // serves for work and output, so the rename stays within one directory.
    std::string folder = out.parent_path().empty() ? std::string(".") : out.parent_path().string();
    LevelHelper helper(folder);
    bool ok = helper.LoadLevelOriginData(path1, path3, error) && helper.BulidLevelTable(error) &&
              helper.QueryAll(folder, error);
    if (!ok) {
        // Closed first so the work file can be removed. A level.bytes from an earlier build is not
        // touched here.
        helper.db_.Close();
        std::error_code ec;
        fs::remove(helper.dbPath_, ec);
    }
    return ok;
}

}  // namespace Quen
