// The program: the toolkit's entry creates the application object and runs it.
#include "app/CommandLine.h"
#include "app/StandAloneApp.h"
#include "app/StartupChecks.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
    StartupChecks::SetDefaultAppData();
    // The arguments are read as UTF-8 whatever the locale: left to the toolkit, an argument the
    // locale cannot convert is dropped with a warning and the next one takes its place (a name
    // after "-p" would become the following option), and the C locale takes every byte for a
    // letter of its own. An argument that is no UTF-8 ends the program before anything starts.
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        const wxString argument = wxString::FromUTF8(argv[i]);
        if (argument.empty() && argv[i][0] != '\0') {
            std::fprintf(stderr, "Command-line argument %d is not text in UTF-8.\n", i);
            return 1;
        }
        arguments.push_back(argument.ToStdWstring());
    }
    std::vector<wxChar*> pointers;
    for (std::wstring& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int count = argc;

    // The help switch and a refused command line reach the terminal before the toolkit starts,
    // the same with a display and without one (where the toolkit cannot start at all), and the
    // program ends.
    if (CommandLine::ReportBeforeToolkit(count, pointers.data()))
        return -1;

    // What wxEntry does, with the switch taken back after the toolkit's start.
    wxInitializer initializer(count, pointers.data());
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
