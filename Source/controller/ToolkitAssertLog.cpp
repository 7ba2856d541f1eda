/*
 * Turns failed toolkit assertions into error lines of the log: Install makes LogAssert the
 * handler, and LogAssert formats each failure through Line.
 */
#include "controller/ToolkitAssertLog.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // The text is passed through "%s", so a percent sign inside it is not read as a format
    // directive.
    wxLogError("%s", ToolkitAssertLog::Line(file, line, func, cond, msg));
}

}  // namespace

void ToolkitAssertLog::Install()
{
    wxSetAssertHandler(LogAssert);
}

wxString ToolkitAssertLog::Line(const wxString& file, int line, const wxString& func, const wxString& cond,
                                const wxString& msg)
{
    return wxString::Format("%s: wxWidgets assertion \"%s\" failed in %s (%s:%d): %s", "ToolkitAssertLog::Line", cond,
                            func, file, line, msg);
}
