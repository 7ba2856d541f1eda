#pragma once

// The settings window: a shaped picture window in which the operator sets up the next run (the
// number of iterations, a conditioning run first, idle tasks processed, the project name). Every
// change but the project name is written into the global settings at once; the application
// reads the project name when a run starts. Back (5028) and Exit (5026) rise to the application.
//
// Its right half lists the template's system-configuration items (those a new project copies)
// behind three tabs by priority: Required (shown, not switchable), Recommended and Optional
// (a click on a row's toggle switches the item and stores it at once). The rows are read from
// the database again after every click, so they always show what the database holds.

#include "app/WindowDrag.h"

#include <wx/frame.h>

#include <array>
#include <memory>
#include <vector>

class SystemConfigItem;
class SystemConfigItemList;
class wxBitmapButton;
class wxStaticBitmapTransparent;
class wxStaticTextTransparent;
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
        ID_REQUIRED_TAB = 5035,
        ID_RECOMMENDED_TAB = 5036,
        ID_OPTIONAL_TAB = 5037,
        ID_FIRST_ITEM_ROW = 5038,
        ID_LAST_ITEM_ROW = 5056,  // the ids the handler answers; only the first 16 have a row
    };
    enum Level { Required = 0, Recommended = 1, Optional = 2 };
    static constexpr int ItemRows = 16;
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

    /// Reads the template's items again and sorts them by priority into the three levels.
    void LoadSystemConfigItems();
    /// Shows the chosen level's items in the rows; the rows beyond them are blank.
    void UpdateSystemConfigView();

    wxStaticBitmapTransparent* GetLevelTab(Level level) const { return tabs_[level].tab; }
    wxStaticTextTransparent* GetLevelLabel(Level level) const { return tabs_[level].label; }
    bool IsLevelChosen(Level level) const { return tabs_[level].chosen; }
    /// The items of a level as last loaded (the window's list owns them).
    const std::vector<SystemConfigItem*>& GetLevelItems(Level level) const { return tabs_[level].items; }
    wxStaticTextTransparent* GetRowLabel(int row) const { return rowLabels_[row]; }
    wxBitmapButton* GetRowButton(int row) const { return rowButtons_[row]; }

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
    void BuildLevelTabs();
    void BuildItemRows();
    void ChooseLevel(Level level);

    void OnIterationsText(wxCommandEvent& event);
    void OnIterationsSlider(wxCommandEvent& event);
    void OnConditioningRun(wxCommandEvent& event);
    void OnProcessIdleTasks(wxCommandEvent& event);
    void OnRequiredTab(wxCommandEvent& event);
    void OnRecommendedTab(wxCommandEvent& event);
    void OnOptionalTab(wxCommandEvent& event);
    void OnSystemConfigItem(wxCommandEvent& event);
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

    struct LevelTab {
        wxStaticBitmapTransparent* tab = nullptr;
        wxStaticTextTransparent* label = nullptr;
        bool chosen = false;
        std::vector<SystemConfigItem*> items;  // into items_
    };
    std::array<LevelTab, 3> tabs_;
    wxString tabChosenPath_;
    wxString tabNotChosenPath_;
    wxString emptyRowPath_;
    std::unique_ptr<SystemConfigItemList> items_;
    std::array<wxStaticTextTransparent*, ItemRows> rowLabels_{};
    std::array<wxBitmapButton*, ItemRows> rowButtons_{};

    wxDECLARE_EVENT_TABLE();
};
