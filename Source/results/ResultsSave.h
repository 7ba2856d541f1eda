#pragma once

// The one way into the results from the rest of the program: a finished project becomes its
// report, Results/<name>.pdf on the user's desktop, with the signed results document inside.

#include <wx/filename.h>
#include <wx/string.h>

#include <functional>

namespace Results {

/// The project setting that holds the full path of the project's latest report, for the
/// actions that open or submit it later.
inline constexpr const char ReportFileSetting[] = "report_file";

/// The points of a save after which a test may stop it as a power cut would.
enum class SaveStep {
    NameStored,     // the report's path is stored with the project; no report under it yet
    ReportInPlace,  // the report is in place under that path
};

/// How a save ended: true when the report is in place; otherwise why it is not, in the words of
/// the step that failed ("<path of the report>: No space left on device").
struct SaveResult {
    bool saved = false;
    wxString cause;
    explicit operator bool() const { return saved; }
};

/// Writes the project's report into the desktop's "Results" folder under the first free name
/// (<name>.pdf, <name>_01.pdf, ...), with the results document attached, and stores the path
/// it chose with the project (GetReportFile) before the report is moved under it. A stored
/// path whose file does not exist (a save cut short) is the name taken again while it is free.
/// language is the interface language name. False, with the cause, when the folder cannot be
/// made or no report was written; the project then keeps the path it had before, or none when
/// that was the name this save could not write. The report appears whole or not at all, and the
/// private temporary folder of the save is gone when it returns. stopAfter, for tests, is asked
/// after each step whether to go on; false ends the save there at once, without undoing the
/// step, and Save returns false.
SaveResult Save(int projectId, wxString language, const std::function<bool(SaveStep)>& stopAfter = {});

/// Removes what a save stopped by a power cut left behind: the report's temporary files in the
/// desktop's "Results" folder and the save's private temporary folders, never the user's own
/// files. Called once at start-up, before a run can save again; the number of entries removed.
int RemoveSaveLeftovers();

/// Writes the project's results document into the file, which is created new (mode 0600,
/// never through a link); true when the whole text was written, else cause (when given) says why.
bool SaveXML(int projectId, const wxFileName& file, wxString* cause = nullptr);

/// The full path of the project's latest report as Save stored it; empty when none was saved.
/// Save stores it before the report is in place: a path whose file does not exist is no report.
wxString GetReportFile(int projectId);

/// The report file Save would choose in the folder for the project name: the name without the
/// characters a file name must not hold and without leading dots (a hidden file), cut to 200
/// bytes, "report" when nothing is left; then ".pdf", or "_NN.pdf" with the first counter whose
/// name is free. Any existing entry of a name (file, folder or link) counts as taken.
wxFileName ChooseReportFile(const wxString& folder, const wxString& projectName);

}  // namespace Results
