// The main() of every test executable: a fresh simulated machine and a private install for
// each test process, made before any test runs and removed after the last one.
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace testsupport {
void SetScratchDir(const std::string& dir);
}

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);

    const char* base = std::getenv("TMPDIR");
    std::string scratch = std::string(base && *base ? base : "/tmp") + "/sorvane-test-XXXXXX";
    if (!mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    testsupport::SetScratchDir(scratch);

    const std::string host = scratch + "/host";
    const std::string install = scratch + "/install";
    const std::string home = scratch + "/home";
    fs::create_directories(host);
    fs::create_directories(home + "/Desktop");
    fs::create_directories(scratch + "/tmp");
    std::error_code ec;
    fs::copy(SORVANE_INSTALL_DIR, install, fs::copy_options::recursive, ec);
    if (ec)
        fs::create_directories(install);

    setenv("BENCHMARK_HOST", host.c_str(), 1);
    setenv("BENCHMARK_DIR", install.c_str(), 1);
    setenv("APPDATA", (home + "/.config").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (home + "/Desktop").c_str(), 1);
    setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
    unsetenv("BENCHMARK_TIMEOUT_MULT");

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

    if (!std::getenv("SORVANE_KEEP_TEST_DIRS"))
        fs::remove_all(scratch, ec);
    return rc;
}
