// sorvane-measure: how the workload scripts report to the benchmark. A script reports the
// duration of each timed operation and, when it fails, its error, for the run context that
// the logging library recorded when the program configured it for the running section:
//
//   sorvane-measure time <opid> <milliseconds>   a row of measure_performance
//   sorvane-measure error <number> <message>     the row of errors, with a screen capture
//                                                when an X display is there
//
// The database is the install's own (BENCHMARK_DIR), opened with the install's key file; the
// context only has to name that same file. With SV_MEASURE_LOG set, the report is appended to
// that file as one line instead ("time <opid> <milliseconds>" or "error <number> <message>",
// the lines that the workload programs write themselves in that case); that test switch counts
// only with BENCHMARK_HOST set, so one left in a user's shell never loses a real run's timings.
//
// Exit status: 0 stored, 1 not stored (no context, no database, a failed write), 2 refused
// arguments. The reason goes to the standard error stream.
#include "ScreenCapture.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "database/TableQuery.h"
#include "logserver/RunContext.h"
#include "platform/UniqueFd.h"
#include "shared/TestSwitch.h"

#include <wx/datetime.h>
#include <wx/init.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int kStored = 0;
constexpr int kNotStored = 1;
constexpr int kRefused = 2;

/// Longest error message, in bytes: one line of a dialog and a report, not a log file.
constexpr size_t kMaxMessage = 1024;

int Fail(int status, const std::string& why)
{
    std::fprintf(stderr, "sorvane-measure: %s\n", why.c_str());
    return status;
}

int Usage()
{
    return Fail(kRefused,
                "usage: sorvane-measure time <opid> <milliseconds>\n"
                "       sorvane-measure error <number> <message>");
}

/// A decimal number without sign or blanks, from low to INT32_MAX.
std::optional<int32_t> ParseNumber(const std::string& text, int32_t low)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < low || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

/// A message fit to store and to log as one line: UTF-8, no control characters, bounded.
bool ValidMessage(const std::string& text, std::string& why)
{
    if (text.size() > kMaxMessage) {
        why = "the message is longer than " + std::to_string(kMaxMessage) + " bytes";
        return false;
    }
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            why = "the message holds a control character (a line break?)";
            return false;
        }
    }
    if (!text.empty() && wxString::FromUTF8(text.data(), text.size()).empty()) {
        why = "the message is not UTF-8 text";
        return false;
    }
    return true;
}

/// Appends one line to the SV_MEASURE_LOG file in a single write, so that lines of programs
/// reporting at the same time stay whole.
int AppendLine(const std::string& path, const std::string& line)
{
    platform::UniqueFd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!fd)
        return Fail(kNotStored, "cannot open " + path + ": " + std::strerror(errno));
    const std::string text = line + "\n";
    const ssize_t written = write(fd.Get(), text.data(), text.size());
    const int failure = errno;
    if (fd.Close() != 0 || written != static_cast<ssize_t>(text.size()))
        return Fail(kNotStored, "cannot write " + path + ": " + std::strerror(written < 0 ? failure : EIO));
    return kStored;
}

/// The run context and the install's database, opened; nothing (reason on stderr) otherwise.
std::optional<RunContext> OpenContext()
{
    std::string why;
    std::optional<RunContext> context = RunContext::Load(why);
    if (!context) {
        Fail(kNotStored, why);
        return std::nullopt;
    }
    const wxString install = ExpandEnvVars("%BENCHMARK_DIR%");
    if (!context->OpenDatabase(install.StartsWith("/") ? install.utf8_string() : std::string(), why)) {
        Fail(kNotStored, why);
        return std::nullopt;
    }
    return context;
}

/// Runs the writes as one transaction: a report replaces an earlier one of the same key
/// completely or not at all.
bool Transaction(const std::function<bool()>& writes)
{
    if (SqlDatabase::Exec("BEGIN IMMEDIATE", nullptr, nullptr) != 0)
        return false;
    if (writes() && SqlDatabase::Exec("COMMIT", nullptr, nullptr) == 0)
        return true;
    SqlDatabase::Exec("ROLLBACK", nullptr, nullptr);
    return false;
}

int ReportTime(const std::string& opidText, const std::string& millisecondsText)
{
    const auto opid = ParseNumber(opidText, 1);
    if (!opid)
        return Fail(kRefused, "the opid \"" + opidText + "\" is not a positive number");
    const auto milliseconds = ParseNumber(millisecondsText, 0);
    if (!milliseconds)
        return Fail(kRefused, "the duration \"" + millisecondsText + "\" is not a whole number of milliseconds");

    const std::string log = workload::TestSwitch::Get("SV_MEASURE_LOG");
    if (!log.empty())
        return AppendLine(log, "time " + std::to_string(*opid) + " " + std::to_string(*milliseconds));

    const auto context = OpenContext();
    if (!context)
        return kNotStored;
    // Only an operation of the running scenario is scored with it; another number is a
    // workload's mistake, refused rather than stored where nothing reads it.
    const int32_t known = TableQuery::Int("SELECT COUNT(*) FROM scenario_opid WHERE scenario_id = ?1 AND opid = ?2",
                                          {context->scenario, *opid}, 0, -1);
    if (known <= 0) {
        SqlDatabase::Close();
        return known < 0 ? Fail(kNotStored, "the scenario's operations cannot be read")
                         : Fail(kRefused, "the opid " + std::to_string(*opid) + " is no operation of scenario " +
                                              std::to_string(context->scenario));
    }
    const bool stored = Transaction([&] {
        const RunContext& c = *context;
        return SqlStatement::Exec("DELETE FROM measure_performance WHERE project_id = ?1 AND scenario_id = ?2 AND "
                                  "opid = ?3 AND iteration = ?4 AND retry_count = ?5",
                                  {c.project, c.scenario, *opid, c.iteration, c.retry}) == 0 &&
               SqlStatement::Exec("INSERT INTO measure_performance (project_id, scenario_id, opid, iteration, "
                                  "retry_count, measurement) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                                  {c.project, c.scenario, *opid, c.iteration, c.retry, *milliseconds}) == 0;
    });
    SqlDatabase::Close();
    return stored ? kStored : Fail(kNotStored, "the duration could not be stored");
}

int ReportError(const std::string& numberText, const std::string& message)
{
    const auto number = ParseNumber(numberText, 1);
    if (!number)
        return Fail(kRefused, "the error number \"" + numberText + "\" is not a positive number");
    std::string why;
    if (!ValidMessage(message, why))
        return Fail(kRefused, why);

    const std::string log = workload::TestSwitch::Get("SV_MEASURE_LOG");
    if (!log.empty())
        return AppendLine(log, "error " + std::to_string(*number) + " " + message);

    // The screen as the failing script left it; without a display the error is stored alone.
    std::string screenshot;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        const wxImage image = ScreenCapture::Capture(why);
        Xml2Document document;
        if (image.IsOk() && document.FromImage(image, false))
            screenshot = document.ToString(false).utf8_string();
        else
            std::fprintf(stderr, "sorvane-measure: no screen capture: %s\n",
                         image.IsOk() ? "the image document cannot be made" : why.c_str());
    }

    const auto context = OpenContext();
    if (!context)
        return kNotStored;
    const wxString time = TableQuery::FormatTime(wxDateTime::Now());
    const bool stored = Transaction([&] {
        const RunContext& c = *context;
        const SqlParam picture = screenshot.empty() ? SqlParam(SqlNull()) : SqlParam(SqlBlob(screenshot));
        return SqlStatement::Exec("DELETE FROM errors WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
                                  "AND retry_count = ?4",
                                  {c.project, c.scenario, c.iteration, c.retry}) == 0 &&
               SqlStatement::Exec("INSERT INTO errors (project_id, scenario_id, iteration, retry_count, timestamp, "
                                  "error_number, error_message, screenshot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                                  {c.project, c.scenario, c.iteration, c.retry, time, *number, message,
                                   picture}) == 0;
    });
    SqlDatabase::Close();
    return stored ? kStored : Fail(kNotStored, "the error could not be stored");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    wxInitializer wx;
    if (!wx.IsOk())
        return Fail(kNotStored, "the toolkit cannot be initialised");
    const std::string verb = argv[1];
    if (verb == "time")
        return ReportTime(argv[2], argv[3]);
    if (verb == "error")
        return ReportError(argv[2], argv[3]);
    return Usage();
}
