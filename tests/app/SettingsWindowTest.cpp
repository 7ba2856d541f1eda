/*
 * Tests the settings window. The static helpers propose a free project name and bound the name's
 * length. A frame built over a seeded database keeps its iterations slider, text field and the
 * iteration_count setting in step, and refuses bad counts with a message box. Its conditioning
 * button flips a stored flag, and a battery run drops the iterations row. Each fixture test must
 * set frame, which TearDown destroys and drains before the database is torn down.
 */
#include "DatabaseFixture.h"
#include "WindowShot.h"

#include "app/SettingsFrame.h"
#include "app/wxImagePanel.h"
#include "app/wxStaticTextTransparent.h"
#include "database/Language.h"
#include "database/Settings.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/testing.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

TEST(SettingsWindowValues, ProposedNamesAndNameLength)
{
    wxArrayString names;
    EXPECT_EQ("project001", SettingsFrame::ProposeProjectName(names));
    names.Add("project001");
    names.Add("project002");
    names.Add("Project003");
    // Project003 differs from project003 only in case, yet project003 is still not proposed while
    // it is free.
    EXPECT_EQ("project003", SettingsFrame::ProposeProjectName(names));
    for (int i = 1; i <= 999; ++i)
        names.Add(wxString::Format("project%03d", i));
    // With every number from 001 to 999 taken, the proposal stays at project999.
    EXPECT_EQ("project999", SettingsFrame::ProposeProjectName(names));

    {
        testsupport::ScopedEnv dir("BENCHMARK_DIR", std::string(100, 'd'));
        // A longer install path leaves less room for the name: 100 characters leave 60, and 221
        // leave none.
        EXPECT_EQ(60u, SettingsFrame::GetProjectNameMaxLength());
    }
    testsupport::ScopedEnv dir("BENCHMARK_DIR", std::string(221, 'd'));
    EXPECT_EQ(0u, SettingsFrame::GetProjectNameMaxLength());
}

class SettingsWindow : public dbtest::SeededDatabase {
protected:
    void SetUp() override
    {
        dbtest::SeededDatabase::SetUp();
        // The iterations row belongs to an AC run; the battery-run test chooses its own.
        dbtest::Sql("UPDATE settings SET value = '0' WHERE name = 'battery_run' AND project_id IS NULL");
    }
    void TearDown() override
    {
        // TearDown dereferences frame, so every test must create one; Drain lets the destruction
        // finish before the database goes.
        frame->Destroy();
        testsupport::Drain();
        dbtest::SeededDatabase::TearDown();
    }
    void Type(const wxString& text)
    {
        frame->GetIterationsField()->SetValue(text);
        // Draining runs the field's change handler, so checks made after Type see what it updated.
        testsupport::Drain();
    }
    SettingsFrame* frame = nullptr;
};

TEST_F(SettingsWindow, IterationsToggleAndProjectName)
{
    dbtest::Sql("INSERT INTO project (id, name) VALUES (1, 'project001')");
    frame = new SettingsFrame(nullptr, -1);
    frame->LoadSettings(0);
    EXPECT_EQ(wxSize(1024, 720), frame->GetClientSize());
    // The inserted row takes project001, so the proposal moves on to project002.
    EXPECT_EQ("project002", frame->GetProjectName());
    EXPECT_EQ("1", frame->GetIterationsField()->GetValue());

    // The slider writes the field and the setting.
    frame->GetIterationsSlider()->SetValue(10);
    wxCommandEvent moved(wxEVT_SLIDER, SettingsFrame::ID_SLIDER);
    frame->GetIterationsSlider()->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ("10", frame->GetIterationsField()->GetValue());
    EXPECT_EQ(10, Settings::GetInt("iteration_count", 0));
    Type("12");
    EXPECT_EQ(12, frame->GetIterationsSlider()->GetValue());
    EXPECT_EQ(12, Settings::GetInt("iteration_count", 0));

    // Counts outside 1..49 and text are refused with a message; nothing is written.
    for (const char* typed : {"75", "0", "abc", "-3"}) {
        // Each bad entry must raise one modal message box, answered OK, and the checks below
        // confirm that slider, field and setting all kept 12.
        wxTEST_DIALOG(Type(typed), wxExpectModal<wxMessageDialog>(wxID_OK));
        EXPECT_EQ(12, Settings::GetInt("iteration_count", 0)) << typed;
        EXPECT_EQ(12, frame->GetIterationsSlider()->GetValue()) << typed;
        EXPECT_EQ("12", frame->GetIterationsField()->GetValue()) << typed;
    }

    // Two clicks on the conditioning toggle store the other state and then the first again.
    const bool initially = frame->GetConditioningState();
    // The first click stores the opposite of the starting state, and the second restores it.
    for (bool expected : {!initially, initially}) {
        wxCommandEvent click(wxEVT_BUTTON, SettingsFrame::ID_CONDITIONING);
        frame->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(expected, Settings::GetBool("conditioning_run", 0));
    }
    apptest::Shoot(frame, "settings-window");
}

TEST_F(SettingsWindow, BatteryRunWithoutUserIterationsHasNoIterationsRow)
{
    dbtest::Sql("UPDATE settings SET value = '1' WHERE name = 'battery_run' AND project_id IS NULL");
    frame = new SettingsFrame(nullptr, -1);
    frame->LoadSettings(0);
    EXPECT_EQ(nullptr, frame->GetIterationsField());
    EXPECT_EQ(nullptr, frame->GetIterationsSlider());
    // Without the iterations row the project field moves up, to y 280.
    EXPECT_EQ(wxPoint(242, 280), frame->GetProjectField()->GetPosition());
    apptest::Shoot(frame, "settings-window-battery-run");
}

TEST_F(SettingsWindow, TheSliderShowsItsTrackAndKnob)
{
    frame = new SettingsFrame(nullptr, -1);
    frame->LoadSettings(0);
    frame->GetIterationsSlider()->SetValue(20);
    apptest::Shoot(frame, "settings-window-slider");
    // A drawn track and knob stand out from the white card; a slider stripped of its drawing
    // leaves only a faint square.
    const wxImage shot = apptest::GrabScreen(frame->GetIterationsSlider()->GetScreenRect());
    ASSERT_TRUE(shot.IsOk());
    int marked = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            marked += 3 * 255 - shot.GetRed(x, y) - shot.GetGreen(x, y) - shot.GetBlue(x, y) > 90 ? 1 : 0;
    EXPECT_GT(marked, 150);
}

// Answers the refusal and keeps what it said.
class RefusalSeen : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit RefusalSeen(wxString* message) : message_(message) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *message_ = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* message_;
};

TEST_F(SettingsWindow, TheRefusalSpeaksTheInterfaceLanguage)
{
    dbtest::Sql(testsupport::ReadFile(testsupport::InstallDir() + "/Config/windows.sql"));
    const struct {
        const char* locale;
        const char* message;
    } cases[] = {
        {"de_DE.UTF-8", "Die Anzahl der Durchläufe muss zwischen 1 und 49 liegen."},
        {"en_US.UTF-8", "The number of iterations must be between 1 and 49."},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv language("LC_ALL", c.locale);
        // Reinitializing after LC_ALL changes lets the frame built next use that locale's texts.
        Language::Initialize();
        frame = new SettingsFrame(nullptr, -1);
        frame->LoadSettings(0);
        wxString message;
        // 50 is one past the top of 49, so the refusal is shown.
        wxTEST_DIALOG(Type("50"), RefusalSeen(&message));
        EXPECT_EQ(wxString::FromUTF8(c.message), message) << c.locale;
        // Each locale's frame is destroyed inside the loop so the next one starts fresh.
        frame->Destroy();
        testsupport::Drain();
    }
    frame = new SettingsFrame(nullptr, -1);  // the fixture's to destroy
}

}  // namespace
