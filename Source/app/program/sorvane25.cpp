// The program: the toolkit's entry creates the application object and runs it.
#include "app/StandAloneApp.h"

wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

int main(int argc, char** argv)
{
    StandAloneApp::SetDefaultAppData();
    return wxEntry(argc, argv);
}
