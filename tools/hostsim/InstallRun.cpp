/*
 * Drives an installed copy of the program from outside. Copy clones an assembled install.
 * ChooseSettings writes the run's choices into the install's encrypted database. ReadReport reads
 * the latest project back from that database, takes the results document out of its PDF report,
 * checks it, and collects its values. Open unlocks the database with the key from the install's
 * key file. Each caller creates a Closer only after Open succeeds, so the database is closed on
 * every later return.
 */
#include "InstallRun.h"

#include "common/KeyFile.h"
#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/TableQuery.h"
#include "platform/Process.h"
#include "results/ResultsDocument.h"
#include "results/ResultsSave.h"

#include <chrono>
#include <filesystem>

namespace hostsim {

namespace {

// Closes the database when the caller is done with it.
struct Closer {
    // Created only after a successful Open, so Close never runs for a database that failed to
    // open.
    ~Closer() { SqlDatabase::Close(); }
};

// Gives an empty string when the element is missing, so an absent field in the Report is empty
// rather than an error.
std::string Text(const Xml2Document& document, const char* name)
{
    const Xml2Node node = document.GetNode(wxString("/results/data/") + name);
    return node.IsOk() ? node.GetContent().utf8_string() : std::string();
}

}  // namespace

bool InstallRun::Copy(const std::string& from, const std::string& to, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both the database and the program must be present. exists with an error code returns false
    // on failure too, so an unreadable folder is refused in the same way.
    if (!fs::exists(from + "/Config/Sorvane25.db", ec) || !fs::exists(from + "/bin/sorvane25", ec)) {
        error = from + " is no assembled install with the program (build it first)";
        return false;
    }
    // copy_symlinks copies links as links rather than the files they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec)
        error = "cannot copy the install to " + to + ": " + ec.message();
    return !ec;
}

bool InstallRun::Open(std::string& error) const
{
    const std::string key = KeyFile::Get(install_ + "/Config/Sorvane25.keys", KeyFile::DatabaseKey);
    // An empty key is refused before any attempt to open the database.
    if (key.empty()) {
        error = "the install's key file holds no database key";
        return false;
    }
    const std::string path = install_ + "/Config/Sorvane25.db";
    // Open signals success with 0 and anything else with a failure.
    if (SqlDatabase::Open(wxString::FromUTF8(path), wxString::FromUTF8(key)) != 0) {
        error = "cannot open the database " + path;
        return false;
    }
    return true;
}

bool InstallRun::ChooseSettings(const Choices& choices, std::string& error) const
{
    if (!Open(error))
        return false;
    Closer closer;
    // battery_run is always written. Each later write runs only if every earlier one succeeded,
    // and each optional choice is skipped when unset: the interval unless it is positive, the
    // multiplier unless it is 0 or more, the threshold unless it is non-empty. A skipped setting
    // keeps whatever value the database already holds.
    bool ok = Settings::SetBool("battery_run", choices.batteryRun, 0) == 0;
    if (ok && choices.batteryIntervalSeconds > 0)
        ok = Settings::SetInt("battery_interval", choices.batteryIntervalSeconds, 0) == 0;
    if (ok && choices.idleMultiplier >= 0)
        ok = Settings::SetInt("idle_multiplier", choices.idleMultiplier, 0) == 0;
    if (ok && !choices.batteryThreshold.empty())
        ok = Settings::SetValue("battery_threshold", wxString::FromUTF8(choices.batteryThreshold), 0) == 0;
    if (!ok)
        error = "cannot write the run's settings";
    return ok;
}

InstallRun::Report InstallRun::ReadReport() const
{
    Report report;
    {
        std::string error;
        if (!Open(error)) {
            report.why = error;
            return report;
        }
        Closer closer;
        // The project with the highest id is taken as the latest run; an id of 0 or less means
        // there is none.
        report.projectId = Project::GetMaxId();
        if (report.projectId <= 0) {
            report.why = "the database holds no project";
            return report;
        }
        report.projectName = Project::GetName(report.projectId).utf8_string();
        report.projectError = std::to_string(Project::GetErrorNumber(report.projectId)) + ": " +
                              Project::GetErrorMessage(report.projectId).utf8_string();
        report.path = Results::GetReportFile(report.projectId).utf8_string();
        // Each error row becomes one line, kept in recording order by rowid. For example, error 7
        // in iteration 2 with no retry count and the message "timeout" gives "7 (iteration 2,
        // retry -): timeout".
        const wxArrayString errors = TableQuery::Strings(
            "SELECT error_number || ' (iteration ' || IFNULL(iteration, '-') || ', retry ' || IFNULL(retry_count, '-') "
            "|| '): ' || IFNULL(error_message, '') FROM errors WHERE project_id = ?1 ORDER BY rowid",
            {report.projectId});
        for (const wxString& error : errors)
            report.errors.push_back(error.utf8_string());
    }
    if (report.path.empty()) {
        report.why = "the project has no report";
        return report;
    }
    // Prints the attachment named results.xml to standard output, with a 60-second limit. A
    // timeout or a non-zero exit ends the report here, with the tool's error output in why.
    const platform::ProcessResult shown =
        platform::Process::Run({"qpdf", "--show-attachment=results.xml", report.path}, {}, std::chrono::seconds(60));
    if (!shown.status.HasExited() || shown.status.Code() != 0) {
        report.why = "the report carries no results document: " + shown.errors;
        return report;
    }
    report.attachment = shown.output;
    Xml2Document document;
    // A document that fails to load ends the report here, and none of its values are read.
    if (!document.LoadFromString(wxString::FromUTF8(report.attachment), true)) {
        report.why = "the results document does not match its schema";
        return report;
    }
    // A signature that does not match sets why but does not return, so the values below are still
    // read along with the failure.
    report.attachmentValid = Results::VerifyXML(wxString::FromUTF8(report.attachment));
    if (!report.attachmentValid)
        report.why = "the results document's signature does not match";
    report.valid = Text(document, "valid");
    report.errorCode = Text(document, "errorcode");
    report.errorMessage = Text(document, "errormessage");
    report.overallPerformance = Text(document, "overallperformance");
    report.batteryLife = Text(document, "batterylife");
    report.performanceIndex = Text(document, "performanceindex");
    const Xml2Node overall = document.GetNode("/results/data/measurement/overall");
    // Only direct children named scenario under overall are counted, each giving its name and
    // performance attributes. A missing overall node leaves the list empty.
    for (Xml2Node child = overall.IsOk() ? overall.GetChildren() : Xml2Node(); child.IsOk(); child = child.GetNext())
        if (child.GetName() == "scenario")
            report.scenarios.push_back({child.GetAttribute("name").utf8_string(),
                                        child.GetAttribute("performance").utf8_string()});
    return report;
}

}  // namespace hostsim
