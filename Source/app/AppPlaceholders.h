#pragma once

// Stand-ins for the command line holder, until its parser is merged: no option is known, and
// a start names no project.

#include <wx/string.h>

struct CommandLineHolder {
    wxString text;          // the command line as given
    wxString project;       // the project it names; empty for none
    bool hasProject = false;
};
