/*
 * Wraps the SQLite C interface in a connection, a prepared statement and a holder that keeps one
 * read-only connection open. SQLite failures come back as return values and error text, not as
 * exceptions. A statement is prepared in its constructor, bound, then stepped with Next, and its
 * columns are read while Next gives Row; Reset readies it for another round.
 */
#include "data/SqliteDb.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace Quen {

SqliteConnection::~SqliteConnection() { Close(); }

bool SqliteConnection::Open(const std::string& path, Mode mode, std::string* error) {
    // Closing first means a failed Open leaves the connection closed, not on the old database.
    Close();
    if (mode == Mode::ReadOnly) {
        std::error_code ec;
        // The error_code overload reports a bad path as false instead of throwing.
        if (!std::filesystem::is_regular_file(path, ec)) {
            if (error) *error = "database not found: " + path;
            return false;
        }
    }
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually hands out a handle even when opening fails, and it must be closed; the
        // message is read first because it belongs to the handle.
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    return true;
}

void SqliteConnection::Close() {
    // close_v2 puts off the real close while statements are still unfinalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

bool SqliteConnection::Exec(std::string_view sql, std::string* error) {
    if (!db_) {
        if (error) *error = "database not open";
        return false;
    }
    char* msg = nullptr;
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    std::string text(sql);
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error) *error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

std::string SqliteConnection::LastError() const { return db_ ? sqlite3_errmsg(db_) : "database not open"; }

SqliteStatement::SqliteStatement(SqliteConnection& db, std::string_view sql) : db_(db.Handle()) {
    if (!db_) {
        error_ = "database not open";
        return;
    }
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::Bind(int index, int64_t value) {
    if (!stmt_) return false;
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStatement::Bind(int index, std::string_view text) {
    if (!stmt_) return false;
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end after this call. Parameter
    // indexes start at 1.
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

SqliteStatement::Step SqliteStatement::Next() {
    if (!stmt_) return Step::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    error_ = sqlite3_errmsg(db_);
    return Step::Error;
}

bool SqliteStatement::Reset() {
    if (!stmt_) return false;
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing turns them into NULL, so each parameter has
    // to be bound anew.
    sqlite3_clear_bindings(stmt_);
    return true;
}

int SqliteStatement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

bool SqliteStatement::IsNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string SqliteStatement::Text(int column) const {
    if (!stmt_) return {};
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    // Asking for the size after the text gives the length of the UTF-8 form, and zero bytes inside
    // the text survive.
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

SqliteConnection* SqliteDb::OpenReadOnly(const std::string& path, std::string* error) {
    // Paths are compared as text. Another path replaces the database behind the same pointer,
    // which conn_ still owns.
    if (conn_.IsOpen() && conn_.Path() == path) return &conn_;
    if (!conn_.Open(path, SqliteConnection::Mode::ReadOnly, error)) return nullptr;
    return &conn_;
}

}  // namespace Quen
