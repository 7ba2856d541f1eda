#pragma once

// What the main window asks of the application. A command left empty lets the click rise on to
// the application object's own handlers, as every click the window does not take does.

#include <functional>
#include <wx/string.h>

struct MainWindowCommands {
    std::function<void()> settings;  // button 5021
    std::function<void()> submit;    // button 5022
    std::function<void()> viewPdf;   // button 5023
    std::function<void()> exit;      // button 5026
    std::function<void()> run;       // button 5027, once the window's gate let it pass
    /// The window has closed; empty: the application's main loop is ended.
    std::function<void()> closed;
    /// Opens a web address in the user's browser; empty: xdg-open.
    std::function<void(const wxString&)> openUrl;
};
