// The program: the toolkit's entry creates the application object and runs it.
#include "app/StandAloneApp.h"

#include <wx/init.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

int main(int argc, char** argv)
{
    // The program draws nothing with OpenGL, yet GTK opens GLX when it connects to the display
    // to choose its visuals, which loads the machine's GL driver (with a software renderer over
    // 40 MB of resident code) into a process that stays resident for a whole battery run. The
    // switch is read only there, so it is taken back at once: the workloads the program starts
    // inherit the environment the user gave it. A value the user set is kept.
    const bool switchGl = std::getenv("GDK_GL") == nullptr;
    if (switchGl)
        setenv("GDK_GL", "disable", 1);
    StandAloneApp::SetDefaultAppData();

    // What wxEntry does, with the switch taken back after the toolkit's start.
    wxInitializer initializer(argc, argv);
    if (switchGl)
        unsetenv("GDK_GL");
    if (!initializer.IsOk())
        return -1;
    try {
        if (!wxTheApp->CallOnInit())
            return -1;  // OnExit only follows a successful OnInit
        struct CallOnExit {
            ~CallOnExit() { wxTheApp->OnExit(); }
        } callOnExit;
        return wxTheApp->OnRun();
    } catch (...) {
        wxTheApp->OnUnhandledException();
        return -1;
    }
}
