#include "app/CommandLine.h"

#include "app/SettingsFrame.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "database/DatabaseKeys.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/Sysconfig.h"
#include "sysconfig/SystemConfigApp.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/tokenzr.h>

using Setting = DatabaseKeys::Setting;

static_assert(CommandLine::MinIterations == SettingsFrame::MinIterations
                  && CommandLine::MaxIterations == SettingsFrame::MaxIterations,
              "the command line takes the iteration counts the settings window takes");

namespace {

// The toolkit's flag values: every option may be left out, and "help" asks for the usage.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_OPTION, "p", "project", "Specify project name", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "i", "iterations", "Specify number of iterations", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "r", "retries",
     "Specify number of retries.  If the\n\t\t\tnoreboot option was selected, \n\t\t\tretry will be disabled",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "w", "retrywait", "Specify how long to wait before\n\t\t\tretry", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "j", "energytest", "Enable energy testing and specify\n\t\t\tCOM port of power meter",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "nc", "noconditioning", "Disable system conditioning run", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "ep", "processIdleTask", "Enable Process Idle Tasks", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "h", "help", "Displays this help", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The power meter's port is a COM number, which stands for a USB serial device by the rule that
// every part of the program uses (platform::SerialPorts); the usage says the rule.
const char kComPortText[] =
    "\nThe energy test's COM port (-j) is a number: /dev/ttyUSB<n> is n+1 and /dev/ttyACM<n> is n+101\n"
    "(-j 1 for /dev/ttyUSB0, -j 101 for /dev/ttyACM0).";

struct NumberRange {
    const char* shortName;
    const char* longName;
    long min;
    long max;
};

const NumberRange kRanges[] = {
    {"i", "iterations", CommandLine::MinIterations, CommandLine::MaxIterations},
    {"r", "retries", CommandLine::MinRetries, CommandLine::MaxRetries},
    {"w", "retrywait", CommandLine::MinRetryWait, CommandLine::MaxRetryWait},
    {"j", "energytest", CommandLine::MinComPort, CommandLine::MaxComPort},
};

void Report(const wxString& message)
{
    if (wxMessageOutput* output = wxMessageOutput::Get())
        output->Printf("%s\n", message);
}

// Control characters, and the two non-characters U+FFFE and U+FFFF with them: no XML
// document can hold any of these, and the name and the command line go into one.
bool HoldsControlCharacter(const wxString& text)
{
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0xfffe || code == 0xffff)
            return true;
    }
    return false;
}

}  // namespace

CommandLine::CommandLine() = default;

CommandLine::~CommandLine() = default;

wxString CommandLine::SystemConfigHelp(const SystemConfigItemList* items)
{
    if (items == nullptr || items->GetCount() == 0)
        return "Specify system config items";
    wxString itemText = "\n\t\t\tall=on|off";
    for (int i = 0; i < items->GetCount(); ++i) {
        const SystemConfigItem* item = items->GetItem(i);
        if (item->GetPriority() != "Required")
            itemText = wxString::Format("%s,\n\t\t\t%s=on|off", itemText, item->GetName());
    }
    return wxString::Format("Specify system config items%s", itemText);
}

wxString CommandLine::ProjectNameProblem(const wxString& name)
{
    if (HoldsControlCharacter(name))
        return "The project name must not hold control characters.";
    if (name.length() > MaxProjectNameChars || name.utf8_string().size() > MaxProjectNameBytes)
        return wxString::Format("The project name is too long: it may hold at most %d characters.",
                                static_cast<int>(MaxProjectNameChars));
    return wxString();
}

bool CommandLine::Parse(int argc, wxChar** argv, int32_t projectId)
{
    const std::unique_ptr<SystemConfigItemList> items = SystemConfigApp().LoadItems(-1);
    for (int i = 1; i < argc; ++i)
        text_ << argv[i] << ' ';

    if (!Check(argc, argv, items.get()))
        return false;

    if (parser_->Found("noconditioning"))
        Settings::SetBool(Setting::ConditioningRun, false, projectId);
    if (parser_->Found("processIdleTask"))
        Settings::SetBool(Setting::ProcessIdleTask, true, projectId);
    if (parser_->Found("project"))
        projectGiven_ = true;
    long n = 0;
    if (parser_->Found("iterations", &n))
        Settings::SetInt(Setting::IterationCount, static_cast<int32_t>(n), projectId);
    if (parser_->Found("energytest", &n)) {
        Settings::SetBool(Setting::PowerTest, true, projectId);
        Settings::SetInt(Setting::PowerMeterComPort, static_cast<int32_t>(n), projectId);
    }
    if (parser_->Found("retries", &n))
        Settings::SetInt(Setting::MaxRetry, static_cast<int32_t>(n), projectId);
    if (parser_->Found("retrywait", &n))
        Settings::SetInt(Setting::RetryWait, static_cast<int32_t>(n), projectId);
    wxString systemConfig;
    if (parser_->Found("systemconfig", &systemConfig))
        ApplySystemConfig(systemConfig, items.get());
    return true;
}

void CommandLine::Build(int argc, wxChar** argv, const SystemConfigItemList* items)
{
    if (!parser_) {
        parser_ = std::make_unique<wxCmdLineParser>(kOptions, argc, argv);
        parser_->AddOption("sc", "systemconfig", SystemConfigHelp(items), wxCMD_LINE_VAL_STRING, 0);
        parser_->AddUsageText(kComPortText);
    } else {
        parser_->Reset();
        parser_->SetCmdLine(argc, argv);
    }
    parser_->SetSwitchChars("-/");
}

bool CommandLine::Check(int argc, wxChar** argv, const SystemConfigItemList* items)
{
    Build(argc, argv, items);
    // A bad command line is reported by the parser in its own words; the usage follows from
    // the caller, so the parser does not print it as well.
    return parser_->Parse(false) == 0 && CheckValues();
}

bool CommandLine::ReportBeforeToolkit(int argc, wxChar** argv)
{
    // Before the toolkit starts there is no application to give a message output: the
    // parser's word and the usage go to standard error, once, whether or not there is a display.
    wxMessageOutputStderr terminal;
    wxMessageOutput* previous = wxMessageOutput::Set(&terminal);
    CommandLine check;
    for (int i = 1; i < argc; ++i)
        check.text_ << argv[i] << ' ';
    const bool accepted = check.Check(argc, argv, nullptr);
    if (!accepted) {
        // The usage names the items "systemconfig" switches, which the install's database holds.
        const std::unique_ptr<SystemConfigItemList> items = InstalledItems();
        CommandLine usage;
        usage.Build(argc, argv, items.get());
        terminal.Printf("%s", usage.GetUsage());
    }
    wxMessageOutput::Set(previous);
    return !accepted;
}

std::unique_ptr<SystemConfigItemList> CommandLine::InstalledItems()
{
    if (SqlDatabase::IsOpen())
        return SystemConfigApp().LoadItems(-1);
    // Only a file that is there and not empty: the library would take anything else for a new
    // database and make it.
    const wxString path = ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db");
    wxStructStat info;
    if (wxStat(path, &info) != 0 || info.st_size == 0)
        return nullptr;
    const wxString key = wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey));
    if (key.empty())
        return nullptr;
    // The usage is all the person asked for: a database that cannot be read leaves the items out.
    const wxLogNull quiet;
    if (SqlDatabase::Open(path, key) != 0)
        return nullptr;
    std::unique_ptr<SystemConfigItemList> items = SystemConfigApp().LoadItems(-1);
    SqlDatabase::Close();
    return items;
}

bool CommandLine::CheckValues() const
{
    for (const NumberRange& range : kRanges) {
        long n = 0;
        if (parser_->Found(range.longName, &n) && (n < range.min || n > range.max)) {
            Report(wxString::Format("Option '%s' (%s): %ld is out of range; it must be between %ld and %ld.",
                                    range.shortName, range.longName, n, range.min, range.max));
            return false;
        }
    }
    wxString project;
    if (parser_->Found("project", &project)) {
        const wxString problem = ProjectNameProblem(project);
        if (!problem.empty()) {
            Report(problem);
            return false;
        }
    }
    // The whole command line is kept as a setting and goes into the results document, where a
    // control character would make the document unreadable.
    if (HoldsControlCharacter(text_)) {
        Report("Command-line values must not hold control characters.");
        return false;
    }
    return true;
}

void CommandLine::ApplySystemConfig(const wxString& value, const SystemConfigItemList* items) const
{
    for (const wxString& piece : wxSplit(value, ',', '\0')) {
        const wxArrayString parts = wxSplit(piece, '=', '\0');
        if (parts.size() != 2)
            continue;
        const wxString& name = parts[0];
        const bool on = parts[1] == "on";
        if (name.Lower() == "all") {
            for (int i = 0; items != nullptr && i < items->GetCount(); ++i) {
                const SystemConfigItem* item = items->GetItem(i);
                if (item->GetPriority() != "Required")
                    Sysconfig::SetStatus(Sysconfig::GetIdByName(item->GetName()), on);
            }
            continue;
        }
        const int32_t id = Sysconfig::GetIdByName(name);
        if (id > 0 && Sysconfig::GetPriority(id) != "Required")
            Sysconfig::SetStatus(id, on);
    }
}

void CommandLine::ShowUsage() const
{
    if (parser_)
        parser_->Usage();
}

wxString CommandLine::GetUsage() const
{
    return parser_ ? parser_->GetUsageString() : wxString();
}

wxString CommandLine::GetProject() const
{
    wxString project;
    if (parser_)
        parser_->Found("project", &project);
    return project;
}
