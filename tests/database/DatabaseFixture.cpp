/*
 * Builds throwaway keyed databases for the database-layer tests, and runs SQL or a child process
 * against them. BuildDatabase gets a fresh key from RandomKey and passes the install's script
 * paths to DatabaseBuilder. It then opens the file through the single SqlDatabase connection,
 * which Sql and the fixtures' TearDown go on to use. RunThenKill opens the same file a second
 * time, in a forked child.
 */
#include "DatabaseFixture.h"

#include "database/DatabaseBuilder.h"
#include "support/TestSupport.h"

#include <openssl/rand.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace dbtest {

namespace {
// A test that built a database without a fixture leaves it open; the next one starts closed.
const bool g_databaseReset = testsupport::ResetAfterEachTest([] { SqlDatabase::Close(); });
}  // namespace

std::string RandomKey()
{
    // 32 random bytes become 64 lowercase hex digits, high nibble first, so a byte 0xA7 adds "a7".
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no randomness");
    static const char digits[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        key += digits[b >> 4];
        key += digits[b & 15];
    }
    return key;
}

std::string SchemaPath()
{
    return testsupport::InstallDir() + "/Config/schema.sql";
}

std::string SeedPath()
{
    return testsupport::InstallDir() + "/Config/seed.sql";
}

std::string LanguagesPath()
{
    return testsupport::InstallDir() + "/Config/languages.sql";
}

TestDatabase BuildDatabase(Content content, const std::string& extraSql)
{
    TestDatabase db;
    // Each build gets its own temporary folder, so the fixed file name never meets an older
    // database.
    db.path = testsupport::MakeTempDir("db") + "/Sorvane25.db";
    db.key = RandomKey();
    // Script order matters: the schema comes first, then the seed, then the languages that fill in
    // the seed's rows, then the caller's SQL.
    std::vector<wxString> scripts{wxString::FromUTF8(SchemaPath())};
    if (content == WithSeed) {
        scripts.push_back(wxString::FromUTF8(SeedPath()));
        scripts.push_back(wxString::FromUTF8(LanguagesPath()));
    }
    if (!extraSql.empty())
        scripts.push_back(wxString::FromUTF8(testsupport::WriteFile(db.path + ".extra.sql", extraSql)));
    wxString error;
    // EXPECT rather than ASSERT: a failed build is recorded and the half-built database is still
    // returned.
    EXPECT_TRUE(DatabaseBuilder::Build(wxString::FromUTF8(db.path), db.key, scripts, error))
        << error.utf8_string();
    EXPECT_EQ(SqlDatabase::Open(wxString::FromUTF8(db.path), db.key), 0);
    return db;
}

void Sql(const std::string& sql)
{
    EXPECT_EQ(SqlDatabase::Exec(wxString::FromUTF8(sql), nullptr, nullptr), 0)
        << sql << ": " << SqlDatabase::GetErrorMessage().utf8_string();
}

bool RunThenKill(const TestDatabase& db, const std::function<bool()>& work)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(pipefd[0]);
        // work runs only when the open succeeded, because the && short-circuits.
        const char ok =
            SqlDatabase::Open(wxString::FromUTF8(db.path), wxString::FromUTF8(db.key)) == 0 && work() ? 'y' : 'n';
        // Report, then wait to be killed with the connection still open.
        (void)!write(pipefd[1], &ok, 1);
        // The child never exits by itself, so its connection is still open when SIGKILL arrives.
        for (;;)
            pause();
    }
    // The parent closes its write end, so the read returns end-of-file if the child dies without
    // writing.
    close(pipefd[1]);
    char ok = 0;
    const bool reported = read(pipefd[0], &ok, 1) == 1;
    close(pipefd[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return reported && ok == 'y';
}

}  // namespace dbtest
