// The workload files are installed encrypted, as a run's decryption expects: the database lists
// every file of each scenario's folder once, decrypting one gives back the script or program,
// and the stored digests are those of the installed (encrypted) files that the integrity check
// compares. Sealing on every assembly never encrypts a file twice.
#include "WorkloadRun.h"

#include "common/Digest.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/Scenario.h"
#include "database/SqlDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using workload::ScenarioId;

namespace {

// Casting one of these gives the scenario id the database uses.
const ScenarioId kScenarios[] = {ScenarioId::Productivity, ScenarioId::Creativity, ScenarioId::Responsiveness};

std::string Expanded(const wxString& path)
{
    // The database stores paths with variables such as %BENCHMARK_DIR%; this expands them and
    // returns UTF-8, so they can be compared with paths from the file system.
    return ExpandEnvVars(path).utf8_string();
}

std::set<std::string> FolderFiles(const std::string& folder)
{
    std::set<std::string> files;
    // Only regular files count, and paths are kept whole so they can be compared with the expanded
    // database paths.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path().string());
    return files;
}

bool IsPlain(const std::string& content)
{
    // Plain means the file starts with "#!" or with the ELF magic; anything else is taken as
    // sealed.
    return content.rfind("#!", 0) == 0 || content.rfind("\x7f" "ELF", 0) == 0;
}

class SealedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test opens the installed database with its database key; TearDown closes it again.
        ASSERT_EQ(SqlDatabase::Open(wxString::FromUTF8(testsupport::InstallDir() + "/Config/Sorvane25.db"),
                                    wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))),
                  0);
    }
    void TearDown() override { SqlDatabase::Close(); }
};

TEST_F(SealedFilesTest, EveryWorkloadFileIsListedOnceAndDecryptsToItsScriptOrProgram)
{
    const std::string scratch = testsupport::MakeTempDir("plain");
    for (ScenarioId scenario : kScenarios) {
        SCOPED_TRACE(wltest::ScenarioName(scenario));
        const int32_t id = static_cast<int32_t>(scenario);
        std::set<std::string> listed;
        // Walks the scenario's encrypt rows; an id of 0 or less ends the list.
        for (int32_t row = Scenario::GetFirstEncryptId(id); row > 0; row = Scenario::GetNextEncryptId(row, id)) {
            const std::string path = Expanded(Scenario::GetEncryptPath(row));
            const wxString type = Scenario::GetEncryptType(row);
            // insert returns false for .second on a path already in the set.
            EXPECT_TRUE(listed.insert(path).second) << path << " is listed twice";
            // The expected type follows the extension: .sh means script, anything else means
            // program.
            EXPECT_EQ(type, fs::path(path).extension() == ".sh" ? "script" : "program") << path;
            EXPECT_FALSE(IsPlain(testsupport::ReadFile(path))) << path << " is installed in plain form";
            // The installed file must stay executable for this process.
            EXPECT_EQ(access(path.c_str(), X_OK), 0) << path << " lost its mode";

            const std::string plain = scratch + "/" + fs::path(path).filename().string();
            ASSERT_TRUE(DecryptDataFile(wxFileName(wxString::FromUTF8(path)), wxFileName(wxString::FromUTF8(plain))))
                << path;
            const std::string content = testsupport::ReadFile(plain);
            // Scripts must decrypt to "#!" (2 bytes), programs to the 4-byte ELF magic.
            EXPECT_EQ(content.substr(0, type == "script" ? 2 : 4), type == "script" ? "#!" : "\x7f" "ELF") << path;
        }
        // The listing must match the folder exactly, with no file missing and none extra.
        EXPECT_EQ(listed, FolderFiles(wltest::ScriptsDir(wltest::ScenarioName(scenario))));
    }
    // Nothing is in plain form before a run decrypts it.
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);
}

TEST_F(SealedFilesTest, EachDigestIsTheSha256OfTheInstalledFile)
{
    for (ScenarioId scenario : kScenarios) {
        SCOPED_TRACE(wltest::ScenarioName(scenario));
        const int32_t id = static_cast<int32_t>(scenario);
        std::set<std::string> encrypted, hashed;
        for (int32_t row = Scenario::GetFirstEncryptId(id); row > 0; row = Scenario::GetNextEncryptId(row, id))
            encrypted.insert(Expanded(Scenario::GetEncryptPath(row)));
        for (int32_t row = Scenario::GetFirstHashId(id); row > 0; row = Scenario::GetNextHashId(row, id)) {
            const std::string path = Expanded(Scenario::GetHashPath(row));
            EXPECT_TRUE(hashed.insert(path).second) << path << " has two digests";
            EXPECT_EQ(Scenario::GetHashType(row), "SHA256") << path;
            wxString digest;
            // The digest is taken over the file as installed, that is, the encrypted bytes.
            DigestFile(digest, wxFileName(wxString::FromUTF8(path)), "SHA256");
            // 64 hex characters, the 32 bytes of SHA-256.
            EXPECT_EQ(digest.length(), 64u) << path;
            EXPECT_EQ(Scenario::GetHash(row), digest) << path;
        }
        EXPECT_FALSE(hashed.empty());
        // Every encrypted file has a digest, and no other file has one.
        EXPECT_EQ(hashed, encrypted);
    }
}

// What every build does: the plain files are copied back, then sealed again. The same plain
// file seals to the same bytes, so the SQL stays as it was (and the database is not rebuilt);
// a file that is still sealed is not encrypted a second time.
TEST(SealTool, ResealingGivesTheSameFilesAndLeavesTheSqlAlone)
{
    const std::string install = testsupport::MakeTempDir("seal");
    const std::string keys = testsupport::InstallDir() + "/Config/Sorvane25.keys";
    const std::string script = install + "/Scripts/Work/run.sh";
    const std::string program = install + "/Scripts/Work/sv-tool";
    const std::string sql = install + "/Config/sealed.sql";
    // Writes a script and a file that only starts with the ELF magic; the modes differ (0755 and
    // 0750) so mode preservation can be checked.
    const auto putPlain = [&] {
        testsupport::WriteFile(script, "#!/bin/sh\necho run\n");
        testsupport::WriteFile(program, "\x7f" "ELF not really a program");
        chmod(script.c_str(), 0755);
        chmod(program.c_str(), 0750);
    };
    const auto seal = [&] {
        // The SQL rows below show that "7=Work" maps scenario id 7 to the Scripts/Work folder.
        return wltest::RunScript({SORVANE_ENCRYPT_TOOL, "--seal", keys, install, sql, "7=Work"}, {});
    };
    putPlain();
    // Config must exist before sealing, because the SQL is written there.
    fs::create_directories(install + "/Config");
    const auto first = seal();
    ASSERT_TRUE(first.status.Success()) << wltest::Describe(first);
    const std::string sealedScript = testsupport::ReadFile(script), sealedProgram = testsupport::ReadFile(program);
    const std::string text = testsupport::ReadFile(sql);
    EXPECT_FALSE(IsPlain(sealedScript));
    EXPECT_FALSE(IsPlain(sealedProgram));
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::mask, fs::perms(0750));
    // A row holds id, scenario, path with %BENCHMARK_DIR%, type and status 0.
    EXPECT_NE(text.find("(1, 7, '%BENCHMARK_DIR%/Scripts/Work/run.sh', 'script', 0)"), std::string::npos) << text;
    EXPECT_NE(text.find("(2, 7, '%BENCHMARK_DIR%/Scripts/Work/sv-tool', 'program', 0)"), std::string::npos) << text;

    // An unchanged modification time shows the SQL file was not rewritten, not merely rewritten
    // with the same text.
    const fs::file_time_type written = fs::last_write_time(sql);
    // The first pass reseals files that are still sealed, the second reseals restored plain files;
    // both must give byte-identical files and leave the SQL untouched.
    for (bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "plain files restored" : "files still sealed");
        if (restored)
            putPlain();
        const auto again = seal();
        ASSERT_TRUE(again.status.Success()) << wltest::Describe(again);
        EXPECT_EQ(testsupport::ReadFile(script), sealedScript);
        EXPECT_EQ(testsupport::ReadFile(program), sealedProgram);
        EXPECT_EQ(testsupport::ReadFile(sql), text);
        EXPECT_EQ(fs::last_write_time(sql), written);
    }
}

}  // namespace
