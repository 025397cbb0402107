#pragma once
// The game's SQLite access: a connection, a prepared statement, and the scene component that holds
// the deal library's connection.
//
// SqliteConnection owns one sqlite3 handle (closed on destruction). The game opens the shipped
// database read-only; only the build-time library builder creates and writes one. Errors are
// returned as text, never thrown.
//
// SqliteDb is the component on the scene object tagged "LevelDBManager": it keeps the deal
// library's connection open for as long as that object lives, and closes it when the object is
// destroyed. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quen {

class SqliteConnection {
public:
    enum class Mode { ReadOnly, Create };

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Closes any open handle first. ReadOnly fails for a missing file; Create makes the file when
    // missing. The error text names the path.
    bool Open(const std::string& path, Mode mode, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Runs statements that return no rows.
    bool Exec(std::string_view sql, std::string* error = nullptr);
    std::string LastError() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    // Prepares `sql`; check Ok() before use.
    SqliteStatement(SqliteConnection& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Parameters count from 1.
    bool Bind(int index, int64_t value);
    bool Bind(int index, std::string_view text);

    // The next row; Error leaves the reason in Error().
    Step Next();
    // Ready to run again with new parameters.
    bool Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    int64_t Int(int column) const;
    // Empty for NULL.
    std::string Text(int column) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
};

class SqliteDb : public Eng::Component {
public:
    static constexpr const char* TAG = "LevelDBManager";

    // The connection to `path`, opened read-only on first use (or again after a failure, or when
    // another path is asked for); null and `error` set when it does not open.
    SqliteConnection* OpenReadOnly(const std::string& path, std::string* error = nullptr);
    SqliteConnection& Connection() { return conn_; }

    void OnDestroy() override { conn_.Close(); }

private:
    SqliteConnection conn_;
};

}  // namespace Quen
