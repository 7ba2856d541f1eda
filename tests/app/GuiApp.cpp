// The window tests run under a GUI application object (GTK on the X display that xvfb-run
// gives), which the shared test main() starts through wxInitializer. Without a display (the
// build's listing of the tests) the console application of the other test programs is used.
#include <wx/app.h>

#include <cstdlib>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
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
