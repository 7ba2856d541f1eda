/*
 * Tests the key file: the installed file's mode and entry lengths, how Create fills in missing
 * entries while keeping supplied ones, and how Check, Create and two command-line tools refuse
 * malformed entries. The tests read entries with KeyFile::Get, either from the installed file at
 * DefaultPath or from a given path. In each malformed case both the library calls and the tools
 * must fail. The tools must exit with code 1 and name the entry or line in their errors. No part
 * of a value may appear in their output, the file must stay as written, and no database may be
 * created.
 */
#include "common/KeyFile.h"
#include "platform/Process.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A valid database key of 64 hexadecimal digits, used as the good first line so that the faults
// sit in later lines.
const std::string kDatabaseKey(64, 'a');
// 25 characters, the length the installed FilePassword entry has; one of its substrings is
// searched for in tool output to show that values are not echoed.
const std::string kPassPhrase = "0123456789ABCDEF012345678";

}  // namespace

TEST(KeyFile, AssembledInstallHasOwnerOnlyKeysOfTheRightShape)
{
    struct stat st {};
    ASSERT_EQ(stat(KeyFile::DefaultPath().c_str(), &st), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(KeyFile::Get(KeyFile::DatabaseKey).size(), 64u);
    EXPECT_EQ(KeyFile::Get(KeyFile::FilePassword).size(), 25u);
    EXPECT_EQ(KeyFile::Get(KeyFile::LogServerAccess).size(), 32u);
    // A name the file does not hold gives an empty string rather than an error.
    EXPECT_EQ(KeyFile::Get("no_such_entry"), "");
}

TEST(KeyFile, CreateKeepsExistingValuesAndFillsTheRest)
{
    const std::string path = testsupport::MakeTempDir() + "/keys";
    const std::string signing(64, 'C');
    // A comment line and a blank line come before the supplied entry; Create must accept them.
    testsupport::WriteFile(path, "# supplied\n\nsigning_key=" + signing + "\n");
    std::string error;
    ASSERT_TRUE(KeyFile::Create(path, error)) << error;
    EXPECT_EQ(KeyFile::Get(path, KeyFile::SigningKey), signing);
    const std::string db = KeyFile::Get(path, KeyFile::DatabaseKey);
    // Generated values must be lowercase hexadecimal only.
    EXPECT_EQ(db.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A second Create on a file that is already complete must not generate again, so the database
    // key must read back unchanged.
    ASSERT_TRUE(KeyFile::Create(path, error)) << error;
    EXPECT_EQ(KeyFile::Get(path, KeyFile::DatabaseKey), db);
    EXPECT_TRUE(KeyFile::Check(path, error)) << error;
}

// A malformed entry is refused by the key-file tool (and by the database build) with a message
// that names it, and the file stays as it was; the value itself is never printed.
TEST(KeyFile, MalformedEntriesAreRefusedByName)
{
    const std::string good = "database_key=" + kDatabaseKey + "\n";
    const struct Case {
        const char* what;
        std::string text;
        std::string named;
    } cases[] = {
        {"CRLF line ends", "database_key=" + kDatabaseKey + "\r\nfile_salt=" + kPassPhrase + "\r\n",
         "entry database_key (line 1)"},
        {"trailing blank", good + "file_password=" + kPassPhrase + " \n", "entry file_password (line 2)"},
        {"blank before the value", good + "file_salt= " + kPassPhrase + "\n", "entry file_salt (line 2)"},
        {"blank after the name", good + "file_salt =" + kPassPhrase + "\n", "entry file_salt (line 2)"},
        {"too short", good + "file_password=" + kPassPhrase.substr(1) + "\n", "entry file_password (line 2)"},
        {"too long", "database_key=" + kDatabaseKey + "0\n", "entry database_key (line 1)"},
        {"empty value", good + "signing_key=\n", "entry signing_key (line 2)"},
        {"not hexadecimal", good + "logserver_access=" + std::string(31, '0') + "g\n",
         "entry logserver_access (line 2)"},
        {"given twice", good + good, "entry database_key (line 2)"},
        {"unknown name", good + "signing-key=" + std::string(64, 'C') + "\n", "line 2"},
        {"no equals sign", good + "database_key\n", "line 2"},
    };
    // One folder serves all cases; each case overwrites the same keys file.
    const std::string dir = testsupport::MakeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = testsupport::WriteFile(dir + "/keys", c.text);
        std::string error;
        EXPECT_FALSE(KeyFile::Check(path, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_FALSE(KeyFile::Create(path, error));
        // A refused Create leaves the file byte for byte as written.
        EXPECT_EQ(testsupport::ReadFile(path), c.text);

        for (const char* tool : {SORVANE_KEYFILE_TOOL, SORVANE_DBBUILD_TOOL}) {
            std::vector<std::string> argv{tool, path};
            // The database build also takes a database path and an SQL script path after the key
            // file.
            if (tool == std::string(SORVANE_DBBUILD_TOOL))
                argv.insert(argv.end(), {dir + "/db", dir + "/none.sql"});
            const platform::ProcessResult run = platform::Process::Run(argv);
            EXPECT_EQ(run.status.Code(), 1) << tool;
            EXPECT_NE(run.errors.find(c.named), std::string::npos) << tool << ": " << run.errors;
            // The substrings of both values must be absent from the output, so the error names the
            // entry but never prints its value.
            EXPECT_EQ(run.errors.find(kPassPhrase.substr(1, 20)), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find(kDatabaseKey.substr(0, 20)), std::string::npos) << run.errors;
        }
        EXPECT_EQ(testsupport::ReadFile(path), c.text);
        // The build refused before it created the database.
        EXPECT_FALSE(std::filesystem::exists(dir + "/db"));
    }
}
