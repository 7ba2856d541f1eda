// The program: the toolkit's entry creates the application object and runs it.
#include "app/StandAloneApp.h"

wxIMPLEMENT_APP(StandAloneApp);
