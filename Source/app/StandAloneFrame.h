#pragma once

// The main window: a shaped picture window with the product logo and version, the results of
// the newest project, its battery chart and seven picture buttons. It owns the notification-area
// icon for its whole life, also while it is hidden during a run. It handles the about and help
// buttons, the gate in front of a run, dragging and its own closing; every other click goes to
// the application (MainWindowCommands).

#include "app/MainWindowCommands.h"
#include "app/WindowDrag.h"

#include <wx/frame.h>

#include <vector>

class Taskbar;
class wxImagePanel;
class wxStaticBitmapTransparent;
class wxStaticTextTransparent;

class StandAloneFrame : public wxFrame {
public:
    enum {
        ID_QUIT = 5007,
        ID_ABOUT_KEY = 5015,
        ID_HELP_KEY = 5016,
        ID_SETTINGS = 5021,
        ID_SUBMIT = 5022,
        ID_VIEW_PDF = 5023,
        ID_HELP = 5024,
        ID_ABOUT = 5025,
        ID_EXIT = 5026,
        ID_RUN = 5027,
    };

    StandAloneFrame(wxWindow* parent, wxWindowID id, const MainWindowCommands& commands = MainWindowCommands());
    ~StandAloneFrame() override;

    void SetTrayTooltip(const wxString& text);
    void SetIdleTrayIcon();
    void SetRunningTrayIcon();
    void DestroyTaskbarIcon();
    void CloseFrame(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void ShowEnergyTestBadge(int projectId);
    /// Shows the newest project's scores as the database holds them now: a report written
    /// since the window was built (View PDF, a submission) can have made its run whole again.
    void ShowLastResults();

    Taskbar* GetTaskbar() const { return taskbar_; }
    wxImagePanel* GetBackgroundPanel() const { return panel_; }
    /// The battery chart of the newest project; null when none could be drawn.
    wxStaticBitmapTransparent* GetChart() const { return chart_; }

    /// Where the battery chart stands: inside the chart's card of the background, below its
    /// caption and above the scenarios' card.
    static const wxRect ChartArea;

    /// A score as the window shows it: its whole number when above 0, else "--".
    static wxString FormatScore(float value);
    /// The battery chart's time axis for samples spanning the seconds: a label every 40 minutes,
    /// or every multiple of 40 minutes that keeps the labels to MaxChartLabels, so that a long
    /// run's labels do not run into each other in the chart's width.
    struct ChartTime {
        int labels = 1;
        int stepMinutes = 40;
    };
    static constexpr int MaxChartLabels = 9;
    static ChartTime ChartTimeScale(long long seconds);
    /// The language names whose button labels are set smaller, to fit their longer words.
    static bool HasLongButtonWords(const wxString& language);

private:
    void BuildWindow();
    void LoadImages();
    void BuildFonts();
    void CreateTaskbarIcon();
    void SetWindowShape();
    void LoadLastResults();
    void BuildLabels();
    void BuildButtons();
    void BuildScoreValues();
    std::vector<wxString> ScoreTexts() const;
    void BuildResultsChart();
    wxFont TextFont(int points, bool heavy) const;
    wxFont BrandFont(int points) const;
    bool CheckTamperProtection();

    void OnCloseWindow(wxCloseEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnRun(wxCommandEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    MainWindowCommands commands_;
    Taskbar* taskbar_ = nullptr;
    WindowDrag drag_;
    wxImagePanel* panel_ = nullptr;

    float overallPerformance_ = 0;
    float index_ = 0;
    wxString batteryLifeText_;
    float productivity_ = 0;
    float creativity_ = 0;
    float responsiveness_ = 0;
    std::vector<wxStaticTextTransparent*> scoreLabels_;  // in ScoreTexts' order

    wxString backgroundPath_;
    wxString maskPath_;
    wxString runPath_;
    wxString submitPath_;
    wxString viewPdfPath_;
    wxString helpPath_;
    wxString helpHoverPath_;
    wxString infoPath_;
    wxString infoHoverPath_;
    wxString settingsPath_;
    wxString settingsHoverPath_;
    wxString exitPath_;
    wxString exitHoverPath_;
    wxString badgePath_;
    wxString logoPath_;

    wxStaticBitmapTransparent* chart_ = nullptr;
    wxString textFace_;
    wxString brandFace_;

    wxDECLARE_EVENT_TABLE();
};
