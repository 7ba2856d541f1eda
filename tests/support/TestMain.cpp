// The main() of every test executable: a fresh simulated machine, a private install, home and
// temporary folder for each test, made before it starts and removed after it ends, so that
// tests pass alike one per process (CTest) and all in one (a developer's run).
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {
void SetUpProcess(const std::string& scratch, const std::string& installSource);
void StartTest();
void EndTest();
void TearDownProcess();
}

namespace {

// The file that the test launcher (tests/support/run-whole.sh) made before this program started:
// it is removed only at the very end of main(), so a program that ends sooner (a simulated
// reboot ends its process with status 0) fails instead of passing. Empty when run otherwise.
std::string g_unfinished;

// Takes the launcher's file name out of the environment: the programs a test starts (a fresh
// copy of this one among them) must not remove it.
std::string TakeUnfinishedFile()
{
    const char* name = std::getenv("SV_TEST_UNFINISHED");
    std::string file = name ? name : "";
    unsetenv("SV_TEST_UNFINISHED");
    return file;
}

class FreshFolders : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        // So that the launcher can say in which test the program ended.
        if (!g_unfinished.empty())
            if (std::FILE* file = std::fopen(g_unfinished.c_str(), "w")) {
                std::fprintf(file, "%s.%s", test.test_suite_name(), test.name());
                std::fclose(file);
            }
        testsupport::StartTest();
    }
    void OnTestEnd(const testing::TestInfo&) override { testsupport::EndTest(); }
};

}  // namespace

int main(int argc, char** argv)
{
    g_unfinished = TakeUnfinishedFile();
    testing::InitGoogleMock(&argc, argv);

    const char* base = std::getenv("TMPDIR");
    std::string scratch = std::string(base && *base ? base : "/tmp") + "/sorvane-test-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // Even outside a test (toolkit start-up, static objects) nothing sees the real machine.
    testsupport::SetUpProcess(scratch, SORVANE_INSTALL_DIR);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);

    int rc;
    {
        wxInitializer wx;
        if (!wx.IsOk()) {
            std::fprintf(stderr, "wxWidgets failed to initialise\n");
            return 1;
        }
        wxInitAllImageHandlers();
        rc = RUN_ALL_TESTS();
    }

    testsupport::TearDownProcess();
    if (!g_unfinished.empty())
        std::remove(g_unfinished.c_str());
    return rc;
}
