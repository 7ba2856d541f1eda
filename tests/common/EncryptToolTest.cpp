#include "common/Digest.h"
#include "common/KeyFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the built sorvane-encrypt with the given arguments; its exit code, or -1.
int RunTool(const std::vector<std::string>& args)
{
    std::vector<std::string> all{SORVANE_ENCRYPT_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(EncryptTool, EncryptsWithThePassPhrasesOfTheNamedKeyFile)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string keys = dir + "/install.keys";
    std::string error;
    ASSERT_TRUE(KeyFile::Create(keys, error)) << error;
    const std::string script = "#!/bin/sh\necho \"workload\"\n";
    const std::string plain = testsupport::WriteFile(dir + "/run.sh", script);

    ASSERT_EQ(RunTool({keys, plain, dir + "/run.sh.enc"}), 0);
    EXPECT_NE(testsupport::ReadFile(dir + "/run.sh.enc"), script);
    const wxString enc = wxString::FromUTF8(dir + "/run.sh.enc");
    const wxString out = wxString::FromUTF8(dir + "/out.sh");
    ASSERT_TRUE(DecryptFileAesW(enc, out, KeyFile::Get(keys, KeyFile::FilePassword).c_str(),
                                KeyFile::Get(keys, KeyFile::FileSalt).c_str()));
    EXPECT_EQ(testsupport::ReadFile(dir + "/out.sh"), script);
}

TEST(EncryptTool, RefusesMissingPassPhrasesAndBadUsage)
{
    const std::string dir = testsupport::MakeTempDir();
    const std::string keys = testsupport::WriteFile(dir + "/partial.keys", "file_password=ABC\n");
    const std::string plain = testsupport::WriteFile(dir + "/run.sh", "exit 0\n");
    EXPECT_EQ(RunTool({keys, plain, dir + "/out"}), 1);
    EXPECT_EQ(RunTool({dir + "/missing.keys", plain, dir + "/out"}), 1);
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(dir + "/out")));
    EXPECT_EQ(RunTool({plain, dir + "/out"}), 2);
}

// What a run does with a sealed file: the digest the seal recorded for its path is the one that
// the run's decryption asks for, in place, and the program comes back runnable.
TEST(EncryptTool, SealedFilesDecryptInPlaceWithTheirRecordedDigest)
{
    const std::string install = testsupport::MakeTempDir("install");
    std::string error;
    ASSERT_TRUE(KeyFile::Create(install + "/keys", error)) << error;
    testsupport::ScopedEnv keys("BENCHMARK_DIR", install);
    std::filesystem::create_directories(install + "/Config");
    std::filesystem::rename(install + "/keys", KeyFile::DefaultPath());
    const std::string program = testsupport::WriteFile(install + "/Scripts/Work/sv-tool", "\x7f" "ELF tool");
    ASSERT_EQ(chmod(program.c_str(), 0750), 0);
    // Left by a seal that was killed while it wrote; it must not be taken for a workload file.
    testsupport::WriteFile(program + ".Ab12Cd.part", "partial");

    const std::string sql = install + "/Config/sealed.sql";
    ASSERT_EQ(RunTool({"--seal", KeyFile::DefaultPath(), install, sql, "7=Work"}), 0);
    const std::string text = testsupport::ReadFile(sql);
    const std::string row = "'%BENCHMARK_DIR%/Scripts/Work/sv-tool', 'SHA256', '";
    ASSERT_NE(text.find(row), std::string::npos) << text;
    const wxString digest = wxString::FromUTF8(text.substr(text.find(row) + row.size(), 64));
    EXPECT_EQ(text.find(".part"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(program + ".Ab12Cd.part"));

    // The key check value of the sealing pass-phrases is recorded as a product setting.
    const std::string checkRow = "INSERT INTO benchmark (key, value) VALUES ('file_key_check', '";
    ASSERT_NE(text.find(checkRow), std::string::npos) << text;
    const wxString keyCheck = wxString::FromUTF8(text.substr(text.find(checkRow) + checkRow.size(), 64));
    EXPECT_EQ(keyCheck.utf8_string(), FileKeyCheckValue(KeyFile::Get(KeyFile::FilePassword).c_str(),
                                                         KeyFile::Get(KeyFile::FileSalt).c_str()));

    const wxFileName file(wxString::FromUTF8(program));
    ASSERT_TRUE(DecryptSealedFile(file, file, digest, keyCheck));
    EXPECT_EQ(testsupport::ReadFile(program), "\x7f" "ELF tool");
    EXPECT_EQ(std::filesystem::status(program).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms(0750));
    // Now plain, the file is no longer the one whose digest is recorded.
    EXPECT_FALSE(DecryptSealedFile(file, file, digest, keyCheck));
    EXPECT_EQ(testsupport::ReadFile(program), "\x7f" "ELF tool");
}
