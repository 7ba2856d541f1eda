#pragma once

// One SQL statement with bound parameters, on the connection of SqlDatabase.
//
//   // One-shot, with the shared row callbacks of SqlRowCallback.h:
//   wxString value;
//   int rc = SqlStatement::Exec("SELECT value FROM settings WHERE name = ?1", {name},
//                               SqlGetString, &value);            // 0 or the library's code
//   SqlStatement::Exec("UPDATE project SET name = ?1 WHERE id = ?2", {name, id});
//   SqlStatement::Exec("... VALUES (?1, ?2)", {SqlNull(), SqlBlob(bytes)});
//
//   // Or step by hand:
//   SqlStatement st("SELECT id, name FROM project WHERE id > ?1");
//   st.Bind(1, 3);
//   while (st.Step() == SQLITE_ROW) { st.ColumnInt(0); st.ColumnText(1); }
//   if (!st.Done()) ... st.Result() holds the failing code
//
// Parameters are numbered from 1 ("?1", "?2", ...); a value is never pasted into SQL text, so
// quotes and statement separators in it are stored as they are. Texts are bound as UTF-8,
// numbers as numbers (no locale). Table names are fixed identifiers in the SQL text. Only one
// statement per text: a text with a second statement is refused. The statement is finalized
// in the destructor, on every path. Failures are logged like SqlDatabase::Exec ("SQL error: %s"
// at verbose level and on the standard error stream) unless the statement is made quiet, as the
// log sink's own insert must be (a failure logged through the sink would recurse).

#include "database/SqlRowCallback.h"

#include <wx/string.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct sqlite3_stmt;

/// The SQL NULL value, as a parameter.
struct SqlNull {};

/// Bytes to bind as a blob; they must stay valid until the statement has run.
struct SqlBlob {
    explicit SqlBlob(const std::string& bytes) : data(bytes.data()), size(bytes.size()) {}
    SqlBlob(const void* d, size_t n) : data(d), size(n) {}
    const void* data;
    size_t size;
};

/// One parameter value for SqlStatement::Exec; converts implicitly from the usual types.
class SqlParam {
public:
    enum Kind { Null, Int, Double, Text, Blob };

    SqlParam(SqlNull) : kind_(Null) {}
    SqlParam(int v) : kind_(Int), int_(v) {}
    SqlParam(long v) : kind_(Int), int_(v) {}
    SqlParam(long long v) : kind_(Int), int_(v) {}
    SqlParam(unsigned v) : kind_(Int), int_(v) {}
    SqlParam(unsigned long v) : kind_(Int), int_(static_cast<int64_t>(v)) {}
    SqlParam(bool v) : kind_(Int), int_(v ? 1 : 0) {}
    SqlParam(double v) : kind_(Double), double_(v) {}
    SqlParam(const char* v) : kind_(Text), text_(v ? v : "") {}
    SqlParam(const std::string& v) : kind_(Text), text_(v) {}
    SqlParam(const wxString& v) : kind_(Text), text_(v.utf8_string()) {}
    SqlParam(const SqlBlob& v) : kind_(Blob), blob_(v) {}

    Kind kind() const { return kind_; }

private:
    friend class SqlStatement;
    Kind kind_;
    int64_t int_ = 0;
    double double_ = 0.0;
    std::string text_;
    SqlBlob blob_{nullptr, 0};
};

/// Result rows collected by SqlStatement::Query: column names and the values as text (NULL as
/// an empty text, with its flag in nulls).
struct SqlRows {
    std::vector<wxString> names;
    std::vector<std::vector<wxString>> values;
    std::vector<std::vector<bool>> nulls;
};

/// A prepared statement with bound parameters (see the note at the top of this header).
class SqlStatement {
public:
    /// Prepares sql on the open connection; check Ok() or just run it (a failed prepare makes
    /// every later call a no-op that reports the prepare's code).
    explicit SqlStatement(const wxString& sql, bool quiet = false);
    explicit SqlStatement(const char* sql, bool quiet = false);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    /// Prepares, binds the parameters in order (?1, ?2, ...) and runs the statement to the end,
    /// handing each row to the callback (may be null). 0, or the library's code (1 when no
    /// database is open, the abort code when the callback stopped it).
    static int Exec(const wxString& sql, std::initializer_list<SqlParam> params,
                    SqlRowCallback callback = nullptr, void* context = nullptr);

    /// As Exec, collecting every row into rows.
    static int Query(const wxString& sql, std::initializer_list<SqlParam> params, SqlRows& rows);

    /// True when the statement was prepared.
    bool Ok() const { return stmt_ != nullptr; }

    /// The code of the last failing step (0 while nothing failed).
    int Result() const { return result_; }

    /// True when the statement ran to its end without failure.
    bool Done() const { return done_; }

    /// Binds one parameter by its number (from 1); false on failure (recorded in Result()).
    bool Bind(int index, const SqlParam& value);
    /// Binds the parameters in order, from ?1.
    bool BindAll(std::initializer_list<SqlParam> params);

    /// Runs one step: SQLITE_ROW (100) with a row to read, SQLITE_DONE (101) at the end, or
    /// the library's error code (recorded in Result() and logged).
    int Step();

    /// Runs the remaining steps, handing each row to the callback; 0 or the library's code.
    int Run(SqlRowCallback callback = nullptr, void* context = nullptr);

    /// Resets the statement so that it can be bound and run again (bindings are kept).
    void Reset();

    int ColumnCount() const;
    bool ColumnIsNull(int column) const;
    int64_t ColumnInt64(int column) const;
    int32_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    /// The column as UTF-8 bytes (a blob as it is); empty for NULL.
    std::string ColumnBytes(int column) const;
    /// The column as text; empty for NULL.
    wxString ColumnText(int column) const;
    wxString ColumnName(int column) const;

private:
    void Prepare(const std::string& sql);
    void Fail(int code, const wxString& message);

    sqlite3_stmt* stmt_ = nullptr;
    int result_ = 0;
    bool done_ = false;
    bool quiet_ = false;
};
