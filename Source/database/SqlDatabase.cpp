#define SQLITE_HAS_CODEC 1
#include "database/SqlDatabase.h"

#include "common/Registry.h"
#include "database/Benchmark.h"

#include "common/SystemUtils.h"
#include "platform/StorageFault.h"

#include <sqlcipher/sqlite3.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

SqlDatabase* g_instance = nullptr;

bool IsStorageCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

bool IsRawKey(const std::string& key)
{
    return key.size() == 64 && key.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

void TraceFailure(const char* what, sqlite3* db)
{
    wxLogVerbose("%s%s", what, wxString::FromUTF8(db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

void SqlDatabase::NoteFailure(int code)
{
    if (IsStorageCode(code))
        platform::StorageFault::Note(code & 0xff, sqlite3_errstr(code & 0xff), GetPath().utf8_string());
}

SqlDatabase::Lock::Lock(sqlite3* db) : db_(db)
{
    if (db_)
        sqlite3_mutex_enter(sqlite3_db_mutex(db_));
}

SqlDatabase::Lock::~Lock()
{
    if (db_)
        sqlite3_mutex_leave(sqlite3_db_mutex(db_));
}

SqlDatabase::~SqlDatabase()
{
    if (db)
        sqlite3_close_v2(db);
}

sqlite3* SqlDatabase::Handle()
{
    return g_instance ? g_instance->db : nullptr;
}

bool SqlDatabase::IsOpen()
{
    return Handle() != nullptr;
}

wxString SqlDatabase::GetPath()
{
    return g_instance ? g_instance->path : wxString();
}

wxString SqlDatabase::GetErrorMessage()
{
    sqlite3* db = Handle();
    return db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString();
}

wxString SqlDatabase::ErrorText(int code)
{
    return wxString::FromUTF8(sqlite3_errstr(code));
}

int SqlDatabase::Open(const wxString& path, const wxString& key)
{
    delete g_instance;
    g_instance = nullptr;
    if (path.empty())
        return 1;

    g_instance = new SqlDatabase();
    g_instance->path = ExpandEnvVars(path);
    platform::StorageFault::Clear();  // a failure of the file before is not this one's

    // The whole path goes to the library: a shortened one would silently create a new, empty
    // database somewhere else.
    const std::string file = g_instance->path.utf8_string();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        wxLogVerbose("Can't open database: %s", wxString::FromUTF8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        delete g_instance;
        g_instance = nullptr;
        return rc;
    }
    g_instance->db = db;
    sqlite3_busy_timeout(db, 5000);

    // The key goes to the library directly, never through SQL text, and only in its raw form:
    // anything else (an empty key above all) would open or create an unencrypted file.
    std::string keyText = key.utf8_string();
    if (!IsRawKey(keyText)) {
        wxLogVerbose("Invalid sqlite database: %s", "the key is not a raw 256-bit key");
        Close();
        return SQLITE_MISUSE;
    }
    keyText = "x'" + keyText + "'";
    rc = sqlite3_key(db, keyText.data(), static_cast<int>(keyText.size()));
    volatile char* wipe = keyText.data();
    for (size_t i = 0; i < keyText.size(); ++i)
        wipe[i] = 0;
    if (rc != SQLITE_OK) {
        wxLogVerbose("Invalid sqlite database: %s", GetErrorMessage());
        Close();
        return rc;
    }

    rc = Exec("SELECT name FROM sqlite_master WHERE type='table' LIMIT 1", nullptr, nullptr);
    if (rc != SQLITE_OK) {
        wxLogVerbose("Failed to query database: %s with passed key", GetErrorMessage());
        Close();
        return rc;
    }

    // A committed write must survive the process being killed and the machine losing power
    // right after it (the end of every battery run): a write-ahead journal synced on every
    // commit. The journal mode is stored in the file; a file on which it cannot be set keeps
    // its rollback journal, which is just as durable with full syncs.
    Exec("PRAGMA journal_mode=WAL", nullptr, nullptr);
    rc = Exec("PRAGMA synchronous=FULL", nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Close();
        return rc;
    }
    // The power-meter component key is named by product settings; every scenario step writes
    // its values, so the reader must be in place as soon as a database is.
    SetProductSettingReader([](const wxString& key) { return Benchmark::GetValue(key); });
    return 0;
}

int SqlDatabase::CheckIntegrity()
{
    if (!Handle())
        return 1;
    // One problem is enough to refuse the file; the check stops at the first.
    wxString verdict;
    const int rc = Exec("PRAGMA quick_check(1)", SqlGetString, &verdict);
    if (rc != SQLITE_OK)
        return rc;
    if (verdict != "ok") {
        wxLogVerbose("Damaged database: %s", verdict);
        std::fprintf(stderr, "Damaged database: %s\n", static_cast<const char*>(verdict.utf8_str()));
        return SQLITE_CORRUPT;
    }
    return 0;
}

int SqlDatabase::Close()
{
    if (!g_instance)
        return 0;
    int rc = SQLITE_OK;
    if (g_instance->db) {
        rc = sqlite3_close_v2(g_instance->db);
        g_instance->db = nullptr;
    }
    delete g_instance;
    g_instance = nullptr;
    return rc;
}

int SqlDatabase::Exec(const wxString& sql, SqlRowCallback callback, void* context)
{
    sqlite3* db = Handle();
    if (!db)
        return 1;
    wxString message;
    int rc;
    {
        Lock lock(db);
        rc = sqlite3_exec(db, sql.utf8_str(), callback, context, nullptr);
        if (rc != SQLITE_OK)
            message = wxString::FromUTF8(sqlite3_errmsg(db));
    }
    if (rc != SQLITE_OK) {
        NoteFailure(rc);
        wxLogVerbose("SQL error: %s", message);
        std::fprintf(stderr, "SQL error: %s\n", static_cast<const char*>(message.utf8_str()));
    }
    return rc;
}

int SqlDatabase::RunUnsynced(const std::function<int()>& write)
{
    sqlite3* db = Handle();
    if (!db)
        return write();
    // The connection's mutex is recursive: the statements that write runs take it again.
    Lock lock(db);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Synced again however write ends.
    struct Resync {
        sqlite3* db;
        ~Resync() { sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); }
    } resync{db};
    return write();
}

int SqlDatabase::Prepare(const wxString& sql, sqlite3_stmt*& stmt)
{
    sqlite3* db = Handle();
    if (!db)
        return 1;
    const int rc = sqlite3_prepare_v2(db, sql.utf8_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        NoteFailure(rc);
        TraceFailure("prepare failed: ", db);
        Finalize(stmt);
    }
    return rc;
}

int SqlDatabase::BindText(sqlite3_stmt* stmt, const wxString& name, const wxString& text)
{
    sqlite3* db = Handle();
    if (!db)
        return 1;
    const int index = sqlite3_bind_parameter_index(stmt, name.utf8_str());
    if (index == 0)
        return -1;
    const std::string bytes = text.utf8_string();
    const int rc = sqlite3_bind_text(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        TraceFailure("bind failed: ", db);
    return rc;
}

int SqlDatabase::Step(sqlite3_stmt*& stmt)
{
    sqlite3* db = Handle();
    if (!db)
        return 1;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        Finalize(stmt);
        return 0;
    }
    NoteFailure(rc);
    TraceFailure("execution failed: ", db);
    Finalize(stmt);
    return rc;
}

void SqlDatabase::Finalize(sqlite3_stmt*& stmt)
{
    if (stmt)
        sqlite3_finalize(stmt);
    stmt = nullptr;
}

int SqlDatabase::ExecBlob(const wxString& sql, const wxString& text)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = Prepare(sql, stmt);
    if (rc != SQLITE_OK)
        return rc;
    const std::string bytes = text.utf8_string();
    rc = sqlite3_bind_blob(stmt, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        TraceFailure("bind failed: ", Handle());
        Finalize(stmt);
        return rc;
    }
    return Step(stmt);
}
