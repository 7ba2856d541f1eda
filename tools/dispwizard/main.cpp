// The install's display wizard: the window of app/DisplayWizardFrame.h; its exit code is the
// window's result (0 profile kept, 1 cancelled, 2 no backlight).
#include "app/DisplayWizardFrame.h"

#include <wx/app.h>

class DisplayWizardApp : public wxApp {
public:
    bool OnInit() override
    {
        new DisplayWizardFrame([this](DisplayWizardFrame::Result result) { result_ = result; });
        return true;
    }

    int OnRun() override
    {
        wxApp::OnRun();
        return result_;
    }

private:
    int result_ = DisplayWizardFrame::Cancelled;
};

wxIMPLEMENT_APP(DisplayWizardApp);
