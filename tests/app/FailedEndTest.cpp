// Every way a run ends failed, played through the application with the real controller and
// harness on a simulated notebook: the person cancels in one of the run's windows or stops the
// run from the notification area, a script fails, the database stops taking writes, the report
// cannot be saved. Each end names its cause in words in the three places the person looks: the
// completion window (in the interface's language), standard error, and a row of the run's
// error log (errors.csv).
#include "AppTestSupport.h"
#include "WindowShot.h"

#include "HostFolder.h"

#include "app/AppWindows.h"
#include "app/CustomDialog.h"
#include "app/ErrorLogDump.h"
#include "app/RunSession.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneApp.h"
#include "app/StandAloneFrame.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/ControllerTypes.h"
#include "controller/StateChangedEvent.h"
#include "controller/VerifyDialog.h"
#include "database/Project.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "platform/PowerSchemeStore.h"
#include "platform/PowerSupply.h"
#include "platform/UserFolders.h"
#include "results/ResultsSave.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testing::HasSubstr;

void Sql(const std::string& sql)
{
    ASSERT_EQ(SqlDatabase::Exec(wxString::FromUTF8(sql), nullptr, nullptr), 0) << sql;
}

// What the notebook is plugged into as the run starts.
enum class Power { OnAC, OnBattery, OnBatteryWithSaver };

// What goes wrong on the machine's side.
enum class Fault {
    None,
    DatabaseFills,   // the database takes no more writes once the run is under way
    ReportDiskFull,  // the run measured all it had to; its report finds the disk full
};

wxWindow* Shown(const wxString& name)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name && window->IsShown())
            return window;
    return nullptr;
}

wxWindow* AwaitShown(const wxString& name)
{
    testsupport::RunUntil([&name] { return Shown(name) != nullptr; }, 60000);
    return Shown(name);
}

// A button of the window pressed, as the toolkit delivers the click.
void Press(wxWindow* window, int id)
{
    ASSERT_NE(window, nullptr);
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The verification window once its checks are summed up (Continue enabled: no row failed).
wxWindow* AwaitVerification()
{
    wxWindow* verify = AwaitShown("VerifyConfigDialog");
    const auto summed = [verify] { return verify->FindWindow(VerifyDialog::ID_CONTINUE)->IsEnabled(); };
    if (verify == nullptr || !testsupport::RunUntil(summed, 60000))
        return nullptr;
    return verify;
}

// The text without its blanks and line breaks.
std::string Words(wxString text)
{
    text.Replace(" ", "");
    text.Replace("\n", "");
    return text.utf8_string();
}

void StopFromTheTray(StandAloneApp& app)
{
    wxCommandEvent stop(wxEVT_MENU, 0);
    app.OnStop(stop);
}

// The acts: what the person (or the machine) does once the run is under way.
void CancelVerification(StandAloneApp&)
{
    Press(AwaitVerification(), VerifyDialog::ID_CANCEL);
}

void StopWhileVerifying(StandAloneApp& app)
{
    ASSERT_NE(AwaitVerification(), nullptr);
    StopFromTheTray(app);
}

void CancelUnplugWindow(StandAloneApp&)
{
    Press(AwaitVerification(), VerifyDialog::ID_CONTINUE);
    Press(AwaitShown("WaitDialog"), wxID_CANCEL);
}

void CancelSaverWarning(StandAloneApp&)
{
    Press(AwaitVerification(), VerifyDialog::ID_CONTINUE);
    Press(AwaitShown("CustomDialog2"), wxID_CANCEL);
}

// Stopped once the scenario's request is on its way: the harness ends its script.
void StopDuringTheScenario(StandAloneApp& app)
{
    ASSERT_TRUE(testsupport::RunUntil([] { return State::GetInt("scenario_id") == 1; }, 60000))
        << "the scenario never started";
    StopFromTheTray(app);
}

void LetItRun(StandAloneApp&) {}

struct FailedEnd {
    const char* name;
    const char* locale;
    bool named;  // the command line names the project (-p): the program ends with the run
    bool battery;
    Power power;
    // The scenario's one script (a battery run has none): empty, the run has no scenario.
    const char* script;
    Fault fault;
    void (*act)(StandAloneApp&);
    int32_t number;
    const char* cause;  // the project's message holds it (all of it, for a cause of the table)
    const char* shown;  // what the completion window shows; empty: the project's message
};

void PrintTo(const FailedEnd& end, std::ostream* out)
{
    *out << end.name;
}

const char* const kCancelled = "The benchmark run was cancelled by the user";

const char* const kGerman = "Der Benchmark-Lauf wurde vom Benutzer abgebrochen";

const FailedEnd kEnds[] = {
    {"VerificationCancel", "en_US.UTF-8", false, true, Power::OnAC, "", Fault::None, CancelVerification, 2012,
     kCancelled, ""},
    {"VerificationCancelNamed", "en_US.UTF-8", true, true, Power::OnAC, "", Fault::None, CancelVerification, 2012,
     kCancelled, ""},
    {"VerificationCancelGerman", "de_DE.UTF-8", false, true, Power::OnAC, "", Fault::None, CancelVerification, 2012,
     kCancelled, kGerman},
    {"VerificationCancelGermanNamed", "de_DE.UTF-8", true, true, Power::OnAC, "", Fault::None, CancelVerification,
     2012, kCancelled, kGerman},
    // Unplugged, the window warns of the battery power; its Cancel is the same end.
    {"VerificationWarningsCancel", "en_US.UTF-8", false, true, Power::OnBattery, "", Fault::None, CancelVerification,
     2012, kCancelled, ""},
    {"StopWhileVerifying", "en_US.UTF-8", false, true, Power::OnAC, "", Fault::None, StopWhileVerifying, 2012,
     kCancelled, ""},
    {"UnplugWindowCancel", "en_US.UTF-8", false, true, Power::OnAC, "", Fault::None, CancelUnplugWindow, 2012,
     kCancelled, ""},
    {"BatterySaverCancel", "en_US.UTF-8", false, true, Power::OnBatteryWithSaver, "", Fault::None, CancelSaverWarning,
     2012, kCancelled, ""},
    {"StopDuringAScenario", "en_US.UTF-8", false, false, Power::OnAC, "exec sleep 120\n", Fault::None,
     StopDuringTheScenario, 2012, kCancelled, ""},
    {"ScriptFailure", "en_US.UTF-8", false, false, Power::OnAC,
     ". \"$BENCHMARK_DIR/Scripts/ScriptCommon/workload.sh\"\nfail 3000 \"the test's workload program is missing\"\n",
     Fault::None, LetItRun, 3000, "the test's workload program is missing", ""},
    {"DatabaseStopsTakingWrites", "en_US.UTF-8", false, false, Power::OnAC, "", Fault::DatabaseFills, LetItRun, 2007,
     "attempt to write a readonly database", ""},
    {"ReportCannotBeSaved", "en_US.UTF-8", false, false, Power::OnAC, "", Fault::ReportDiskFull, LetItRun, 2008,
     "Failed to save results file: ", ""},
};

class FailedEndTest : public testing::TestWithParam<FailedEnd> {
protected:
    // The notebook on its power, its battery full.
    static void BuildNotebook(Power power)
    {
        hostsim::HostFolder host(testsupport::HostDir());
        std::string error;
        const hostsim::Notebook notebook;
        ASSERT_TRUE(host.Build(notebook, error)) << error;
        ASSERT_TRUE(host.SetPower(power == Power::OnAC, notebook.fullMWh, power == Power::OnAC ? 0 : 9000, error))
            << error;
        if (power != Power::OnBatteryWithSaver)
            return;
        ASSERT_TRUE(platform::PowerSupply::SetBatterySaver(true));
        platform::PowerSchemeStore store;
        std::string scheme;
        ASSERT_TRUE(store.Open() && store.GetActiveScheme(scheme));
        ASSERT_TRUE(store.WriteValue(scheme, platform::PowerSchemeStore::EnergySaverSubgroup,
                                     platform::PowerSchemeStore::EnergySaverThreshold, platform::PowerSource::DC, 20));
    }

    // The steps of the run: a battery run's battery step, or the scenario whose one script is
    // given, and the clean-up sections; no restart, no retry.
    static void ShortRun(const FailedEnd& end, const std::string& scriptPath)
    {
        Sql("DELETE FROM aggregation");
        if (end.battery) {
            Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), (2, 0, 'battery'), "
                "(3, 0, 'iteration_end'), (4, 0, 'error_begin'), (5, 0, 'retry'), (6, 0, 'fatal_begin')");
        } else if (*end.script) {
            Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), "
                "(2, 1, 'checkpoint'), (3, 1, 'scenario_script'), (4, 0, 'iteration_end'), (5, 0, 'error_begin'), "
                "(6, 0, 'retry'), (7, 0, 'fatal_begin')");
            Sql("DELETE FROM scenario_script");
            Sql("INSERT INTO scenario_script (id, scenario_id, script_type, executable, name, pause, pause_until, "
                "screen_off, screen_on, background, concurrent) VALUES (102, 1, 'script', '" + scriptPath +
                "', 'Test session', 0, 0, 0, 0, 0, 0)");
        } else {
            Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), "
                "(2, 0, 'iteration_end'), (3, 0, 'error_begin'), (4, 0, 'retry'), (5, 0, 'fatal_begin')");
        }
        Sql(std::string("UPDATE settings SET value = '") + (end.battery ? "1" : "0") +
            "' WHERE name = 'battery_run' AND project_id IS NULL");
        Sql("UPDATE settings SET value = '1' WHERE name = 'no_reboot' AND project_id IS NULL");
        Sql("UPDATE settings SET value = '0' WHERE name = 'conditioning_run' AND project_id IS NULL");
        Sql("UPDATE settings SET value = '0' WHERE name = 'max_retry' AND project_id IS NULL");
    }
};

TEST_P(FailedEndTest, NamesItsCauseInTheWindowOnStandardErrorAndInItsErrorLog)
{
    REQUIRE_SCREEN();
    const FailedEnd& end = GetParam();
    testsupport::Watchdog watchdog(std::string("a failed end: ") + end.name, 300);
    testsupport::ScopedEnv locale("LC_ALL", end.locale);
    ASSERT_NO_FATAL_FAILURE(BuildNotebook(end.power));
    const std::string name = std::string("Ends") + end.name;
    // A scenario's scripts lie in the install's Scripts folder, or the harness runs none.
    const std::string script = testsupport::InstallDir() + "/Scripts/Productivity/test-session.sh";
    if (*end.script) {
        testsupport::WriteFile(script, std::string("#!/bin/sh\n") + end.script);
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    }

    apptest::AppUnderTest app(end.named ? std::vector<std::string>{"-p", name} : std::vector<std::string>{});
    ASSERT_TRUE(app.Init());
    ASSERT_NO_FATAL_FAILURE(ShortRun(end, script));
    if (end.fault == Fault::DatabaseFills) {
        // As a disk that fills would leave it; by the run's end there is room again (its
        // results script made some).
        app->Bind(SV_EVT_STATE_CHANGED, [](StateChangedEvent& event) {
            event.Skip();
            if (event.GetState() == STATE_RUNNING)
                SqlDatabase::Exec("PRAGMA query_only = 1", nullptr, nullptr);
        });
        app->Bind(SV_EVT_CONTROLLER_DONE, [](ControllerDoneEvent& event) {
            event.Skip();
            SqlDatabase::Exec("PRAGMA query_only = 0", nullptr, nullptr);
        });
    }

    testing::internal::CaptureStderr();
    if (!end.named) {
        app->Windows().GetSettingsWindow()->GetProjectField()->SetValue(wxString::FromUTF8(name));
        wxCommandEvent run(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
        app->OnStart(run);
    }
    testsupport::Drain();
    const int32_t project = app->Session().GetProjectId();
    if (end.fault == Fault::ReportDiskFull) {
        Sql("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, retry_count, measurement) "
            "SELECT " + std::to_string(project) + ", scenario_id, opid, 1, 0, 1000 FROM scenario_opid");
        const std::string where = platform::UserFolders::InvokingUserDesktop().desktop + "/Results/" + name + ".pdf";
        app->Session().GetController()->SetReportWriter([where](int32_t, const wxString&) {
            return Results::SaveResult{false, wxString::FromUTF8(where + ": No space left on device")};
        });
    }
    end.act(*app);
    const bool ended =
        testsupport::RunUntil([&app] { return app->Windows().GetCompletionDialog() != nullptr; }, 180000);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << errors;
    CustomDialog* window = app->Windows().GetCompletionDialog();
    apptest::Settle();
    apptest::Shoot(window, std::string("app-failed-end-") + end.name);

    // The cause as the project records it.
    ASSERT_GT(project, 0);
    EXPECT_EQ(Project::GetErrorNumber(project), end.number);
    const std::string cause = Project::GetErrorMessage(project).utf8_string();
    EXPECT_THAT(cause, HasSubstr(end.cause));

    // The window: "Failed", and the cause in the interface's language, all of it on screen.
    // Its lines are broken at blanks and in long paths: the words are compared.
    EXPECT_EQ(window->Subheading()->GetLabel(), "Failed");
    EXPECT_EQ(Words(window->Message()->GetLabel()),
              Words(wxString::FromUTF8(*end.shown ? end.shown : cause.c_str())));
    // No line is wider than its band (the toolkit would break it where the window's height does
    // not count it), the band ends above the button, and the button is whole inside the window.
    const wxRect band = window->Message()->GetRect();
    for (const wxString& line : wxSplit(window->Message()->GetLabel(), '\n', '\0'))
        EXPECT_LE(window->Message()->GetTextExtent(line).x, band.width) << line;
    wxWindow* ok = window->FindWindow(wxID_OK);
    const wxRect button = ok->GetRect();
    EXPECT_LE(band.GetBottom(), button.GetTop());
    EXPECT_GE(button.height, ok->GetBestSize().y);
    EXPECT_LE(button.GetBottom(), window->GetClientSize().y);

    // Standard error.
    EXPECT_THAT(errors, HasSubstr("failed with error " + std::to_string(end.number) + ": " + cause + "\n"));

    // The error log: a row of the run's number with the cause.
    const wxString desktop = wxString::FromUTF8(platform::UserFolders::InvokingUserDesktop().desktop);
    const std::string log = ErrorLogDump::LogFolder(desktop).utf8_string() + "/" + name + "/errors.csv";
    EXPECT_THAT(testsupport::ReadFile(log), HasSubstr("," + std::to_string(end.number) + "," + cause + ",")) << log;
}

INSTANTIATE_TEST_SUITE_P(Ends, FailedEndTest, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<FailedEnd>& info) { return std::string(info.param.name); });

}  // namespace
