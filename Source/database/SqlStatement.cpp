/*
 * Wraps one prepared library statement on SqlDatabase's connection: the constructor prepares, Bind
 * and BindAll attach parameters, Step or Run walk the rows, and the destructor finalizes. Three
 * fields carry the state between calls: stmt_ (null when preparing failed or the text held
 * nothing), result_ (the last failing code, 0 otherwise) and done_ (set when the end was reached).
 * Fail is the one place that records a code, reports storage failures through
 * SqlDatabase::NoteFailure and logs unless quiet. Exec and Query build a statement on the stack,
 * so it is finalized on every return.
 */
#include "database/SqlStatement.h"

#include "database/SqlDatabase.h"

#include <sqlcipher/sqlite3.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>

SqlStatement::SqlStatement(const wxString& sql, bool quiet) : quiet_(quiet)
{
    Prepare(sql.utf8_string());
}

SqlStatement::SqlStatement(const char* sql, bool quiet) : quiet_(quiet)
{
    Prepare(sql ? sql : "");
}

SqlStatement::~SqlStatement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void SqlStatement::Prepare(const std::string& sql)
{
    sqlite3* db = SqlDatabase::Handle();
    if (!db) {
        result_ = 1;
        return;
    }
    const char* tail = nullptr;
    SqlDatabase::Lock lock(db);
    // The length includes the terminating NUL, which the library's interface names as a small
    // performance advantage; tail receives where the first statement ends, and the lock keeps
    // errmsg tied to this prepare.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &stmt_, &tail);
    if (rc != SQLITE_OK) {
        Fail(rc, wxString::FromUTF8(sqlite3_errmsg(db)));
        return;
    }
    // One statement per text: whatever follows the first one is refused, not silently dropped.
    if (tail && tail[std::strspn(tail, " \t\r\n;")] != '\0') {
        // For example "SELECT 1; DROP TABLE t" leaves a tail starting at " DROP", so the compiled
        // statement is finalized, while "SELECT 1;\n" leaves only separators and is accepted.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        result_ = SQLITE_ERROR;
        if (!quiet_) {
            wxLogVerbose("SQL error: %s", "more than one statement in one text");
            std::fprintf(stderr, "SQL error: more than one statement in one text\n");
        }
        return;
    }
    // An empty or comment-only text prepares with SQLITE_OK and a null statement; done_ marks it
    // finished, so Done() is true and Step answers SQLITE_DONE.
    if (!stmt_)  // only blanks or a comment: nothing to run
        done_ = true;
}

void SqlStatement::Fail(int code, const wxString& message)
{
    result_ = code;
    // A failed statement is never Done, even when an earlier step had reached its end.
    done_ = false;
    SqlDatabase::NoteFailure(code);
    if (quiet_)
        return;
    wxLogVerbose("SQL error: %s", message);
    std::fprintf(stderr, "SQL error: %s\n", static_cast<const char*>(message.utf8_str()));
}

bool SqlStatement::Bind(int index, const SqlParam& value)
{
    if (!stmt_)
        return false;
    int rc = SQLITE_OK;
    switch (value.kind_) {
    case SqlParam::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case SqlParam::Int:
        rc = sqlite3_bind_int64(stmt_, index, value.int_);
        break;
    case SqlParam::Double:
        rc = sqlite3_bind_double(stmt_, index, value.double_);
        break;
    case SqlParam::Text:
        rc = sqlite3_bind_text(stmt_, index, value.text_.data(), static_cast<int>(value.text_.size()),
                               SQLITE_TRANSIENT);
        break;
    case SqlParam::Blob:
        rc = sqlite3_bind_blob(stmt_, index, value.blob_.data, static_cast<int>(value.blob_.size),
                               SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) {
        // Binding takes no lock on the connection, so the code's generic text is used rather than
        // the connection's last message, which another thread may have replaced.
        Fail(rc, wxString::FromUTF8(sqlite3_errstr(rc)));
        return false;
    }
    return true;
}

bool SqlStatement::BindAll(std::initializer_list<SqlParam> params)
{
    // Stops at the first failing bind, leaving the later parameters unbound; the code is in
    // Result().
    int index = 1;
    for (const SqlParam& p : params)
        if (!Bind(index++, p))
            return false;
    return true;
}

int SqlStatement::Step()
{
    // Without a statement, the prepare's failure code is repeated, or SQLITE_DONE for an empty
    // text, so a loop on SQLITE_ROW ends at once.
    if (!stmt_)
        return result_ ? result_ : SQLITE_DONE;
    sqlite3* db = sqlite3_db_handle(stmt_);
    wxString message;
    int rc;
    {
        SqlDatabase::Lock lock(db);
        rc = sqlite3_step(stmt_);
        // The message is read under the same lock as the step, so another thread's statement
        // cannot replace it in between.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            message = wxString::FromUTF8(sqlite3_errmsg(db));
    }
    if (rc == SQLITE_DONE)
        done_ = true;
    else if (rc != SQLITE_ROW)
        Fail(rc, message);
    return rc;
}

int SqlStatement::Run(SqlRowCallback callback, void* context)
{
    if (!stmt_)
        return result_;
    // A statement that already failed, in a bind or an earlier step, is not run again until Reset
    // clears result_.
    if (result_ != 0)
        return result_;
    std::vector<std::string> texts;
    std::vector<char*> values;
    std::vector<std::string> nameTexts;
    std::vector<char*> names;
    for (;;) {
        const int rc = Step();
        if (rc == SQLITE_DONE)
            return 0;
        if (rc != SQLITE_ROW)
            return rc;
        // Without a callback the rows are still stepped to the end, so the statement's writes take
        // effect.
        if (!callback)
            continue;
        const int n = ColumnCount();
        // Column names are copied once, on the first row; names points into nameTexts, which is
        // complete before any pointer is taken and never changed afterwards, so those pointers
        // stay valid.
        if (names.empty() && n > 0) {
            for (int i = 0; i < n; ++i)
                nameTexts.emplace_back(sqlite3_column_name(stmt_, i) ? sqlite3_column_name(stmt_, i) : "");
            for (auto& s : nameTexts)
                names.push_back(s.data());
        }
        // Each row's values are copied into texts, so the pointers handed to the callback are
        // valid only during that call; a NULL column keeps its null pointer.
        texts.assign(n, std::string());
        values.assign(n, nullptr);
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(stmt_, i) == SQLITE_NULL)
                continue;
            texts[i] = ColumnBytes(i);
            values[i] = texts[i].data();
        }
        if (callback(context, n, values.data(), names.data()) != 0) {
            // SQLITE_ABORT stays in Result(), so a later Run refuses the statement until Reset.
            result_ = SQLITE_ABORT;
            if (!quiet_) {
                wxLogVerbose("SQL error: %s", "query aborted");
                std::fprintf(stderr, "SQL error: query aborted\n");
            }
            return SQLITE_ABORT;
        }
    }
}

void SqlStatement::Reset()
{
    if (!stmt_)
        return;
    // Clearing result_ and done_ is what lets Run accept the statement again after a failure or a
    // finished run.
    sqlite3_reset(stmt_);
    result_ = 0;
    done_ = false;
}

int SqlStatement::ColumnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

bool SqlStatement::ColumnIsNull(int column) const
{
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t SqlStatement::ColumnInt64(int column) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

int32_t SqlStatement::ColumnInt(int column) const
{
    return stmt_ ? sqlite3_column_int(stmt_, column) : 0;
}

double SqlStatement::ColumnDouble(int column) const
{
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

std::string SqlStatement::ColumnBytes(int column) const
{
    if (!stmt_)
        return std::string();
    // Text first, then its length: the order the library asks for.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

wxString SqlStatement::ColumnText(int column) const
{
    return wxString::FromUTF8(ColumnBytes(column));
}

wxString SqlStatement::ColumnName(int column) const
{
    const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return wxString::FromUTF8(name ? name : "");
}

int SqlStatement::Exec(const wxString& sql, std::initializer_list<SqlParam> params,
                       SqlRowCallback callback, void* context)
{
    SqlStatement st(sql);
    if (!st.Ok())
        return st.Result();
    if (!st.BindAll(params))
        return st.Result();
    return st.Run(callback, context);
}

int SqlStatement::Query(const wxString& sql, std::initializer_list<SqlParam> params, SqlRows& rows)
{
    // rows is emptied first; on a failure midway it keeps the rows read before it, and only the
    // returned code tells the caller.
    rows = SqlRows();
    SqlStatement st(sql);
    if (!st.Ok() || !st.BindAll(params))
        return st.Result();
    for (;;) {
        const int rc = st.Step();
        if (rc == SQLITE_DONE)
            return 0;
        if (rc != SQLITE_ROW)
            return rc;
        const int n = st.ColumnCount();
        // Names come from the first row only, so a statement without rows leaves names empty.
        if (rows.names.empty())
            for (int i = 0; i < n; ++i)
                rows.names.push_back(st.ColumnName(i));
        std::vector<wxString> values(n);
        std::vector<bool> nulls(n);
        for (int i = 0; i < n; ++i) {
            // The NULL flag is read before ColumnText, because the library leaves a column's type
            // undefined once its value has been converted to text.
            nulls[i] = st.ColumnIsNull(i);
            values[i] = st.ColumnText(i);
        }
        rows.values.push_back(std::move(values));
        rows.nulls.push_back(std::move(nulls));
    }
}
