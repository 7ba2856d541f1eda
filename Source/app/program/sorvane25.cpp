// The program: the toolkit's entry creates the application object and runs it.
#include "app/StandAloneApp.h"

#include <cstdio>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

int main(int argc, char** argv)
{
    StandAloneApp::SetDefaultAppData();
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
    return wxEntry(count, pointers.data());
}
