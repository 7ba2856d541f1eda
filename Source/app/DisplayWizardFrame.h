#pragma once

// The display wizard of the install (Scr_data/Initialize/disp_wizard/disp_wizard), which the
// verification window's "Brightness Profiler" button starts: the person sets the panel's
// backlight to the level the run is to keep, and the wizard records the brightness profile
// (the values the system description reports) as complete. A notebook whose backlight the
// system cannot reach is told so, and the wizard ends without a profile.

#include <wx/frame.h>

#include <functional>

class wxSlider;
class wxStaticText;

class DisplayWizardFrame : public wxFrame {
public:
    /// How the wizard ends: its program's exit code.
    enum Result { Profiled = 0, Cancelled = 1, NoBacklight = 2 };

    /// The registry key the profile is written to, which the description reads.
    static constexpr const char* ProfileKey = "HKCU\\SOFTWARE\\Wow6432Node\\Halvren\\Sorvane25";

    /// Builds and shows the window; ended is called once with the result when it closes.
    explicit DisplayWizardFrame(std::function<void(Result)> ended);

    /// The level slider (percent); null without a backlight.
    wxSlider* GetSlider() const { return slider_; }

    /// Keeps the slider's level: records the profile as complete and closes.
    void Keep();

    /// Puts the level found at the start back and closes without a profile.
    void Cancel();

    /// Records a complete profile at the panel level percent; false when it cannot be written.
    static bool WriteProfile(int percent);

private:
    void End(Result result);

    std::function<void(Result)> ended_;
    wxSlider* slider_ = nullptr;
    wxStaticText* level_ = nullptr;
    long original_ = -1;  // the backlight's own level at the start
    bool done_ = false;
};
