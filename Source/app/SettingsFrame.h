#pragma once

// The settings window: a shaped picture window in which the operator sets up the next run (the
// number of iterations, a conditioning run first, idle tasks processed, the project name). Every
// change but the project name is written into the global settings at once; the application
// reads the project name when a run starts. Back (5028) and Exit (5026) rise to the application.

#include "app/WindowDrag.h"

#include <wx/frame.h>

class wxBitmapButton;
class wxImagePanel;
class wxSlider;
class wxTextCtrl;

class SettingsFrame : public wxFrame {
public:
    enum {
        ID_BACK = 5028,
        ID_EXIT = 5026,
        ID_SLIDER = 5030,
        ID_ITERATIONS = 5031,
        ID_CONDITIONING = 5032,
        ID_IDLE_TASKS = 5033,
    };
    static constexpr int MinIterations = 1;
    static constexpr int MaxIterations = 49;

    SettingsFrame(wxWindow* parent, wxWindowID id);
    ~SettingsFrame() override;

    /// Puts the settings of the project (0: the global ones) into the controls and proposes the
    /// first free project name "projectNNN".
    void LoadSettings(int projectId);
    wxString GetProjectName() const;

    /// (220 − length of BENCHMARK_DIR) / 2; no limit (0) when the folder's path is longer.
    static unsigned long GetProjectNameMaxLength();
    /// The first of "project001" .. "project999" that no existing project bears (exact case);
    /// "project999" when all are taken.
    static wxString ProposeProjectName(const wxArrayString& existing);

    wxImagePanel* GetBackgroundPanel() const { return panel_; }
    wxTextCtrl* GetIterationsField() const { return iterationsField_; }
    wxSlider* GetIterationsSlider() const { return iterationsSlider_; }
    wxTextCtrl* GetProjectField() const { return projectField_; }
    bool GetConditioningState() const { return conditioning_; }

private:
    void LoadImages();
    void BuildFonts();
    void BuildTitle();
    void BuildHeader();
    void BuildRunLabels();
    void BuildRunControls();
    bool HasIterationsRow() const;
    wxFont BaseFont(int points) const;
    void ShowToggle(wxBitmapButton* toggle, bool on);

    void OnIterationsText(wxCommandEvent& event);
    void OnIterationsSlider(wxCommandEvent& event);
    void OnConditioningRun(wxCommandEvent& event);
    void OnProcessIdleTasks(wxCommandEvent& event);
    void OnIgnore(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    WindowDrag drag_;
    wxString backgroundPath_;
    wxString maskPath_;
    wxString exitPath_;
    wxString exitHoverPath_;
    wxString backPath_;
    wxString toggleOnPath_;
    wxString toggleOffPath_;
    wxString logoPath_;
    wxImagePanel* panel_ = nullptr;
    wxString baseFace_;
    wxTextCtrl* projectField_ = nullptr;
    wxBitmapButton* conditioningToggle_ = nullptr;
    wxBitmapButton* idleTaskToggle_ = nullptr;
    wxSlider* iterationsSlider_ = nullptr;
    wxTextCtrl* iterationsField_ = nullptr;
    bool idleTasks_ = false;
    bool conditioning_ = false;
    int rowShift_ = 0;

    wxDECLARE_EVENT_TABLE();
};
