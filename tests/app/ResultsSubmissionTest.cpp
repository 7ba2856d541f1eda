// The whole submission as the application runs it: the form, the submission window from
// "in progress" to its outcome, the upload on its worker thread against a local HTTPS server,
// and nothing lost when it fails.
#include "DatabaseFixture.h"
#include "DialogExpectations.h"
#include "ResultsProject.h"
#include "UploadServer.h"
#include "WindowShot.h"

#include "app/ResultsSubmission.h"
#include "app/ToolkitSubmissionWindow.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "database/SqlStatement.h"
#include "platform/HostPaths.h"
#include "results/ResultsSave.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// What the submission window shows.
struct Shown {
    std::string heading;
    std::string message;
    std::string button;
    // Stays false, like the empty strings, when Read finds no dialog, so a missing window reads as
    // an empty, disabled one rather than crashing a check.
    bool enabled = false;
    wxColour headingColour;
};

// The window wraps a long message into lines of its width: compared without line ends.
std::string Flat(std::string text)
{
    // Replacing each line end with a space lets a one-line expected message match however the
    // window wrapped it; tests check separately with find where a break must sit.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Reaches the dialog through the toolkit window: a null window, a window of another kind or one
// without a dialog all give a default Shown, so the checks on it fail instead of crashing.
Shown Read(SubmissionWindow* window)
{
    auto* toolkit = dynamic_cast<ToolkitSubmissionWindow*>(window);
    CustomDialog* frame = toolkit ? toolkit->GetDialog() : nullptr;
    if (frame == nullptr)
        return Shown();
    // The single button carries wxID_OK; its label and enabled state come from it, the heading
    // colour from the heading text.
    auto* button = frame->FindWindow(wxID_OK);
    return {frame->Heading()->GetLabel().utf8_string(), frame->Message()->GetLabel().utf8_string(),
            button->GetLabel().utf8_string(), button->IsEnabled(), frame->Heading()->GetForegroundColour()};
}

// Each test gets fresh certificates, a report file and a seeded database with one project whose
// report_file setting points at that file; a server exists only once the test calls Serve.
class ResultsSubmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        certificates = apptest::MakeCertificates();
        // The report's bytes include non-text bytes, so the uploaded body is checked for a
        // byte-exact Base64 copy.
        report = testsupport::WriteFile(testsupport::MakeTempDir("Results") + "/project001.pdf", reportBytes);
        // The shipped upload script seeds the benchmark keys first; the appended rows add project
        // 1 and its report_file setting, which is where the submission finds the PDF.
        dbtest::BuildDatabase(dbtest::WithSeed,
                              testsupport::ReadFile(testsupport::InstallDir() + "/Config/upload.sql") +
                                  "INSERT INTO project (id, name) VALUES (1, 'project001');"
                                  "INSERT INTO settings (project_id, name, value, defvalue) VALUES (1, 'report_file', '" +
                                  report + "', '');");
    }
    void TearDown() override
    {
        // The submission goes first, then every top-level window is destroyed and pending events
        // drained, so the next test starts with none on screen; the database closes last.
        submission.reset();
        for (wxWindow* window : wxTopLevelWindows)
            window->Destroy();
        testsupport::Drain();
        SqlDatabase::Close();
    }

    // Starts a server with the scripted answers and writes its CA file, port and connectivity URL
    // into the benchmark settings that the submission loads when it runs.
    void Serve(const std::vector<std::string>& answers)
    {
        server = std::make_unique<apptest::UploadServer>(certificates.serverCert, certificates.serverKey, answers);
        const wxString port = wxString::Format("%d", server->Port());
        Benchmark::SetValue(DatabaseKeys::Upload::CaFile, wxString::FromUTF8(certificates.caFile));
        Benchmark::SetValue(DatabaseKeys::Upload::TransferTimeout, "20");
        Benchmark::SetValue(DatabaseKeys::Upload::ResultsPort, port);
        // The connectivity check goes over plain HTTP to the same local port, so no outside
        // network is needed.
        Benchmark::SetValue(DatabaseKeys::Upload::ConnectivityUrl, "http://127.0.0.1:" + port + "/");
    }

    // Submits with the form filled in and waits for the outcome on the window.
    void SubmitAndWait()
    {
        wxTEST_DIALOG(submission->Submit(nullptr), apptest::FillForm(details, wxID_OK));
        // Busy stays true while the upload thread runs; events keep being processed for up to
        // 60000 ms so the thread's outcome can reach the window.
        ASSERT_TRUE(testsupport::RunUntil([this] { return !submission->IsBusy(); }, 60000));
    }

    // Both spellings of no_proxy set to * keep any proxy from the test machine's environment out
    // of the local requests.
    testsupport::ScopedEnv noProxy{"no_proxy", "*"};
    testsupport::ScopedEnv noProxyUpper{"NO_PROXY", "*"};
    testsupport::Watchdog watchdog{"a results submission", 120};
    static constexpr char kReport[] = "%PDF-1.6\n\x01\x02\x03 report\n%%EOF\n";
    // sizeof minus one drops the literal's terminating zero, so reportBytes holds exactly the
    // file's bytes.
    const std::string reportBytes{kReport, sizeof kReport - 1};
    apptest::TestCertificates certificates;
    std::string report;
    SubmitterDetails details{"Ann Example", "Halvren", "ann@example.org", "lid closed\nbrightness 50 %"};
    std::unique_ptr<apptest::UploadServer> server;
    std::unique_ptr<ResultsSubmission> submission = std::make_unique<ResultsSubmission>();
};

TEST_F(ResultsSubmissionTest, ShippedSettingsNameEveryUploadKey)
{
    SqlRows rows;
    ASSERT_EQ(0, SqlStatement::Query("SELECT key FROM benchmark", {}, rows));
    std::set<std::string> keys;
    for (const auto& row : rows.values)
        keys.insert(row[0].utf8_string());
    // Every key UploadKeys lists must be a row of the shipped table, so a key added to the code
    // without a shipped row fails here with its name.
    for (const char* key : DatabaseKeys::UploadKeys())
        EXPECT_EQ(1u, keys.count(key)) << key;
    const UploadSettings shipped = UploadSettings::Load();
    EXPECT_EQ(443, shipped.port);
    EXPECT_EQ("", shipped.caFile);  // the system's store
    EXPECT_EQ("sorvn", shipped.uploadKey);
    EXPECT_EQ(30, shipped.connectTimeoutSeconds);
    EXPECT_EQ(300, shipped.transferTimeoutSeconds);
}

TEST_F(ResultsSubmissionTest, NoProjectOrCancelledFormShowsNoWindow)
{
    // With no project row, Submit shows only a message box, which ExpectMessage records instead of
    // showing.
    dbtest::Sql("DELETE FROM project");
    std::vector<apptest::ShownMessage> shown;
    wxTEST_DIALOG(submission->Submit(nullptr), apptest::ExpectMessage(&shown));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("No available project to submit", shown[0].text);
    EXPECT_EQ("Error", shown[0].caption);
    EXPECT_TRUE(shown[0].style & wxICON_INFORMATION);

    // With the project back, a cancelled form must leave no window, no running upload and no log
    // line of a submission.
    dbtest::Sql("INSERT INTO project (id, name) VALUES (1, 'project001')");
    testsupport::LogCapture log;
    wxTEST_DIALOG(submission->Submit(nullptr), apptest::FillForm(details, wxID_CANCEL));
    EXPECT_EQ(nullptr, submission->GetWindow());
    EXPECT_FALSE(submission->IsBusy());
    EXPECT_FALSE(log.Contains("Submitting results"));
}

TEST_F(ResultsSubmissionTest, UploadShowsProgressThenTheServersWord)
{
    // The first request announces the file and gets the token; the second, the upload, carries it.
    Serve({"ok-token", "ok-done"});
    testsupport::LogCapture log;
    wxTEST_DIALOG(submission->Submit(nullptr), apptest::FillForm(details, wxID_OK));

    // The upload runs on its thread: the window says so, and its button waits.
    Shown shown = Read(submission->GetWindow());
    EXPECT_EQ("PDF submission in progress...", shown.message);
    EXPECT_EQ("Done", shown.button);
    EXPECT_FALSE(shown.enabled);
    EXPECT_EQ("", shown.heading);
    // A second click on Submit meanwhile shows no second form.
    apptest::ExpectNoDialog([this] { submission->Submit(nullptr); });

    // Only once the loop delivers the thread's outcome does the window show a heading, the
    // server's message and an enabled Ok button.
    ASSERT_TRUE(testsupport::RunUntil([this] { return !submission->IsBusy(); }, 60000));
    shown = Read(submission->GetWindow());
    EXPECT_EQ("PDF submission completed", shown.heading);
    EXPECT_EQ("Uploaded as 42", shown.message);
    EXPECT_EQ("Ok", shown.button);
    EXPECT_TRUE(shown.enabled);
    // The logged line names project1, although the project row is named project001.
    EXPECT_TRUE(log.Contains(wxLOG_Info, "Submitting results project1"));
    EXPECT_TRUE(log.Contains(wxLOG_Info, "PDF submission completed Uploaded as 42"));
    // The upload key must appear in no log line.
    EXPECT_FALSE(log.Contains("sorvn"));
    // The second request's body must equal the one built from the token, the form details and the
    // report's Base64.
    const std::string body = server->Received(2, "body");
    EXPECT_EQ(UploadProtocol::UploadBody("T0k3n-42", details, UploadProtocol::Base64(reportBytes)), body);

    auto* toolkit = dynamic_cast<ToolkitSubmissionWindow*>(submission->GetWindow());
    apptest::Shoot(toolkit->GetDialog(), "submission-window-completed");
    // Its button closes the window, and the holder knows.
    wxWeakRef<CustomDialog> dialog(toolkit->GetDialog());
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(toolkit->IsOpen());
    EXPECT_TRUE(testsupport::RunUntil([&] { return dialog.get() == nullptr; }, 5000));
}

TEST_F(ResultsSubmissionTest, FailedUploadLosesNothingAndCanBeRepeated)
{
    // With cut the server drops the connection during the second request, the upload.
    Serve({"ok-token", "cut"});
    submission->SetFailurePause(100);
    testsupport::LogCapture log;
    SubmitAndWait();
    const Shown failed = Read(submission->GetWindow());
    EXPECT_EQ("PDF Submission Failed", failed.heading);
    // A failure paints the heading red, (240, 0, 0).
    EXPECT_EQ(wxColour(240, 0, 0), failed.headingColour);
    EXPECT_EQ("Errorcode S9 Please visit https://results.halvren.com/upload to submit your results.",
              Flat(failed.message));
    // Position 0 shows the message starts with the error code and breaks right after it, before
    // the advice line.
    EXPECT_EQ(0u, failed.message.find("Errorcode S9\nPlease visit"));
    EXPECT_EQ("Ok", failed.button);
    EXPECT_TRUE(failed.enabled);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Errorcode S9: HttpSendRequestA. error:"));
    auto* first = dynamic_cast<ToolkitSubmissionWindow*>(submission->GetWindow());
    apptest::Shoot(first->GetDialog(), "submission-window-failed");
    wxWeakRef<CustomDialog> firstFrame(first->GetDialog());

    // The report and the project are as they were.
    EXPECT_EQ(reportBytes, testsupport::ReadFile(report));
    // The project row and its report path are untouched by the failed upload.
    EXPECT_EQ(1, Project::GetMaxId());
    EXPECT_EQ(wxString::FromUTF8(report), Results::GetReportFile(1));

    // The next try gets a window of its own and goes through; the first stays on screen.
    Serve({"ok-token", "refuse"});
    SubmitAndWait();
    const Shown refused = Read(submission->GetWindow());
    EXPECT_EQ("PDF Submission Failed", refused.heading);
    EXPECT_EQ("Token expired Please contact support@halvren.com for additional information.", Flat(refused.message));
    EXPECT_EQ(0u, refused.message.find("Token expired\nPlease contact"));
    // The first dialog, held by weak reference, still exists after the second window has opened.
    EXPECT_TRUE(firstFrame.get() != nullptr);
    // Subtracting the body built with an empty file part leaves just the Base64 size, so the
    // second try sent the whole report again.
    EXPECT_EQ(UploadProtocol::Base64(reportBytes).size(),
              server->Received(2, "body").size() - UploadProtocol::UploadBody("T0k3n-42", details, "").size());
}

TEST_F(ResultsSubmissionTest, MissingReportIsSavedAndTheProjectsOwnReportIsSent)
{
    // Without the project and its report_file setting, the submission must save a report itself
    // before uploading.
    dbtest::Sql("DELETE FROM project; DELETE FROM settings WHERE name = 'report_file'");
    resultstest::StoreProject();
    // An older project of the same name left its report under the name this one's would have.
    const std::string results = platform::HostPaths::Source("home") + "/Desktop/Results";
    const std::string older = testsupport::WriteFile(results + "/R&D 1.pdf", "older project's report");

    Serve({"ok-token", "ok-done"});
    testsupport::LogCapture log;
    SubmitAndWait();
    EXPECT_EQ("PDF submission completed", Read(submission->GetWindow()).heading);
    // No record may be a warning or worse: saving and sending the report is the expected path
    // here.
    for (const auto& record : log.Records())
        EXPECT_GT(record.level, wxLOG_Warning) << record.text;
    const std::string saved = Results::GetReportFile(1).utf8_string();
    // The saved path is stored as the project's report file; it takes the suffix _01 because the
    // plain name is taken.
    EXPECT_EQ(results + "/R&D 1_01.pdf", saved);
    const std::string pdf = testsupport::ReadFile(saved);
    // The saved file must start with the PDF header before its Base64 is compared with what
    // arrived.
    ASSERT_EQ(0u, pdf.find("%PDF-"));
    EXPECT_EQ(UploadProtocol::UploadBody("T0k3n-42", details, UploadProtocol::Base64(pdf)),
              server->Received(2, "body"));
    // The older file keeps its contents: the save does not overwrite it.
    EXPECT_EQ("older project's report", testsupport::ReadFile(older));
}

}  // namespace
