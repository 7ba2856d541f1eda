#include "AppTestSupport.h"
#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/StandAloneFrame.h"
#include "app/Taskbar.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticBitmapTransparent.h"
#include "app/wxStaticTextTransparent.h"
#include "controller/MsgTimerDialog.h"
#include "database/Language.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/WindowsIdentity.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/taskbar.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>

namespace {

// A screenshot's pixel as "#RRGGBB", which a failure prints readably.
wxString At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
}

class MainWindow : public dbtest::SeededDatabase {
protected:
    void TearDown() override
    {
        if (frame != nullptr) {
            frame->DestroyTaskbarIcon();
            frame->Destroy();
            testsupport::Drain();
        }
        dbtest::SeededDatabase::TearDown();
    }
    void Build()
    {
        commands.closed = [this] { closed = true; };
        commands.settings = [this] { ++settings; };
        commands.run = [this] { ++runs; };
        // The program chooses its language once at start-up; each test starts up anew, in the
        // locale it set.
        Language::Initialize();
        frame = new StandAloneFrame(nullptr, -1, commands);
    }
    wxStaticTextTransparent* LabelAt(wxWindow* parent, const wxPoint& at) const
    {
        for (wxWindow* child : parent->GetChildren())
            if (auto* label = dynamic_cast<wxStaticTextTransparent*>(child); label && child->GetPosition() == at)
                return label;
        return nullptr;
    }
    wxString TextAt(const wxPoint& at) const { return apptest::MainWindowText(*frame, at); }
    // The values of battery life, overall, index, productivity, creativity, responsiveness.
    std::vector<std::string> Values() const { return apptest::MainWindowScores(*frame); }
    // A finished battery test over productivity and responsiveness: 300.9 minutes of samples.
    static void ResultsProject(const std::string& list = "PR,RE", int error = 0)
    {
        dbtest::Sql("INSERT INTO project (id, name, iterations, scenario_list, energy_test, battery_test, error_number)"
                    " VALUES (1, 'Fixture', 1, '" + list + "', 1, 1, " + std::to_string(error) + ")");
        dbtest::Sql("INSERT INTO measure_battery VALUES (1, 1, 1, '2026-03-01 10:00:00', 1.0),"
                    " (1, 1, 1, '2026-03-01 12:30:00', 0.6), (1, 3, 1, '2026-03-01 15:00:54', 0.07)");
        dbtest::Sql("INSERT INTO scores (project_id, score, performance, overall_score) VALUES (1, 1234.5, 1, 1)");
        dbtest::Sql("INSERT INTO scores (project_id, scenario_id, score, performance, scenario_score) VALUES"
                    " (1, 1, 811.5, 1, 1), (1, 3, 1500.2, 1, 1), (1, 2, 999, 1, 1)");
    }

    MainWindowCommands commands;
    StandAloneFrame* frame = nullptr;
    bool closed = false;
    int settings = 0;
    int runs = 0;
};

TEST(MainWindowValues, ScoresChartLabelsAndButtonWords)
{
    const struct {
        float value;
        const char* text;
    } scores[] = {{1235.0f, "1235"}, {370.5f, "370"}, {0.5f, "0"}, {0, "--"}, {-0.5f, "--"}, {-1.5f, "--"}};
    for (const auto& score : scores)
        EXPECT_EQ(score.text, StandAloneFrame::FormatScore(score.value)) << score.value;
    // Seconds of samples: labels and minutes between them. Ten hours at 40 minutes would put 16
    // labels into the chart's width, where they ran into each other.
    const struct {
        long long seconds;
        int labels;
        int stepMinutes;
    } axes[] = {{0, 1, 40}, {2400, 2, 40}, {2401, 3, 40}, {8 * 2400, 9, 40}, {8 * 2400 + 1, 6, 80}, {36000, 9, 80},
                {20 * 3600, 9, 160}};
    for (const auto& axis : axes) {
        const StandAloneFrame::ChartTime time = StandAloneFrame::ChartTimeScale(axis.seconds);
        EXPECT_EQ(axis.labels, time.labels) << axis.seconds;
        EXPECT_EQ(axis.stepMinutes, time.stepMinutes) << axis.seconds;
    }
    EXPECT_TRUE(StandAloneFrame::HasLongButtonWords("german"));
    EXPECT_FALSE(StandAloneFrame::HasLongButtonWords("english"));
}

TEST_F(MainWindow, WithoutResultsEveryValueIsDashedAndTheLayoutHolds)
{
    Build();
    EXPECT_EQ(wxSize(1024, 650), frame->GetClientSize());
    EXPECT_EQ(std::vector<std::string>(6, "--"), Values());
    const struct {
        int id;
        wxPoint at;
        wxSize size;
    } buttons[] = {{5027, {29, 585}, {220, 50}}, {5022, {265, 585}, {220, 50}}, {5023, {501, 585}, {220, 50}},
                   {5025, {800, 585}, {40, 40}}, {5024, {868, 583}, {40, 40}}, {5021, {940, 585}, {40, 40}},
                   {5026, {979, 0}, {45, 45}}};
    for (const auto& button : buttons) {
        auto* control = dynamic_cast<wxStaticBitmapTransparent*>(frame->GetBackgroundPanel()->FindWindow(button.id));
        ASSERT_NE(nullptr, control) << button.id;
        EXPECT_EQ(button.at, control->GetPosition()) << button.id;
        EXPECT_EQ(button.size, control->GetSize()) << button.id;
    }
    // The Run label sits centred on its button, in 16 points for English.
    wxWindow* run = frame->GetBackgroundPanel()->FindWindow(5027);
    ASSERT_EQ(1u, run->GetChildren().size());
    wxWindow* label = run->GetChildren().front();
    EXPECT_EQ("Run Benchmark", label->GetLabel());
    EXPECT_EQ(16, label->GetFont().GetPointSize());
    EXPECT_EQ((220 - label->GetSize().x) / 2, label->GetPosition().x);
    EXPECT_EQ("Version: 25.0", TextAt({644, 55}));
    EXPECT_EQ("Overall Rating", TextAt({51, 103}));

    const wxImage shot = apptest::Shoot(frame, "main-window-empty");
    ASSERT_TRUE(shot.IsOk());
    // Outside the rounded outline the screen below shows (Xvfb's black); inside, the page.
    EXPECT_EQ("#000000", At(shot, 1, 1));
    EXPECT_EQ("#F7F9FB", At(shot, 10, 300));
    // The wide buttons' blue and the label's own background are one colour.
    EXPECT_EQ("#61B9F9", At(shot, 35, 595));
}

TEST_F(MainWindow, ResultsOfTheNewestProjectWithChartAndEnergyBadge)
{
    ResultsProject();
    dbtest::Sql("UPDATE settings SET value = '1' WHERE name = 'power_test' AND project_id IS NULL");
    Build();
    frame->ShowEnergyTestBadge(0);
    // 300.9 minutes: 300 × 1235 / 1000 = 370.5, shown whole; no creativity in the list.
    EXPECT_EQ((std::vector<std::string>{"5 hr 0 min", "1235", "370", "812", "--", "1500"}), Values());

    wxStaticTextTransparent* energy = LabelAt(frame->GetBackgroundPanel(), {300, 205});
    ASSERT_NE(nullptr, energy);
    EXPECT_EQ("Energy Test Enabled", energy->GetLabel());
    wxStaticBitmapTransparent* badge = nullptr;
    wxStaticBitmapTransparent* chart = nullptr;
    for (wxWindow* child : frame->GetBackgroundPanel()->GetChildren()) {
        if (child->GetPosition() == wxPoint(300 + energy->GetSize().x + 10, 205 - 8))
            badge = dynamic_cast<wxStaticBitmapTransparent*>(child);
    }
    ASSERT_NE(nullptr, badge);
    chart = frame->GetChart();
    ASSERT_NE(nullptr, chart);
    // The chart, its axes and their labels within the chart's card (520, 90, 475 x 250 of the
    // background), clear of the scenarios' card that begins at 360.
    EXPECT_EQ(StandAloneFrame::ChartArea, chart->GetRect());
    EXPECT_TRUE(wxRect(520, 90, 475, 250).Contains(chart->GetRect())) << chart->GetRect().GetBottom();

    const wxImage shot = apptest::Shoot(frame, "main-window-results");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ("#4AD09A", At(shot, badge->GetPosition().x + 3, badge->GetPosition().y + 15));
}

TEST_F(MainWindow, FailedNewestProjectShowsDashesAndStillItsChart)
{
    ResultsProject("PR,CR,RE", 1001);
    Build();
    EXPECT_EQ(std::vector<std::string>(6, "--"), Values());
    EXPECT_NE(nullptr, frame->GetChart());
}

TEST_F(MainWindow, GermanButtonLabelsAreSmaller)
{
    testsupport::ScopedEnv language("LC_ALL", "de_DE.UTF-8");
    Build();
    wxWindow* label = frame->GetBackgroundPanel()->FindWindow(5027)->GetChildren().front();
    EXPECT_EQ(13, label->GetFont().GetPointSize());
    EXPECT_NE("Run Benchmark", label->GetLabel());
    apptest::Shoot(frame, "main-window-german");
}

TEST_F(MainWindow, ClicksReachTheApplicationAndTheBackgroundDrags)
{
    Build();
    apptest::Shoot(frame, "main-window-clicks");
    wxUIActionSimulator sim;
    auto click = [&](const wxPoint& client) {
        sim.MouseMove(frame->GetBackgroundPanel()->ClientToScreen(client));
        testsupport::Drain();
        sim.MouseClick();
    };
    click({960, 605});
    testsupport::RunUntil([this] { return settings == 1; }, 3000);
    EXPECT_EQ(1, settings);
    // A click on the Run button's label is the button's click.
    wxWindow* runLabel = frame->GetBackgroundPanel()->FindWindow(5027)->GetChildren().front();
    click(runLabel->GetPosition() + wxPoint(29 + 5, 585 + 5));
    testsupport::RunUntil([this] { return runs == 1; }, 3000);
    EXPECT_EQ(1, runs);

    // Dragging the background moves the window by the mouse's way.
    const wxPoint before = frame->GetPosition();
    sim.MouseMove(frame->GetBackgroundPanel()->ClientToScreen({400, 530}));
    testsupport::Drain();
    sim.MouseDown();
    testsupport::Drain();
    // Under load the X server may deliver the first motion before the press has taken the
    // mouse: move again (by way of a neighbouring point, so that it is a motion) until it drags.
    const wxPoint target = frame->GetBackgroundPanel()->ClientToScreen({400, 530}) + wxPoint(30, 20);
    for (int attempt = 0; attempt < 5 && frame->GetPosition() == before; ++attempt) {
        sim.MouseMove(target - wxPoint(1, 0));
        sim.MouseMove(target);
        testsupport::RunUntil([&] { return frame->GetPosition() == before + wxPoint(30, 20); }, 1000);
    }
    sim.MouseUp();
    testsupport::Drain();
    EXPECT_EQ(before + wxPoint(30, 20), frame->GetPosition());

    // The exit button's click goes to the application; a close request ends it.
    frame->Close();
    testsupport::Drain();
    EXPECT_TRUE(closed);
    frame = nullptr;
}

TEST_F(MainWindow, TrayIconLooksAndStopItem)
{
    Build();
    Taskbar* tray = frame->GetTaskbar();
    ASSERT_NE(nullptr, tray);
    EXPECT_FALSE(tray->IsRunning());
    std::unique_ptr<wxMenu> idle(tray->CreatePopupMenu());
    ASSERT_NE(nullptr, idle->FindItem(Taskbar::StopId));
    EXPECT_FALSE(idle->IsEnabled(Taskbar::StopId));
    frame->SetRunningTrayIcon();
    frame->SetTrayTooltip("Collecting input...");
    EXPECT_TRUE(tray->IsRunning());
    EXPECT_EQ("Collecting input...", tray->GetTooltip());
    std::unique_ptr<wxMenu> running(tray->CreatePopupMenu());
    EXPECT_TRUE(running->IsEnabled(Taskbar::StopId));
    EXPECT_EQ("&Stop", running->GetLabel(Taskbar::StopId));
    frame->DestroyTaskbarIcon();
    EXPECT_EQ(nullptr, frame->GetTaskbar());
}

// The emulated Windows: its build and whether its antivirus's tamper protection is on.
void EmulateWindows(const char* build, uint32_t tamperProtection)
{
    using platform::RegistryStore;
    using platform::WindowsIdentity;
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(WindowsIdentity::kCurrentVersionKey, "CurrentBuildNumber",
                               RegistryStore::Value::String(build), true));
    ASSERT_TRUE(store.SetValue(WindowsIdentity::kDefenderFeaturesKey, "TamperProtection",
                               RegistryStore::Value::Dword(tamperProtection), true));
}

TEST_F(MainWindow, TamperProtectionWarnsWithACountdownBeforeTheRun)
{
    // The warning's buttons: OK 6000 answers 5100, Cancel 6001 answers 5101; 0 none shown.
    const struct {
        const char* build;
        uint32_t tamper;
        int button;
        int runs;
    } cases[] = {
        {"19045", 4, 0, 1},     // tamper protection off
        {"22000", 5, 0, 1},     // Windows 11: never asked
        {"19045", 5, 6001, 0},  // Cancel keeps the main window
        {"19045", 5, 6000, 1},  // Ok starts the run
    };
    Build();
    for (const auto& c : cases) {
        EmulateWindows(c.build, c.tamper);
        runs = 0;
        int shown = 0;
        if (c.button != 0) {
            wxTheApp->CallAfter([&shown, &c] {
                auto* dialog = dynamic_cast<MsgTimerDialog*>(wxWindow::FindWindowByName("MsgTimerDialog"));
                ASSERT_NE(nullptr, dialog);
                ++shown;
                EXPECT_EQ("Tamper Protection is 'Enabled'\n", dialog->GetTitle());
                EXPECT_EQ(30, dialog->GetRemaining());
                EXPECT_TRUE(dialog->IsCounting());
                EXPECT_EQ("Ok", dialog->FindWindow(6000)->GetLabel());
                apptest::Shoot(dialog, "tamper-warning");
                wxCommandEvent click(wxEVT_BUTTON, c.button);
                click.SetEventObject(dialog->FindWindow(c.button));
                dialog->FindWindow(c.button)->GetEventHandler()->ProcessEvent(click);
            });
        }
        wxCommandEvent run(wxEVT_BUTTON, 5027);
        frame->GetBackgroundPanel()->GetEventHandler()->ProcessEvent(run);
        EXPECT_EQ(c.button != 0 ? 1 : 0, shown) << c.build << " " << c.button;
        EXPECT_EQ(c.runs, runs) << c.build << " " << c.button;
        // The answered warning is gone, with its countdown.
        EXPECT_TRUE(testsupport::RunUntil([] { return !wxWindow::FindWindowByName("MsgTimerDialog"); }, 3000));
    }
}

// Pixels of the screen rectangle close to the colour.
int PixelsNear(const wxRect& rect, const wxColour& colour)
{
    const wxImage image = apptest::GrabScreen(rect);
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += std::abs(image.GetRed(x, y) - colour.Red()) + std::abs(image.GetGreen(x, y) - colour.Green()) +
                             std::abs(image.GetBlue(x, y) - colour.Blue()) < 30
                         ? 1
                         : 0;
    return count;
}

// Lets the loop turn until the condition holds: the tray host and the icon talk through the
// X server, whose answers arrive as events; a short timer wakes the loop in between.
bool WaitFor(const std::function<bool()>& done)
{
    for (int round = 0; round < 50 && !done(); ++round)
        apptest::Settle();
    return done();
}

TEST_F(MainWindow, TrayIconShowsInATrayHostAndItsStopReachesTheApplication)
{
    // A tray host along the top left of the screen, as a desktop's panel would hold one.
    platform::Process host;
    platform::ProcessOptions quiet;
    quiet.output = platform::ProcessStream::Null;
    quiet.error = platform::ProcessStream::Null;
    ASSERT_TRUE(host.Start({"trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
                            "--expand", "false", "--transparent", "false"},
                           quiet))
        << "trayer is installed by scripts/install-deps.sh";
    ASSERT_TRUE(WaitFor([] { return wxTaskBarIcon::IsAvailable(); }));

    Build();
    const wxRect strip(0, 0, 200, 40);
    const wxColour idleFill(0x9a, 0xa5, 0xb1);
    const wxColour runningFill(0x4a, 0xd0, 0x9a);
    EXPECT_TRUE(WaitFor([&] { return PixelsNear(strip, idleFill) > 20; }));
    apptest::GrabScreen(strip).SaveFile(testsupport::ArtifactsDir() + "/tray-idle.png", wxBITMAP_TYPE_PNG);

    // The tray host repaints the icon in its own time: a picture may hold part of each.
    frame->SetRunningTrayIcon();
    EXPECT_TRUE(WaitFor([&] { return PixelsNear(strip, runningFill) > 20 && PixelsNear(strip, idleFill) == 0; }));
    apptest::GrabScreen(strip).SaveFile(testsupport::ArtifactsDir() + "/tray-running.png", wxBITMAP_TYPE_PNG);

    // The menu's Stop travels from the icon on to the application.
    int stops = 0;
    auto onStop = [&stops](wxCommandEvent&) { ++stops; };
    wxTheApp->Bind(wxEVT_MENU, onStop, Taskbar::StopId);
    wxCommandEvent stop(wxEVT_MENU, Taskbar::StopId);
    frame->GetTaskbar()->ProcessEvent(stop);
    wxTheApp->Unbind(wxEVT_MENU, onStop, Taskbar::StopId);
    EXPECT_EQ(1, stops);

    frame->DestroyTaskbarIcon();
    EXPECT_TRUE(WaitFor([&] { return PixelsNear(strip, runningFill) == 0; }));
    host.Terminate();
}

}  // namespace
