#pragma once

// The main window's "view report" button: the newest project's report opened in the user's
// PDF viewer, written first when it is missing.

#include "app/DocumentOpener.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

class ReportViewer {
public:
    /// Tells the user something (text, caption) and waits for their OK.
    using Notice = std::function<void(const wxString& text, const wxString& caption)>;

    /// The default notice: a message box with the information icon.
    static void ShowNotice(const wxString& text, const wxString& caption);

    explicit ReportViewer(DocumentOpener opener = DocumentOpener(), Notice notice = ShowNotice);

    /// Opens the newest project's report; with no project, only the notice "No project
    /// available". A report that is missing is written first (in the interface language).
    /// True when the viewer was started.
    bool ViewNewest();

private:
    DocumentOpener opener_;
    Notice notice_;
};
