#pragma once

// The main window's "view report" button: the newest project's report opened in the user's
// PDF viewer, written first when it is missing.

#include "app/DocumentOpener.h"
#include "results/ResultsSave.h"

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
    /// available". A report that is missing is written first (WriteMissingReport, in the
    /// interface language); one that cannot be written is told with its cause. True when the
    /// viewer was started.
    bool ViewNewest();

    /// Writes the report of a project that has none on disk (Results::Save). A run that failed
    /// only because its report could not be written (error 2008) loses that error first, so
    /// that the report states the run as it ended, and gets it back, with the new cause, when
    /// the report still cannot be written. The cause of a failure begins "Failed to save results
    /// file: ".
    static Results::SaveResult WriteMissingReport(int32_t projectId);

    /// At the program's start: logs a warning when the newest project's run could not write its
    /// report (error 2008) and the report is still missing. True when it is missing.
    static bool TellMissingReport();

private:
    DocumentOpener opener_;
    Notice notice_;
};
