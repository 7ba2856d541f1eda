#include "app/StartupChecks.h"

#include "app/MachinePutBack.h"
#include "app/PersonNotice.h"
#include "app/ReportViewer.h"
#include "app/UnseenRunEnd.h"
#include "common/KeyFile.h"
#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "controller/ToolkitAssertLog.h"
#include "database/Benchmark.h"
#include "database/DBLog.h"
#include "database/DatabaseKeys.h"
#include "database/Language.h"
#include "database/SqlDatabase.h"
#include "harness/TimeoutMultiplier.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"
#include "platform/HostRunProgress.h"
#include "platform/InstanceLock.h"
#include "platform/RegistryStore.h"
#include "platform/SleepNotifier.h"
#include "platform/UserFolders.h"
#include "results/ResultsSave.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/taskbar.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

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

// Until the database log target is in place, what the checks log goes to standard error: the
// toolkit's own target would show every error in a message box of its own, which would wait
// for a person before the check's own message and the machine's put-back.
class LogToStandardError {
public:
    LogToStandardError() : previous_(wxLog::SetActiveTarget(&target_)) {}
    ~LogToStandardError() { wxLog::SetActiveTarget(previous_); }
    LogToStandardError(const LogToStandardError&) = delete;
    LogToStandardError& operator=(const LogToStandardError&) = delete;

private:
    wxLogStderr target_;
    wxLog* previous_;
};

// The full path of the folder that path names (a relative one from the working folder, with its
// links resolved); empty when it names nothing there. A full path is taken as given.
wxString FullFolderPath(const wxString& path)
{
    if (wxIsAbsolutePath(path))
        return path;
    char* resolved = path.empty() ? nullptr : realpath(path.utf8_str(), nullptr);
    if (resolved == nullptr)
        return wxString();
    const wxString full = wxString::FromUTF8(resolved);
    std::free(resolved);
    return full;
}

// The configuration folder of the account this process runs as, from the account database:
// run through sudo, HOME and XDG_CONFIG_HOME are still the person's. Empty when unknown.
wxString OwnAccountConfigFolder()
{
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return wxString();
    wxString home = wxString::FromUTF8(found->pw_dir);
    while (home.length() > 1 && home.EndsWith("/"))
        home.RemoveLast();
    return (home == "/" ? wxString() : home) + "/.config";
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
    // Also on standard error (and in a simulated run's progress): a start without a screen (or
    // one whose box nobody answers) still says why it ended.
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
    platform::HostRunProgress::Notice((caption + ": " + message).utf8_string());
    wxMessageBox(message, caption, wxOK | wxICON_ERROR);
}

void StartupChecks::DatabaseFailure(const wxString& message)
{
    // A run under way cannot go on without its install and database. A message box would wait
    // for a person while the machine stays as the run set it (its network blocked above all):
    // what can be put back without the database is put back first.
    wxString text = message;
    const LogToStandardError toStandardError;
    // A copy of the program that runs owns the machine, its run included.
    platform::InstanceLock lock;
    const bool anotherCopyRuns = MachinePutBack::RunLeftTraces() &&
                                 lock.Acquire("sorvane25") == platform::InstanceLock::Result::HeldElsewhere;
    if (!anotherCopyRuns) {
        const MachinePutBack::Result putBack = MachinePutBack::Run();
        if (putBack.runFound) {
            text += "\n\nThe run under way has been stopped, and the machine's network, power, display and "
                    "notification settings have been put back.";
            for (size_t i = 0; i < putBack.left.size(); ++i)
                text += (i == 0 ? "\nCould not be put back: " : ", ") + putBack.left[i];
            if (!putBack.left.empty())
                text += ".";
            // What only the database could put back: the person has to, and needs to know what
            // and how.
            const wxArrayString asTheRunSetIt = MachinePutBack::LeftAsTheRunSetIt();
            if (asTheRunSetIt.empty())
                text += "\nOf what only the database could put back (the program's power scheme, the services and "
                        "timers of automatic updates), nothing is as a run leaves it.";
            else
                text += "\n\nOnly the database knows how these were before the run, so they stay as the run set "
                        "them:";
            for (const wxString& thing : asTheRunSetIt)
                text += "\n- " + thing;
        }
    }
    FatalMessage(text, "Fatal Error");
}

bool StartupChecks::CheckDatabase(const wxString& path)
{
    const LogToStandardError toStandardError;
    // An empty file would be taken for a new database and silently given our schema's
    // absence: refused before it is opened, and so never changed.
    wxStructStat info;
    const bool empty = wxStat(path, &info) == 0 && info.st_size == 0;
    databaseKey_ = wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey));
    int result = 1;
    // The code alone tells a person nothing: what it means goes beside it, in the library's
    // words where the library gave it.
    wxString cause;
    if (empty)
        cause = "The file is empty.";
    else if (databaseKey_.empty())
        cause = wxString::Format("The key file %s is missing or holds no database key.",
                                 wxString::FromUTF8(KeyFile::DefaultPath()));
    else
        result = SqlDatabase::Open(path, databaseKey_);
    // The file opens on its first page alone; a page damaged further in would fail only when
    // read, at any moment of a run. So every page is read now, before any run starts or goes on.
    if (result == 0)
        result = SqlDatabase::CheckIntegrity();
    // A database that the key opens but that is not ours holds no product name.
    if (result == 0 && Benchmark::GetValue(Product::BenchmarkName).empty()) {
        result = 26;  // what the library calls a file that is not a database
        cause = "The file is a database, but not this benchmark's: it names no product.";
    }
    if (result != 0) {
        SqlDatabase::Close();
        databaseKey_.clear();
        if (cause.empty())
            cause = "The database library says: " + SqlDatabase::ErrorText(result) + ".";
        DatabaseFailure(wxString::Format("Failed to open DB file %s (%d), please reinstall benchmark", path, result) +
                        "\n" + cause);
        return false;
    }
    // Every window's texts come from the translation table: an install whose table cannot be
    // read is as broken as its database.
    if (Language::Initialize() == -2) {
        SqlDatabase::Close();
        databaseKey_.clear();
        DatabaseFailure(
            wxString::Format("Failed to read the translation table of DB file %s, please reinstall benchmark", path));
        return false;
    }
    databaseOpened_ = true;
    return true;
}

StartupChecks::Outcome StartupChecks::Run(std::function<void()> onRaise)
{
    // The desktop session, before anything is opened or changed.
    const wxString sessionProblem = SessionProblem();
    if (!sessionProblem.empty()) {
        FatalMessage(sessionProblem, "Fatal Error");
        return Outcome::Failed;
    }

    // The install and its database.
    wxString benchmarkDir;
    if (!wxGetEnv("BENCHMARK_DIR", &benchmarkDir)) {
        DatabaseFailure(
            wxString::Format("Environment variable %s not defined, please reinstall benchmark", "BENCHMARK_DIR"));
        return Outcome::Failed;
    }
    // A relative folder changes its meaning when start-up moves into the program's folder, and
    // the auto-start entry, which passes it on, starts the program from the home folder: from
    // here on every part of the program sees the full path.
    const wxString installFolder = FullFolderPath(benchmarkDir);
    if (installFolder.empty()) {
        DatabaseFailure(wxString::Format("Environment variable %s (\"%s\") names no folder seen from the working folder %s; "
                                         "set it to the full path of the install folder",
                                         "BENCHMARK_DIR", benchmarkDir, wxGetCwd()));
        return Outcome::Failed;
    }
    if (installFolder != benchmarkDir)
        wxSetEnv("BENCHMARK_DIR", installFolder);
    const wxString databasePath = ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db");
    if (!wxFileName::FileExists(databasePath)) {
        DatabaseFailure(wxString::Format("Failed to find DB file %s, please reinstall benchmark", databasePath));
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
    // The stores' writes cut short the same way leave a temporary file beside the store (the
    // registry's folder tidies its own, under its lock).
    if (lock == platform::InstanceLock::Result::Acquired) {
        Results::RemoveSaveLeftovers();
        const int removed = platform::AtomicFile::RemoveTemporaryFiles(platform::HostPaths::StoreDir()) +
                            platform::AtomicFile::RemoveTemporaryFiles(platform::HostPaths::Store("logserver"));
        if (removed > 0)
            wxLogMessage("%s: removed %d leftovers of an interrupted write of the machine's stores",
                         "StandAloneApp::OnInit", removed);
    }
    // A run that ended without its report (the disk full) says so again at the next start,
    // and a failed run's end that nobody saw is told once.
    ReportViewer::TellMissingReport();
    UnseenRunEnd::TellAtStart();
    // A run's end that could not put the machine back (the disk full) left it to this start;
    // only the one copy may, as above.
    if (lock == platform::InstanceLock::Result::Acquired)
        MachinePutBack::FinishPending();

    const wxString appPath = GetAppPath();
    if (!appPath.empty() && wxSetWorkingDirectory(appPath))
        wxLogStatus("%s: Application path set to %s", "StandAloneApp::OnInit", appPath);
    // The factor as the harness reads it, which is the one its time-outs are stretched by.
    const double multiplier = TimeoutMultiplier::Get();
    if (multiplier != 1.0)
        wxLogStatus("%s: Timeout multiplier set to %.2f", "StandAloneApp::OnInit", multiplier);
    ReportMissingNotificationArea();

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
    } else if (!platform::UserFolders::SudoInvoker().home.empty()) {
        // Run through sudo the program is root, with the person's HOME: what it keeps there
        // (the run's prefetch snapshots among it) is root's, and stays out of the person's home.
        value = OwnAccountConfigFolder();
        if (value.empty())
            return;
    } else if (wxGetEnv("XDG_CONFIG_HOME", &value) && value.StartsWith("/")) {
        // as given
    } else if (wxGetEnv("HOME", &value) && value.StartsWith("/")) {
        value += "/.config";
    } else {
        return;  // start-up says that it is missing
    }
    wxSetEnv("APPDATA", value);
}

wxString StartupChecks::SessionProblem()
{
    // In a host folder the display settings are recorded, not applied: any session will do.
    if (platform::HostPaths::IsSimulated())
        return wxString();
    wxString type;
    wxString display;
    const bool wayland = (wxGetEnv("XDG_SESSION_TYPE", &type) && type.Lower() == "wayland")
                         || (wxGetEnv("WAYLAND_DISPLAY", &display) && !display.empty());
    if (!wayland)
        return wxString();
    return "This is a Wayland session, and the benchmark needs an X11 session: under Wayland the screen "
           "saver and display power settings of a run reach no panel. Log out, choose an X11 session at the "
           "log-in screen (on GNOME: \"GNOME on Xorg\") and start the benchmark there; an interrupted run "
           "goes on there after the log-in.";
}

void StartupChecks::ReportMissingNotificationArea()
{
    // The run's Stop is an item of the program's icon in the notification area, which a desktop
    // without one never shows; stock GNOME has one only with an extension. The extension is
    // named as GNOME's Extensions app lists Debian 12's package (the name in its metadata),
    // which is where the person looks for it.
    if (wxTaskBarIcon::IsAvailable())
        return;
    const wxString text = "This desktop has no notification area, so the program's icon and its Stop item "
                          "cannot be shown. Stop then lives only in the verification window (its Cancel "
                          "button), before the run begins. On GNOME, the extension \"Ubuntu AppIndicators\" "
                          "(Debian package gnome-shell-extension-appindicator) adds a notification area.";
    TellPerson(wxLOG_Warning, "StandAloneApp::OnInit", text);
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
    // The configuration folder of an account that never had a desktop (root's) may be missing.
    if (wxIsAbsolutePath(appData) && !wxDirExists(appData))
        wxFileName::Mkdir(appData, 0700, wxPATH_MKDIR_FULL);
    if (!wxDirExists(product))
        wxMkdir(product, 0777);
    if (!wxDirExists(prefetch))
        wxMkdir(prefetch, 0777);
}
