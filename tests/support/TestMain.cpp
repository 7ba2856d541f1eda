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

class FreshFolders : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testsupport::StartTest(); }
    void OnTestEnd(const testing::TestInfo&) override { testsupport::EndTest(); }
};

}  // namespace

int main(int argc, char** argv)
{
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
    return rc;
}
