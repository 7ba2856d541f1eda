#pragma once

#include <wx/string.h>

/// In the program a failed toolkit assertion becomes an error line of the log, never a message
/// box in front of a run that nobody watches. The application installs it at start-up.
class ToolkitAssertLog {
public:
    static void Install();
    /// The log line of an assertion.
    static wxString Line(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg);
};
