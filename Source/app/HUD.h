#pragma once

// The status overlay: while a run goes on, a small window in the top-right corner of the
// primary display, above all others, with the product heading, version, iteration, battery
// symbol and estimate, and the project, scenario and status of the run. It slides down from
// above the screen's edge when shown and back up when slid out, 1 pixel per timer tick.

#include <wx/frame.h>
#include <wx/timer.h>

class wxCustomBatteryIndciator;
class wxStaticBitmap;
class wxStaticText;
class wxStaticTextClipped;
class wxBoxSizer;

class HUD : public wxFrame {
public:
    explicit HUD(wxWindow* parent);
    ~HUD() override;

    bool Show(bool show = true) override;
    bool SlideOut();

    void SetProject(const wxString& text);
    void SetScenario(const wxString& text);
    void SetStatus(const wxString& text);
    void SetWorkloadStatus(const wxString& text);
    void SetProgress(int value);
    void SetBatteryLevel(double level, bool plugged);
    void SetEstimatedBatteryLife(double minutes);
    void SetEstimatedPerformance(double value);
    void SetIteration(int current, int total, bool appendSuffix, bool currentOnly);

    /// The estimate's value as shown after its prefix: "-" for -1, else hours and minutes.
    static wxString BatteryLifeText(double minutes);

    wxCustomBatteryIndciator* GetBatteryIndicator() const { return battery_; }
    wxStaticTextClipped* GetProjectValue() const { return projectValue_; }
    wxStaticTextClipped* GetScenarioValue() const { return scenarioValue_; }
    wxStaticText* GetIterationValue() const { return iterationValue_; }
    wxStaticText* GetBatteryEstimate() const { return batteryEstimate_; }
    bool IsSliding() const { return tickInterval_ != 0; }

private:
    void SetLabelTexts();
    void BuildImages();
    void BuildFonts();
    void BuildLabels();
    void BuildValueFields();
    void Repaint(wxWindow* control);
    void OnSlideInTimer(wxTimerEvent& event);
    void OnSlideOutTimer(wxTimerEvent& event);

    wxStaticBitmap* logo_ = nullptr;
    wxStaticBitmap* heading_ = nullptr;
    wxStaticTextClipped* projectValue_ = nullptr;
    wxStaticTextClipped* scenarioValue_ = nullptr;
    wxStaticTextClipped* statusValue_ = nullptr;
    wxCustomBatteryIndciator* battery_ = nullptr;
    wxString logoPath_;
    wxString headingPath_;
    wxString overlapPath_;
    wxStaticText* iterationValue_ = nullptr;
    wxStaticText* performanceEstimate_ = nullptr;
    wxStaticText* batteryEstimate_ = nullptr;
    wxString projectCaption_;
    wxString scenarioCaption_;
    wxString versionCaption_;
    wxString statusCaption_;
    wxString iterationCaption_;
    wxString performancePrefix_ = "Est Perf:  ";
    wxString batteryPrefix_ = "Est Battery: ";
    wxString iterationSuffix_;
    wxString imageFolder_;
    wxString brandFace_;
    wxBoxSizer* captionBlock_ = nullptr;
    int border_ = 1;
    double opacity_ = 0.8;
    wxTimer slideIn_;
    wxTimer slideOut_;
    int slideDuration_ = 1500;
    int tickInterval_ = 0;
    // Where the slide has moved the window: the window manager's report of the position may
    // lag behind the moves.
    wxPoint slideAt_;

    wxDECLARE_EVENT_TABLE();
};
