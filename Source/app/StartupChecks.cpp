#include "app/StartupChecks.h"

#include "app/ReportViewer.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "controller/ToolkitAssertLog.h"
#include "database/Benchmark.h"
#include "database/DBLog.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/SqlDatabase.h"
#include "platform/HostPaths.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"
#include "platform/SleepNotifier.h"
#include "results/ResultsSave.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstdlib>

using Product = DatabaseKeys::Product;

wxDEFINE_EVENT(SV_EVT_POWER_SUSPENDED, wxCommandEvent);
wxDEFINE_EVENT(SV_EVT_POWER_RESUME, wxCommandEvent);

namespace {

constexpr const char* kCompatibilityKey = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

// The font file a definition file of the install's Images/fonts folder names; empty when
// it names none.
wxString DefinedFontFile(const wxString& definition)
{
    if (!wxFileName::FileExists(definition))
        return definition;
    Xml2Document document;
    if (!document.LoadFromFile(wxFileName(definition)) || document.GetRootNode().GetName() != "pdf-font")
        return wxString();
    return document.GetRootNode().GetAttribute("file");
}

}  // namespace

StartupChecks::StartupChecks(wxApp& app) : app_(app) {}

StartupChecks::~StartupChecks()
{
    Detach();
    Release();
}

wxString StartupChecks::ProductName()
{
    return Benchmark::GetValue(Product::BenchmarkName);
}

wxString StartupChecks::WindowTitle()
{
    return wxString::Format("%s %s %s", Benchmark::GetValue(Product::Company), ProductName(),
                            Benchmark::GetValue(Product::Version));
}

void StartupChecks::FatalMessage(const wxString& message, const wxString& caption)
{
    // Also on standard error: a start without a screen (or one whose box nobody answers)
    // still says why it ended.
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
    wxMessageBox(message, caption, wxOK | wxICON_ERROR);
}

bool StartupChecks::CheckDatabase(const wxString& path)
{
    // An empty file would be taken for a new database and silently given our schema's
    // absence: refused before it is opened, and so never changed.
    wxStructStat info;
    const bool empty = wxStat(path, &info) == 0 && info.st_size == 0;
    databaseKey_ = wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey));
    int result = 1;
    if (!empty && !databaseKey_.empty())
        result = SqlDatabase::Open(path, databaseKey_);
    // A database that the key opens but that is not ours holds no product name.
    if (result == 0 && Benchmark::GetValue(Product::BenchmarkName).empty()) {
        SqlDatabase::Close();
        result = 26;  // what the library calls a file that is not a database
    }
    if (result != 0) {
        databaseKey_.clear();
        FatalMessage(wxString::Format("Failed to open DB file %s (%d), please reinstall benchmark", path, result),
                     "Fatal Error");
        return false;
    }
    databaseOpened_ = true;
    return true;
}

StartupChecks::Outcome StartupChecks::Run(std::function<void()> onRaise)
{
    // The install and its database.
    wxString benchmarkDir;
    if (!wxGetEnv("BENCHMARK_DIR", &benchmarkDir)) {
        FatalMessage(wxString::Format("Environment variable %s not defined, please reinstall benchmark", "BENCHMARK_DIR"),
                     "Fatal Error");
        return Outcome::Failed;
    }
    const wxString databasePath = ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db");
    if (!wxFileName::FileExists(databasePath)) {
        FatalMessage(wxString::Format("Failed to find DB file %s, please reinstall benchmark", databasePath),
                     "Fatal Error");
        return Outcome::Failed;
    }
    if (!CheckDatabase(databasePath))
        return Outcome::Failed;

    // Before the first window or font, so that every window finds the faces.
    LoadFonts();

    const wxString company = Benchmark::GetValue(Product::Company);
    const wxString name = ProductName();
    Benchmark::SetValue(Product::Language, Language::GetLanguage());
    const wxString title = WindowTitle();
    app_.SetVendorName(company);
    app_.SetAppName(name);
    wxInitAllImageHandlers();

    // One copy per user. A later start hands over to the first: its window comes forward.
    singleInstance_ = std::make_unique<platform::InstanceLock>();
    const std::string lockName = "sorvane25";
    const platform::InstanceLock::Result lock = singleInstance_->Acquire(lockName);
    switch (lock) {
    case platform::InstanceLock::Result::HeldElsewhere:
        if (!platform::InstanceLock::AskToRaise(lockName))
            BringWindowToFront(title);
        // Not a failure: the program is running, and this start has done its part.
        singleInstance_.reset();
        SqlDatabase::Close();
        databaseOpened_ = false;
        return Outcome::HandedOver;
    case platform::InstanceLock::Result::Failed:
        break;  // logged; a program that cannot tell is better run than refused
    case platform::InstanceLock::Result::Acquired:
        singleInstance_->Watch([onRaise] {
            wxLogStatus("%s: another start of the program handed over to this one", "StandAloneApp::OnRaiseRequest");
            onRaise();
        });
        break;
    }

    wxString appData;
    if (!wxGetEnv("APPDATA", &appData)) {
        FatalMessage("Environment variable APPDATA not defined", wxString::Format("%s Error", name));
        return Outcome::Failed;
    }

    // The log target, and toolkit assertions as its error lines.
    logTarget_ = new DBLog;
    wxLog::SetTimestamp("[%Y-%m-%d %H:%M:%S] ");
    previousLogTarget_ = wxLog::SetActiveTarget(logTarget_);
    wxLog::SetLogLevel(wxLOG_Debug);
    wxLog::SetVerbose(true);
    ToolkitAssertLog::Install();
    wxLogMessage("%s %s started", name, Benchmark::GetValue(Product::Version));
    // A report save cut short (a power cut) leaves its unfinished file and private folder. Only
    // the one copy may clear them: while another copy runs they may be its report being saved,
    // and when the lock could not be taken nobody can tell.
    if (lock == platform::InstanceLock::Result::Acquired)
        Results::RemoveSaveLeftovers();
    // A run that ended without its report (the disk full) says so again at the next start.
    ReportViewer::TellMissingReport();

    const wxString appPath = GetAppPath();
    if (!appPath.empty() && wxSetWorkingDirectory(appPath))
        wxLogStatus("%s: Application path set to %s", "StandAloneApp::OnInit", appPath);
    wxString multiplier;
    if (wxGetEnv("BENCHMARK_TIMEOUT_MULT", &multiplier)) {
        double value = 0.0;
        const char* text = multiplier.utf8_str();
        char* end = nullptr;
        value = std::strtod(text, &end);
        if (end == text)
            value = 0.0;
        if (value != 1.0)
            wxLogStatus("%s: Timeout multiplier set to %.2f", "StandAloneApp::OnInit", value);
    }

    if (IsCompatibilityMode())
        return Outcome::CompatibilityMode;
    return Outcome::Passed;
}

void StartupChecks::ListenForSleep(wxEvtHandler& target)
{
    sleepNotices_ = platform::SleepNotifier::Create();
    // Handled at once: a suspend notice must be logged before the machine sleeps.
    const bool started = sleepNotices_->Start([&target](platform::SleepNotice notice) {
        const bool suspending = notice == platform::SleepNotice::Suspending;
        wxCommandEvent event(suspending ? SV_EVT_POWER_SUSPENDED : SV_EVT_POWER_RESUME);
        event.SetInt(suspending ? 0 : 1);
        target.ProcessEvent(event);
    });
    if (!started)
        sleepNotices_.reset();
}

void StartupChecks::ForgetInactiveLogTarget()
{
    if (logTarget_ != nullptr && wxLog::GetActiveTarget() != logTarget_)
        logTarget_ = nullptr;
}

void StartupChecks::Detach()
{
    if (logTarget_ != nullptr) {
        logTarget_->Flush();
        if (wxLog::GetActiveTarget() == logTarget_)
            wxLog::SetActiveTarget(previousLogTarget_);
    }
    sleepNotices_.reset();
}

void StartupChecks::Release()
{
    // The log target goes after the database, as it writes into it until then.
    if (databaseOpened_)
        SqlDatabase::Close();
    databaseOpened_ = false;
    delete logTarget_;
    logTarget_ = nullptr;
    singleInstance_.reset();
}

void StartupChecks::LoadFonts()
{
    const wxString folder = ExpandEnvVars("%BENCHMARK_DIR%/Images");
    const wxString language = Language::GetLanguage();
    wxString face = "NotoSans";
    if (language == "chinese")
        face = "NotoSansCJKsc";
    else if (language == "japanese")
        face = "NotoSansCJKjp";
    // The install names each face's file in a definition file (the faces come from the
    // system's font packages); the brand face joins them.
    for (const wxString& file : {face + "-Regular", face + "-Bold", wxString("Halvren")}) {
        const wxString definition = folder + "/fonts/" + file + ".xml";
        const wxString fontFile = DefinedFontFile(definition);
        if (fontFile.empty() || !wxFont::AddPrivateFont(fontFile))
            wxLogWarning("%s: Failed to load font %s", "StandAloneApp::LoadFonts", fontFile.empty() ? definition : fontFile);
    }
}

wxString StartupChecks::GetAppPath() const
{
    // The kernel knows where the program is; argument 0 only when it cannot say.
    const wxString executable = GetExecutableFullPath();
    if (!executable.empty())
        return wxFileName(executable).GetPath();
    wxLogWarning("%s: Application path not found.", "StandAloneApp::GetAppPath");
    return wxString();
}

wxString StartupChecks::GetExecutableFullPath() const
{
    const wxString path = wxStandardPaths::Get().GetExecutablePath();
    if (!path.empty() && wxFileName(path).IsAbsolute() && wxFileName::FileExists(path))
        return path;
    if (app_.argc > 0) {
        wxFileName name(app_.argv[0]);
        if (name.IsAbsolute())
            return name.GetFullPath();
        name.MakeAbsolute();
        if (name.FileExists())
            return name.GetFullPath();
    }
    wxLogWarning("%s: Full path not found.", "StandAloneApp::GetExecutableFullPath");
    return wxString();
}

bool StartupChecks::IsCompatibilityMode() const
{
    // Read only: nothing here needs to change the key.
    const platform::RegistryStore registry;
    std::vector<std::string> names;
    if (!registry.ValueNames(kCompatibilityKey, names))
        return false;
    const std::string executable = GetExecutableFullPath().utf8_string();
    for (const std::string& name : names) {
        if (!executable.empty() && name == executable)
            return true;
    }
    return false;
}

void StartupChecks::wxFileList::DeleteAll()
{
    for (const wxString& file : files) {
        wxLogStatus("%s: Deleting current file %s", "StandAloneApp::wxFileList::DeleteAll", file);
        wxLogNull quiet;
        wxRemoveFile(file);
    }
    for (size_t i = directories.size(); i > 0; --i) {
        wxLogStatus("%s: Deleting current directory %s", "StandAloneApp::wxFileList::DeleteAll", directories[i - 1]);
        wxLogNull quiet;
        wxRmdir(directories[i - 1]);
    }
}

wxDirTraverseResult StartupChecks::wxFileList::OnFile(const wxString& filename)
{
    files.Add(filename);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult StartupChecks::wxFileList::OnDir(const wxString& dirname)
{
    // A link to a folder is removed as the link it is; what it points to is not ours.
    if (wxFileName(dirname).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW)) {
        files.Add(dirname);
        return wxDIR_IGNORE;
    }
    directories.Add(dirname);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult StartupChecks::wxFileList::OnOpenError(const wxString&)
{
    return wxDIR_IGNORE;
}

void StartupChecks::SetDefaultAppData()
{
    wxString value;
    if (wxGetEnv("APPDATA", &value))
        return;
    if (platform::HostPaths::IsSimulated()) {
        value = wxString::FromUTF8(platform::HostPaths::Source("home/.config"));
    } else if (wxGetEnv("XDG_CONFIG_HOME", &value) && value.StartsWith("/")) {
        // as given
    } else if (wxGetEnv("HOME", &value) && value.StartsWith("/")) {
        value += "/.config";
    } else {
        return;  // start-up says that it is missing
    }
    wxSetEnv("APPDATA", value);
}

void StartupChecks::ResetDataFolder(const wxString& appData)
{
    const wxString product = appData + "/Halvren";
    const wxString prefetch = product + "/Prefetch";
    if (wxDirExists(prefetch)) {
        wxFileList list;
        wxDir dir(product);
        if (dir.IsOpened())
            dir.Traverse(list, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
        list.DeleteAll();
        wxLogNull quiet;
        wxRmdir(prefetch);
        wxRmdir(product);
    }
    // Failures to delete or make are of no consequence here, and the toolkit's own reports
    // of them would only be noise.
    wxLogNull quiet;
    if (!wxDirExists(product))
        wxMkdir(product, 0777);
    if (!wxDirExists(prefetch))
        wxMkdir(prefetch, 0777);
}
