#include "common/Digest.h"
#include "common/KeyFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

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
