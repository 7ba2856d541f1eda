/*
 * Exercises the process-wide SqlDatabase connection and the SqlStatement wrapper against encrypted
 * database files built by the fixture. The tests cover opening with the right key, a wrong key and
 * no key, and Open's handling of bad paths, bad keys, long paths and "%NAME%" expansion. They
 * check the return codes when no database is open, integrity checks on damaged pages, the first
 * storage fault kept across later successful writes, the shared row callbacks, number conversion
 * under a comma-decimal locale, binding and statement release, and a committed row surviving a
 * killed process. Open, Close and Exec are static, so the tests build or close the database before
 * relying on its state. A last test covers WriteStringToFile.
 */
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "database/TableQuery.h"
#include "database/WriteStringToFile.h"

#include "DatabaseFixture.h"
#include "platform/StorageFault.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <wx/filename.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using dbtest::BuildDatabase;
using dbtest::Sql;

namespace {

// Turns a UTF-8 std::string into a wxString, so that the paths and keys used with SqlDatabase keep
// any non-ASCII bytes.
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

}  // namespace

TEST(SqlDatabase, OpensOnlyWithItsKeyAndIsReallyEncrypted)
{
    const dbtest::TestDatabase db = BuildDatabase(dbtest::SchemaOnly);
    // The connection is closed, and a 0 result is required, before the raw bytes are read, so the
    // header check and the reopen below see the file as stored.
    ASSERT_EQ(SqlDatabase::Close(), 0);

    // The file is not a plain SQLite file: its header is ciphertext.
    const std::string bytes = testsupport::ReadFile(db.path);
    ASSERT_GT(bytes.size(), 16u);
    // An unencrypted SQLite file begins with these 15 characters, so a mismatch shows that the
    // header is not plain text.
    EXPECT_NE(bytes.substr(0, 15), "SQLite format 3");

    // The capture collects the log records written by the failed open. The loop below checks that
    // neither the wrong key nor the real key appears in any record's text.
    testsupport::LogCapture log;
    std::string wrong = dbtest::RandomKey();
    const int rc = SqlDatabase::Open(W(db.path), W(wrong));
    // Open passes the library's code through. A wrong key yields SQLITE_NOTADB and leaves no
    // connection open.
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_FALSE(SqlDatabase::IsOpen());
    EXPECT_TRUE(log.Contains("with passed key"));
    for (const auto& record : log.Records()) {
        EXPECT_EQ(record.text.find(wrong), std::string::npos);
        EXPECT_EQ(record.text.find(db.key), std::string::npos);
    }

    // A plain open without any key cannot read it either.
    sqlite3* plain = nullptr;
    // sqlite3_open_v2 reads no pages, so it succeeds even on ciphertext. The failure only shows
    // when a statement needs the schema, which is why the check is on sqlite3_exec.
    ASSERT_EQ(sqlite3_open_v2(db.path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(plain, "SELECT name FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(plain);

    // Reopening with the right key after both failed attempts shows the file is still readable,
    // and Exec returns 0 on the schema's state table.
    EXPECT_EQ(SqlDatabase::Open(W(db.path), W(db.key)), 0);
    EXPECT_EQ(SqlDatabase::Exec("SELECT COUNT(*) FROM state", nullptr, nullptr), 0);
}

TEST(SqlDatabase, OpenCloseEdgeCases)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string key = dbtest::RandomKey();

    // Each row gives the code Open must return and whether IsOpen must be true afterwards. An
    // empty path yields 1, the same code the wrappers use when no database is open, while refused
    // keys yield SQLITE_MISUSE.
    struct Case {
        const char* what;
        std::string path;
        std::string key;
        int expected;
        bool open;
    } cases[] = {
        {"empty path", "", key, 1, false},
        {"missing file is created", dir + "/new.db", key, 0, true},
        {"empty key is refused", dir + "/plain.db", "", SQLITE_MISUSE, false},
        {"short key is refused", dir + "/short.db", "abcd", SQLITE_MISUSE, false},
        {"quote in key is refused", dir + "/q.db", std::string(63, 'a') + "'", SQLITE_MISUSE, false},
        {"folder that does not exist", dir + "/none/x.db", key, SQLITE_CANTOPEN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SqlDatabase::Open(W(c.path), W(c.key)), c.expected);
        EXPECT_EQ(SqlDatabase::IsOpen(), c.open);
        // Close is called twice to show that closing an already closed connection still returns 0.
        // It also leaves no connection open for the next case.
        EXPECT_EQ(SqlDatabase::Close(), 0);
        EXPECT_EQ(SqlDatabase::Close(), 0);
    }

    // A long path is passed whole: nothing is created at a shortened path.
    std::string deep = dir;
    // Appends the 26-character segment "/a-rather-long-folder-name" until the path is at least 400
    // characters long.
    while (deep.size() < 400)
        deep += "/a-rather-long-folder-name";
    // wxPATH_MKDIR_FULL creates every missing parent folder along the way.
    ASSERT_TRUE(wxFileName::Mkdir(W(deep), 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(SqlDatabase::Open(W(deep + "/long.db"), W(key)), 0);
    // GetPath reports the full path it was given, and the file check after Close finds it at that
    // full length.
    EXPECT_EQ(SqlDatabase::GetPath(), W(deep + "/long.db"));
    SqlDatabase::Close();
    EXPECT_TRUE(wxFileName::FileExists(W(deep + "/long.db")));

    // "%NAME%" references in the path are expanded.
    testsupport::ScopedEnv env("SV_TEST_DIR", dir);
    // ScopedEnv sets SV_TEST_DIR for this scope. Open expands the reference before opening, and
    // GetPath returns the expanded path rather than the text passed in.
    ASSERT_EQ(SqlDatabase::Open("%SV_TEST_DIR%/expanded.db", W(key)), 0);
    EXPECT_EQ(SqlDatabase::GetPath(), W(dir + "/expanded.db"));
    SqlDatabase::Close();
}

TEST(SqlDatabase, EveryOperationWithoutDatabaseReturnsOne)
{
    // Closing first ensures no connection is left from an earlier test. Every wrapper below must
    // then return 1, and a SqlStatement built now reports not Ok.
    SqlDatabase::Close();
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(SqlDatabase::Exec("SELECT 1", nullptr, nullptr), 1);
    EXPECT_EQ(SqlDatabase::Prepare("SELECT 1", stmt), 1);
    EXPECT_EQ(SqlDatabase::BindText(stmt, ":x", "y"), 1);
    EXPECT_EQ(SqlDatabase::Step(stmt), 1);
    EXPECT_EQ(SqlDatabase::ExecBlob("UPDATE x SET y = ?1", "z"), 1);
    EXPECT_EQ(SqlDatabase::CheckIntegrity(), 1);
    EXPECT_EQ(SqlStatement::Exec("SELECT ?1", {1}), 1);
    SqlStatement st("SELECT 1");
    EXPECT_FALSE(st.Ok());
    EXPECT_EQ(st.Run(), 1);
}

TEST(SqlDatabase, IntegrityCheckFindsAPageDamagedBehindAnIntactHeader)
{
    const dbtest::TestDatabase db = BuildDatabase();
    Sql("VACUUM");  // every page belongs to a table or an index
    ASSERT_EQ(SqlDatabase::Close(), 0);
    const std::string sound = testsupport::ReadFile(db.path);
    // The bound ensures the file spans more than its first 8192 bytes, so both damaged offsets lie
    // past the file's start.
    ASSERT_GT(sound.size(), 8192u);
    ASSERT_EQ(SqlDatabase::Open(W(db.path), W(db.key)), 0);
    EXPECT_EQ(SqlDatabase::CheckIntegrity(), 0);
    SqlDatabase::Close();

    // Four bytes changed in the middle of the file, and in its last page.
    for (const size_t offset : {sound.size() / 2, sound.size() - 600}) {
        SCOPED_TRACE(offset);
        std::string damaged = sound;
        // XOR with 0x5a changes every one of the four bytes. For example, a 20000-byte file has
        // bytes 10000 to 10003 damaged in one pass and bytes 19400 to 19403 in the other.
        for (size_t i = offset; i < offset + 4; ++i)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
        testsupport::WriteFile(db.path, damaged);
        ASSERT_EQ(SqlDatabase::Open(W(db.path), W(db.key)), 0);  // the first page is sound
        // The damage only surfaces when pages are read, so Open succeeds and CheckIntegrity has to
        // report SQLITE_CORRUPT.
        EXPECT_EQ(SqlDatabase::CheckIntegrity(), SQLITE_CORRUPT);
        SqlDatabase::Close();
    }
}

// The database fills (its page limit stands for the disk), room comes back and the writes go on:
// the failure that a run stops on is still the first, whichever way the later writes succeed.
TEST(SqlDatabase, AFullDatabaseStaysTheStorageFailureThroughTheWritesThatSucceedAfterIt)
{
    BuildDatabase(dbtest::SchemaOnly, "CREATE TABLE t (v TEXT);");
    platform::StorageFault::Clear();
    // Capping max_page_count at the current page count leaves no page to allocate, so the 64 KiB
    // insert must fail with SQLITE_FULL.
    const int32_t pages = TableQuery::Int("PRAGMA page_count", {});
    ASSERT_GT(pages, 0);
    Sql("PRAGMA max_page_count = " + std::to_string(pages));
    EXPECT_EQ(SqlStatement::Exec("INSERT INTO t VALUES (?1)", {std::string(64 * 1024, 'x')}), SQLITE_FULL);
    // The recorded fault must carry the library's code, its message text and the open database's
    // path as the location.
    const auto fullNoted = [] {
        const platform::StorageFault fault = platform::StorageFault::First();
        return fault.code == SQLITE_FULL && fault.text == "database or disk is full" &&
               fault.what == SqlDatabase::GetPath().utf8_string();
    };
    ASSERT_TRUE(fullNoted()) << platform::StorageFault::First().text;

    // Raising the cap gives room back. Each of the four write paths below then succeeds, yet First
    // still returns the SQLITE_FULL fault.
    Sql("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(SqlDatabase::Exec("INSERT INTO t VALUES ('exec')", nullptr, nullptr), 0);
    EXPECT_TRUE(fullNoted()) << "after an insert through Exec";
    EXPECT_EQ(SqlStatement::Exec("INSERT INTO t VALUES (?1)", {"bound"}), 0);
    EXPECT_TRUE(fullNoted()) << "after an insert through a statement";
    SqlStatement stepped("INSERT INTO t VALUES (?1)");
    ASSERT_TRUE(stepped.Bind(1, std::string(64 * 1024, 'y')));
    EXPECT_EQ(stepped.Step(), SQLITE_DONE);
    EXPECT_TRUE(fullNoted()) << "after a statement stepped by hand";
    EXPECT_EQ(SqlDatabase::ExecBlob("UPDATE t SET v = ?1 WHERE v = 'exec'", "blob"), 0);
    EXPECT_TRUE(fullNoted()) << "after a blob written";
    // Three rows exist: the Exec insert, the bound insert and the hand-stepped insert. The failed
    // insert added none, and the blob update changed a row without adding one.
    EXPECT_EQ(TableQuery::Int("SELECT COUNT(*) FROM t", {}), 3);
}

TEST(SqlDatabase, SharedCallbacksReadTheLastRowAndTreatNullAsEmpty)
{
    BuildDatabase(dbtest::SchemaOnly, "CREATE TABLE t (n INTEGER, v TEXT);"
                                      "INSERT INTO t VALUES (1, ' 12abc'), (2, NULL), (3, '-7.5e1');");
    // Expected values for SqlGetInt and SqlGetLong (i), SqlGetDouble (d) and SqlGetString (s). The
    // text ' 12abc' reads as 12 and '-7.5e1' as -7 or -75.0. A NULL reads as 0 or an empty string.
    struct Case {
        const char* sql;
        int32_t i;
        double d;
        const char* s;
    } cases[] = {
        {"SELECT v FROM t WHERE n = 1", 12, 12.0, " 12abc"},
        {"SELECT v FROM t WHERE n = 2", 0, 0.0, ""},
        {"SELECT v FROM t WHERE n = 3", -7, -75.0, "-7.5e1"},
        {"SELECT n FROM t ORDER BY n", 3, 3.0, "3"},                // last row wins
        {"SELECT n FROM t WHERE n > 9", 42, 4.2, "initial"},        // no row: initial value kept
    };
    // Each variable starts at a distinct value, so the no-row case can show that a callback that
    // is never called leaves it untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int32_t i = 42;
        int32_t l = 42;
        double d = 4.2;
        wxString s = "initial";
        EXPECT_EQ(SqlDatabase::Exec(c.sql, SqlGetInt, &i), 0);
        EXPECT_EQ(SqlDatabase::Exec(c.sql, SqlGetLong, &l), 0);
        EXPECT_EQ(SqlDatabase::Exec(c.sql, SqlGetDouble, &d), 0);
        EXPECT_EQ(SqlDatabase::Exec(c.sql, SqlGetString, &s), 0);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(l, c.i);
        EXPECT_DOUBLE_EQ(d, c.d);
        EXPECT_EQ(s, c.s);
    }

    std::vector<int32_t> ints;
    std::vector<double> doubles;
    wxArrayString strings;
    // The collecting callbacks append one value per row, in row order. The NULL in the second row
    // becomes 0, 0.0 or an empty string.
    EXPECT_EQ(SqlDatabase::Exec("SELECT v FROM t ORDER BY n", SqlCollectInts, &ints), 0);
    EXPECT_EQ(SqlDatabase::Exec("SELECT v FROM t ORDER BY n", SqlCollectDoubles, &doubles), 0);
    EXPECT_EQ(SqlDatabase::Exec("SELECT v FROM t ORDER BY n", SqlCollectStrings, &strings), 0);
    EXPECT_EQ(ints, (std::vector<int32_t>{12, 0, -7}));
    EXPECT_EQ(doubles, (std::vector<double>{12.0, 0.0, -75.0}));
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[1], "");

    // A callback that stops the statement makes it fail with the abort code.
    auto stop = [](void*, int, char**, char**) { return 1; };
    // An exec callback that returns nonzero makes SQLite abandon the statement with SQLITE_ABORT,
    // and both Exec wrappers pass that code through.
    EXPECT_EQ(SqlDatabase::Exec("SELECT n FROM t", stop, nullptr), SQLITE_ABORT);
    EXPECT_EQ(SqlStatement::Exec("SELECT n FROM t", {}, stop, nullptr), SQLITE_ABORT);
}

// Switches LC_NUMERIC to German (comma as decimal point), building the locale in a private
// folder when the machine has none installed; false when that is impossible.
bool UseGermanNumbers()
{
    // An installed German locale is used directly when present.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    const std::string dir = testsupport::MakeTempDir("locale");
    // localedef runs in a forked child. If exec fails, _exit(127) ensures the child never returns
    // into the test runner.
    const pid_t child = fork();
    if (child == 0) {
        const std::string out = dir + "/de_DE.UTF-8";
        execlp("localedef", "localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A failed fork, a wait that does not return the child, an abnormal exit or a nonzero status
    // all mean no locale was built, and the caller skips the test.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // LOCPATH makes the C library search the private folder for compiled locales, so the second
    // setlocale can find the one just built.
    setenv("LOCPATH", dir.c_str(), 1);
    return setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(SqlDatabase, NumbersIgnoreTheProcessLocale)
{
    // A comma-decimal locale, as GTK sets it from a German user's environment.
    BuildDatabase(dbtest::SchemaOnly, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('0.07');");
    if (!UseGermanNumbers())
        GTEST_SKIP() << "no German locale available";
    // Under the German locale, printf-style formatting writes 0.5 as "0,5". Any other result means
    // the locale did not take effect.
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 0.5);
    ASSERT_STREQ(check, "0,5");  // the locale is really in force

    // Both conversions use '.' whatever the locale. SqlDoubleToText writes six decimals, so 0.5
    // becomes "0.500000".
    EXPECT_DOUBLE_EQ(SqlTextToDouble("0.07"), 0.07);
    EXPECT_EQ(SqlDoubleToText(0.5), "0.500000");
    double d = 0.0;
    // The shared callbacks read the stored '0.07' as 0.07 rather than stopping at the '.', as a
    // locale-aware parse would.
    EXPECT_EQ(SqlDatabase::Exec("SELECT v FROM t", SqlGetDouble, &d), 0);
    EXPECT_DOUBLE_EQ(d, 0.07);
    std::vector<double> all;
    EXPECT_EQ(SqlDatabase::Exec("SELECT v FROM t", SqlCollectDoubles, &all), 0);
    EXPECT_EQ(all, std::vector<double>{0.07});
    // LC_NUMERIC is restored so that later tests format numbers with '.'.
    setlocale(LC_NUMERIC, "C");
}

TEST(SqlDatabase, BoundValuesAreStoredAsGivenAndEveryStepReleasesItsStatement)
{
    BuildDatabase(dbtest::SchemaOnly, "INSERT INTO sysinfo (project_id) VALUES (4);");
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(SqlDatabase::Prepare("INSERT INTO sysinfo (project_id, language, xml) VALUES (5, 'english', :xml)", stmt), 0);
    // Binding a name the statement does not contain returns -1.
    EXPECT_EQ(SqlDatabase::BindText(stmt, ":nope", "x"), -1);
    EXPECT_EQ(SqlDatabase::BindText(stmt, ":xml", "<a b='1'/>"), 0);
    // Step returns 0 when the insert completes and releases the statement, setting the caller's
    // pointer to null.
    EXPECT_EQ(SqlDatabase::Step(stmt), 0);
    EXPECT_EQ(stmt, nullptr);

    // ExecBlob binds its text as ?1, so the quote is stored as written. An update that matches no
    // row still returns 0, while a missing table returns nonzero.
    EXPECT_EQ(SqlDatabase::ExecBlob("UPDATE sysinfo SET powercfg = ?1 WHERE project_id = 4", "it's"), 0);
    EXPECT_EQ(SqlDatabase::ExecBlob("UPDATE sysinfo SET powercfg = ?1 WHERE project_id = 99", "none"), 0);
    EXPECT_NE(SqlDatabase::ExecBlob("UPDATE no_table SET x = ?1", "none"), 0);

    wxString text;
    EXPECT_EQ(SqlDatabase::Exec("SELECT xml FROM sysinfo WHERE project_id = 5", SqlGetString, &text), 0);
    EXPECT_EQ(text, "<a b='1'/>");
    EXPECT_EQ(SqlDatabase::Exec("SELECT powercfg FROM sysinfo WHERE project_id = 4", SqlGetString, &text), 0);
    EXPECT_EQ(text, "it's");

    // A failing step releases the statement too.
    ASSERT_EQ(SqlDatabase::Prepare("INSERT INTO sysinfo (project_id) VALUES (NULL)", stmt), 0);
    // The NULL project_id is rejected with SQLITE_CONSTRAINT. The pointer is still nulled, so the
    // caller has nothing to finalize.
    EXPECT_EQ(SqlDatabase::Step(stmt), SQLITE_CONSTRAINT);
    EXPECT_EQ(stmt, nullptr);
}

TEST(SqlDatabase, HostileTextIsStoredAndReadBackUnchanged)
{
    BuildDatabase(dbtest::SchemaOnly);
    // Text that would break SQL built by string splicing, printf-style directives, non-ASCII
    // characters and the empty string. All of it is bound as parameters and must round-trip.
    const wxString hostile[] = {
        "O'Brien'; DROP TABLE project;--",
        "\"; DELETE FROM state; --",
        wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5\xe6\x9c\xac %s %d %%"),
        "",
    };
    int id = 1;
    for (const wxString& name : hostile) {
        EXPECT_EQ(SqlStatement::Exec("INSERT INTO project (id, name) VALUES (?1, ?2)", {id, name}), 0);
        // The sentinel makes the empty-string case meaningful, because a read that returned no row
        // would leave "unset".
        wxString back = "unset";
        EXPECT_EQ(SqlStatement::Exec("SELECT name FROM project WHERE id = ?1", {id}, SqlGetString, &back), 0);
        EXPECT_EQ(back, name);
        ++id;
    }
    int32_t count = 0;
    EXPECT_EQ(SqlDatabase::Exec("SELECT COUNT(*) FROM project", SqlGetInt, &count), 0);
    EXPECT_EQ(count, 4);

    // A second statement in one text is refused rather than run.
    EXPECT_NE(SqlStatement::Exec("DELETE FROM project; DROP TABLE project", {}), 0);
    // The count is still 4, so the leading DELETE did not run either.
    EXPECT_EQ(SqlDatabase::Exec("SELECT COUNT(*) FROM project", SqlGetInt, &count), 0);
    EXPECT_EQ(count, 4);
}

TEST(SqlDatabase, StatementBindsEveryKindAndCollectsRows)
{
    BuildDatabase(dbtest::SchemaOnly);
    // Three bytes with an embedded NUL, to show the blob keeps its full length.
    const std::string blob("a\0b", 3);
    // The list binds one value of each kind: int, SqlNull, a 64-bit int, double, C string, bool,
    // wxString and SqlBlob.
    ASSERT_EQ(SqlStatement::Exec("INSERT INTO errors (project_id, scenario_id, iteration, retry_count, "
                                 "timestamp, error_number, error_message, screenshot) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                                 {7, SqlNull(), int64_t(1) << 40, 0.25, "2024-01-02 03:04:05", true,
                                  wxString("msg"), SqlBlob(blob)}),
              0);
    SqlRows rows;
    // Query returns the column names, every value as text, and a null flag for each cell.
    ASSERT_EQ(SqlStatement::Query("SELECT * FROM errors WHERE project_id = ?1", {7}, rows), 0);
    ASSERT_EQ(rows.values.size(), 1u);
    ASSERT_EQ(rows.names.size(), 8u);
    EXPECT_EQ(rows.names[6], "error_message");
    EXPECT_TRUE(rows.nulls[0][1]);
    // 2^40 is 1099511627776, so the full 64-bit value was stored. The bool true reads back as "1".
    EXPECT_EQ(rows.values[0][2], "1099511627776");
    EXPECT_EQ(rows.values[0][3], "0.25");
    EXPECT_EQ(rows.values[0][5], "1");

    // Stepping by hand gives typed column access. The blob keeps its NUL, and the 64-bit value is
    // read back exactly.
    SqlStatement st("SELECT screenshot, iteration, retry_count FROM errors WHERE project_id = ?1");
    ASSERT_TRUE(st.Bind(1, 7));
    ASSERT_EQ(st.Step(), SQLITE_ROW);
    EXPECT_EQ(st.ColumnBytes(0), blob);
    EXPECT_EQ(st.ColumnInt64(1), int64_t(1) << 40);
    EXPECT_DOUBLE_EQ(st.ColumnDouble(2), 0.25);
    EXPECT_EQ(st.Step(), SQLITE_DONE);
    EXPECT_TRUE(st.Done());

    // Errors are reported with the library's code; a bad parameter number fails the bind.
    SqlStatement bad("SELECT ?1");
    // The statement has only ?1, so binding 2 fails, and Result keeps the library's SQLITE_RANGE.
    EXPECT_FALSE(bad.Bind(2, 1));
    EXPECT_EQ(bad.Result(), SQLITE_RANGE);
    EXPECT_NE(SqlStatement::Exec("SELECT * FROM no_such_table", {}), 0);
}

TEST(SqlDatabase, CommittedRowSurvivesTheProcessBeingKilled)
{
    const dbtest::TestDatabase db = BuildDatabase(dbtest::SchemaOnly);
    SqlDatabase::Close();

    // The helper must report success, which needs the lambda's insert to return 0. The row is then
    // read back through a fresh Open.
    ASSERT_TRUE(dbtest::RunThenKill(db, [] {
        return SqlStatement::Exec("INSERT INTO log (project_id, message) VALUES (?1, ?2)", {9, "last words"}) == 0;
    }));

    ASSERT_EQ(SqlDatabase::Open(W(db.path), W(db.key)), 0);
    wxString message;
    EXPECT_EQ(SqlDatabase::Exec("SELECT message FROM log WHERE project_id = 9", SqlGetString, &message), 0);
    EXPECT_EQ(message, "last words");

    wxString mode, sync;
    SqlDatabase::Exec("PRAGMA journal_mode", SqlGetString, &mode);
    SqlDatabase::Exec("PRAGMA synchronous", SqlGetString, &sync);
    // WAL journaling with synchronous FULL is the configuration in force when the committed row
    // survived the kill.
    EXPECT_EQ(mode, "wal");
    EXPECT_EQ(sync, "2");  // FULL: the journal is synced on every commit
}

TEST(WriteStringToFile, WritesConvertedBytesOrNothing)
{
    const std::string path = testsupport::MakeTempDir() + "/out.csv";
    wxFile file(W(path), wxFile::write);
    ASSERT_TRUE(file.IsOpened());
    // "ä" is written as its two UTF-8 bytes, and the CRLF is kept. An empty string returns true
    // and adds nothing.
    EXPECT_TRUE(WriteStringToFile(file, wxString::FromUTF8("a,\xc3\xa4\r\n"), wxConvUTF8));
    EXPECT_TRUE(WriteStringToFile(file, "", wxConvUTF8));
    // Not representable in Latin-1: nothing is written.
    EXPECT_FALSE(WriteStringToFile(file, wxString::FromUTF8("x\xe6\x97\xa5"), wxConvISO8859_1));
    file.Close();
    // The file holds only the first string's bytes, so the failed Latin-1 conversion wrote nothing
    // at all.
    EXPECT_EQ(testsupport::ReadFile(path), "a,\xc3\xa4\r\n");
}
