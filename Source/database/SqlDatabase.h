#pragma once

#include "database/SqlRowCallback.h"

#include <wx/string.h>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

/// The one process-wide connection to the encrypted database file. Every operation is static
/// and works on the single open connection; with none open, every operation but Open and Close
/// does nothing and returns 1.
///
/// The file is keyed with a raw 256-bit key (64 hexadecimal digits, from the install's key
/// file); a file that the key does not open is an error. Writes are durable when the statement
/// returns: the connection uses a write-ahead journal that is synced on every commit, because a
/// battery run ends with the machine losing power (RunUnsynced excepted).
///
/// Table classes never paste values into SQL: they run fixed statements through SqlStatement
/// (SqlStatement.h), which binds every value. Exec remains for fixed SQL text (schema, seed,
/// "SELECT *" loads whose column names drive the caller).
class SqlDatabase {
public:
    /// Opens (or creates) the database file at path with the key; 0 when the file is open and
    /// readable with the key, 1 for an empty path, otherwise the library's code of the failing step.
    static int Open(const wxString& path, const wxString& key);

    /// Closes the connection; 0 when nothing was open or the close succeeded.
    static int Close();

    /// True while a connection is open.
    static bool IsOpen();

    /// Reads every page of every table and index of the open database and checks their
    /// structure (the library's quick check): 0 when all is sound, SQLITE_CORRUPT (11) when the
    /// check found damage, otherwise the library's code of the failing read (1 with none open).
    /// A file can open and still be damaged inside: only a read of the damaged page fails, and
    /// such a read may come at any time later, in the middle of a run.
    static int CheckIntegrity();

    /// The expanded path of the open database; empty when none is open.
    static wxString GetPath();

    /// Runs one or more fixed SQL statements; each result row goes to the callback (may be null).
    /// NULL values reach the callback as null pointers. 0, or the library's code.
    static int Exec(const wxString& sql, SqlRowCallback callback, void* context);

    /// Compiles one statement into stmt, which must be null on entry; 0 or the library's code.
    static int Prepare(const wxString& sql, sqlite3_stmt*& stmt);

    /// Binds text to the named parameter (such as ":xml"); -1 when the statement has no such
    /// parameter, otherwise 0 or the library's code.
    static int BindText(sqlite3_stmt* stmt, const wxString& name, const wxString& text);

    /// Runs a prepared statement to completion and finalizes it (on failure too, so no
    /// statement is left behind); 0 when it completed, otherwise the library's code.
    static int Step(sqlite3_stmt*& stmt);

    /// Releases a prepared statement that will not be stepped (for example after a failed bind).
    static void Finalize(sqlite3_stmt*& stmt);

    /// Runs a statement whose one parameter "?1" receives the UTF-8 bytes of text as a blob;
    /// 0 when the statement completed, otherwise the code of the failing step.
    static int ExecBlob(const wxString& sql, const wxString& text);

    /// The library's text for the connection's last error; empty when none is open.
    static wxString GetErrorMessage();

    /// The library's words for one of its result codes (such as "database disk image is
    /// malformed" for 11), with or without a connection: what a person is told beside a code.
    static wxString ErrorText(int code);

    /// Runs write, whose statements commit without a sync of their own, and answers its result.
    /// Their rows are in the file when a statement returns (a killed process loses none); they
    /// reach the disk with the next synced commit, so only a power cut before that can lose
    /// them. For rows worth less than a disk flush each: the log's records. Other threads'
    /// statements wait meanwhile, so theirs stay synced.
    static int RunUnsynced(const std::function<int()>& write);

private:
    friend class SqlStatement;

    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    /// Notes a failed statement's code as the process's StorageFault when the storage under
    /// the database failed (the disk full, an input/output error, the file made read-only or
    /// gone), with the library's text for it, such as "database or disk is full", and the
    /// database's path.
    static void NoteFailure(int code);

    /// The open connection, or null.
    static sqlite3* Handle();

    /// Holds the connection's own mutex, so that a statement and the reading of its error text
    /// are not interleaved with another thread's use of the connection.
    class Lock {
    public:
        explicit Lock(sqlite3* db);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        sqlite3* db_;
    };

    wxString path;
    sqlite3* db = nullptr;
};
