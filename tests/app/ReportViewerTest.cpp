#include "DatabaseFixture.h"
#include "ResultsProject.h"

#include "app/DocumentOpener.h"
#include "app/ReportViewer.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "platform/HostPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Takes the place of the desktop's opener: what would have been started.
struct Recorder {
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> notices;

    ReportViewer Viewer()
    {
        return ReportViewer(DocumentOpener([this](const std::vector<std::string>& argv, const platform::ProcessOptions&) {
                                started.push_back(argv);
                                return true;
                            }),
                            [this](const wxString& text, const wxString& caption) {
                                notices.push_back((caption + ": " + text).utf8_string());
                            });
    }
};

std::string ResultsFolder()
{
    return platform::HostPaths::Source("home") + "/Desktop/Results";
}

class ReportViewerTest : public dbtest::SeededDatabase {};

}  // namespace

TEST_F(ReportViewerTest, NoProjectOnlyTellsSo)
{
    Recorder recorder;
    EXPECT_FALSE(recorder.Viewer().ViewNewest());
    EXPECT_EQ(std::vector<std::string>{"Error: No project available"}, recorder.notices);
    EXPECT_TRUE(recorder.started.empty());
    EXPECT_FALSE(fs::exists(ResultsFolder()));
}

TEST_F(ReportViewerTest, MissingReportIsWrittenFirstThenOpened)
{
    resultstest::StoreProject();
    Recorder recorder;
    ReportViewer viewer = recorder.Viewer();
    ASSERT_TRUE(viewer.ViewNewest());
    const std::string report = ResultsFolder() + "/R&D 1.pdf";
    EXPECT_TRUE(fs::is_regular_file(report));
    ASSERT_EQ(1u, recorder.started.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", report}), recorder.started[0]);

    // Opened again: the same file, nothing written anew.
    ASSERT_TRUE(viewer.ViewNewest());
    EXPECT_EQ(recorder.started[0], recorder.started[1]);
    EXPECT_EQ(1, std::distance(fs::directory_iterator(ResultsFolder()), fs::directory_iterator()));
    EXPECT_TRUE(recorder.notices.empty());
}

TEST_F(ReportViewerTest, ReportOfTheNewestProjectIsTheFileItsSaveChose)
{
    // An earlier project of the same name left its report under the plain name: the newest
    // project's own is written beside it and opened, never the earlier one.
    resultstest::StoreProject();
    const std::string older = testsupport::WriteFile(ResultsFolder() + "/R&D 1.pdf", "older project's report");
    Recorder recorder;
    ASSERT_TRUE(recorder.Viewer().ViewNewest());
    const std::string own = ResultsFolder() + "/R&D 1_01.pdf";
    ASSERT_EQ(1u, recorder.started.size());
    EXPECT_EQ(own, recorder.started[0].back());
    EXPECT_TRUE(fs::is_regular_file(own));
    EXPECT_EQ("older project's report", testsupport::ReadFile(older));
}

// A run that failed only because its report could not be written: while the report still
// cannot be, View PDF says why and the run keeps its error; once it can, the report states the
// run as it ended.
TEST_F(ReportViewerTest, AReportItsRunCouldNotWriteIsWrittenOnceItCanBe)
{
    resultstest::ProjectOptions options;
    options.errorNumber = 2008;
    options.errorMessage = "Failed to save results file: No space left on device";
    options.valid = false;
    resultstest::StoreProject(options);
    // A file where the results folder belongs.
    testsupport::WriteFile(ResultsFolder(), "in the way");
    Recorder recorder;
    // The failure's log lines stay here: a window program would show them in a box at its end.
    testsupport::LogCapture log;
    EXPECT_FALSE(recorder.Viewer().ViewNewest());
    const std::string cause = "Failed to save results file: Failed to create directory " + ResultsFolder();
    EXPECT_EQ(std::vector<std::string>{"Error: " + cause}, recorder.notices);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "the report of project 1 could not be written: " + cause));
    EXPECT_EQ(2008, Project::GetErrorNumber(1));
    EXPECT_EQ(cause, Project::GetErrorMessage(1).utf8_string());
    EXPECT_FALSE(Project::IsValid(1));
    EXPECT_TRUE(ReportViewer::TellMissingReport());

    fs::remove(ResultsFolder());
    ASSERT_TRUE(recorder.Viewer().ViewNewest());
    ASSERT_EQ(1u, recorder.started.size());
    EXPECT_EQ(ResultsFolder() + "/R&D 1.pdf", recorder.started[0].back());
    EXPECT_EQ(0, Project::GetErrorNumber(1));
    EXPECT_EQ("", Project::GetErrorMessage(1));
    EXPECT_FALSE(ReportViewer::TellMissingReport());
}

// The log is inside the encrypted database: a start that finds a run's report missing says it on
// standard error too, where the person who started the program reads it, and only while the
// report is missing.
TEST_F(ReportViewerTest, AMissingReportIsToldOnStandardErrorUntilItIsWritten)
{
    resultstest::ProjectOptions options;
    options.name = "Full Disk";
    options.errorNumber = 2008;
    options.errorMessage = "Failed to save results file: No space left on device";
    options.valid = false;
    resultstest::StoreProject(options);
    testsupport::LogCapture log;  // the warnings a window program would show in a box at its end

    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReportViewer::TellMissingReport());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "the report of project \"Full Disk\" is missing (Failed to save results file: No space left on "
              "device); View PDF writes it once there is room\n");

    Recorder recorder;
    ASSERT_TRUE(recorder.Viewer().ViewNewest());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReportViewer::TellMissingReport());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DocumentOpener, CommandsAndRefusals)
{
    platform::ProcessOptions options;
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "/home/u/Desktop/Results/a b.pdf"}),
              DocumentOpener::Command("/home/u/Desktop/Results/a b.pdf", {}, options));
    EXPECT_TRUE(options.environment.empty());

    // Started from a root session on someone's behalf: as that account, in their home.
    const long uid = static_cast<long>(getuid());
    const std::vector<std::string> asUser = DocumentOpener::Command("/r.pdf", {uid, 1234}, options);
    EXPECT_EQ((std::vector<std::string>{"setpriv", "--reuid=" + std::to_string(uid), "--regid=1234", "--init-groups",
                                        "--", "xdg-open", "/r.pdf"}),
              asUser);
    bool home = false;
    for (const auto& [name, value] : options.environment)
        home = home || name == "HOME";
    EXPECT_TRUE(home);
    platform::ProcessOptions unknownOptions;
    EXPECT_EQ("--clear-groups", DocumentOpener::Command("/r.pdf", {3999999, 3999999}, unknownOptions)[3]);

    int started = 0;
    const DocumentOpener opener([&](const std::vector<std::string>&, const platform::ProcessOptions&) {
        ++started;
        return true;
    });
    testsupport::LogCapture log;
    for (const char* refused : {"", "--help", "-x.pdf", "/a\nb.pdf"})
        EXPECT_FALSE(opener.Open(wxString::FromUTF8(refused))) << refused;
    EXPECT_EQ(0, started);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "DocumentOpener::Open: refused to open '--help'"));
    EXPECT_TRUE(opener.Open("https://localhost/products/"));
    EXPECT_EQ(1, started);

    // The real launcher starts a program in a session of its own and does not wait for it; a
    // program that is not there is reported before anything is started.
    EXPECT_TRUE(DocumentOpener::StartDetached({"true"}, {}));
    testsupport::ScopedEnv path("PATH", testsupport::MakeTempDir("emptypath") + ":/usr/bin:/bin");
    EXPECT_FALSE(DocumentOpener::StartDetached({"sorvane-no-such-viewer", "/r.pdf"}, {}));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "DocumentOpener::StartDetached: sorvane-no-such-viewer is not installed"));
}
