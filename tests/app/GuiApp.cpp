// The window tests run under a GUI application object (GTK on the X display that xvfb-run
// gives), which the shared test main() starts through wxInitializer. Without a display (the
// build's listing of the tests) the console application of the other test programs is used.
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/log.h>

#include <cstdlib>

namespace {

// Log lines go to the console (or a test's capture), never into the toolkit's message boxes:
// a line that one test's code logs outside its capture would otherwise wait in the toolkit's
// target and come up as a box that nobody answers at a later test's first capture or dialog.
class GuiTestTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override { return new wxLogStderr; }
};

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    wxAppTraits* CreateTraits() override { return new GuiTestTraits; }
};

wxAppConsole* CreateGuiApp()
{
    return new GuiTestApp;
}

const struct GuiAppChoice {
    GuiAppChoice()
    {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0')
            wxAppConsole::SetInitializerFunction(CreateGuiApp);
    }
} guiAppChoice;

}  // namespace
