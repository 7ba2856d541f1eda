#include "app/StandAloneApp.h"

#include "app/CustomDialog.h"
#include "app/DocumentOpener.h"
#include "app/EnergyTestNotice.h"
#include "app/HUD.h"
#include "app/ResultsSubmission.h"
#include "app/PictureFolder.h"
#include "app/SettingsFrame.h"
#include "app/StandAloneFrame.h"
#include "common/KeyFile.h"
#include "common/Registry.h"
#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "controller/Controller.h"
#include "controller/ControllerDoneEvent.h"
#include "controller/ControllerTypes.h"
#include "controller/StateChangedEvent.h"
#include "controller/ToolkitAssertLog.h"
#include "controller/ToolkitWindowFactory.h"
#include "database/Aggregation.h"
#include "database/Benchmark.h"
#include "database/DBLog.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "harness/ErrorTable.h"
#include "harness/Harness.h"
#include "harness/LocalMessage.h"
#include "harness/StatusEvent.h"
#include "harness/UpdateRegistry.h"
#include "platform/HostPaths.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/SleepNotifier.h"

#include <glib-unix.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <climits>
#include <exception>

wxDEFINE_EVENT(SV_EVT_POWER_SUSPENDED, wxCommandEvent);
wxDEFINE_EVENT(SV_EVT_POWER_RESUME, wxCommandEvent);

namespace {

constexpr int kEndpointController = 1001;
constexpr int kEndpointHarness = 1002;
constexpr int32_t kEndlessIterations = 2147483647;
constexpr int32_t kUnexpectedReboot = 2018;
constexpr const char* kCompatibilityKey = "HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

const wxColour kGreen(4, 174, 46);
const wxColour kRed(241, 40, 40);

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

// Runs the install's results script (the ".bat" of the original is a ".sh" run by /bin/sh)
// and waits for it in a nested event loop, so that timers and the channel go on meanwhile.
// Its exit code, or -1 when it could not be started.
int RunScriptDispatchingEvents(const wxString& script)
{
    platform::Process process;
    if (!process.Start({"/bin/sh", script.utf8_string()}))
        return -1;
    wxGUIEventLoop loop;
    struct Waiter {
        wxGUIEventLoop* loop;
        bool ended = false;
    } waiter{&loop};
    const guint source = g_unix_fd_add(
        process.PidFd(), G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            auto* w = static_cast<Waiter*>(data);
            w->ended = true;
            if (w->loop->IsRunning())
                w->loop->Exit(0);
            return G_SOURCE_REMOVE;
        },
        &waiter);
    if (!waiter.ended)
        loop.Run();
    if (!waiter.ended)
        g_source_remove(source);
    return process.Wait().Code();
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(StandAloneApp, wxApp)
    EVT_BUTTON(StandAloneFrame::ID_EXIT, StandAloneApp::OnClose)
    EVT_BUTTON(StandAloneFrame::ID_EXIT, StandAloneApp::OnClose)
    EVT_BUTTON(StandAloneFrame::ID_SETTINGS, StandAloneApp::OnSettings)
    EVT_BUTTON(SettingsFrame::ID_BACK, StandAloneApp::OnSettingsBack)
    EVT_BUTTON(StandAloneFrame::ID_RUN, StandAloneApp::OnStart)
    EVT_MENU(StandAloneFrame::ID_ABOUT_KEY, StandAloneApp::OnAbout)
    EVT_MENU(5017, StandAloneApp::OnStop)
    EVT_MENU(5018, StandAloneApp::OnStart)
    EVT_BUTTON(StandAloneFrame::ID_SUBMIT, StandAloneApp::OnSubmitResults)
    EVT_BUTTON(StandAloneFrame::ID_VIEW_PDF, StandAloneApp::OnViewPdf)
    EVT_BUTTON(StandAloneFrame::ID_SETTINGS, StandAloneApp::OnSystemConfig)
    EVT_MENU(0, StandAloneApp::OnStop)
    EVT_TIMER(StandAloneApp::StartTimerId, StandAloneApp::OnControllerStart)
wxEND_EVENT_TABLE()
// clang-format on

StandAloneApp::StandAloneApp()
{
    // The controller's own event types have no table macros: bound here, they are found
    // before the table above, which holds none of them.
    Bind(SV_EVT_STATUS, &StandAloneApp::OnStatusUpdate, this);
    Bind(SV_EVT_CONTROLLER_DONE, &StandAloneApp::OnControllerDone, this);
    Bind(SV_EVT_STATE_CHANGED, &StandAloneApp::OnStateChanged, this, 0);
    Bind(SV_EVT_POWER_SUSPENDED, &StandAloneApp::OnPowerSuspended, this);
    Bind(SV_EVT_POWER_RESUME, &StandAloneApp::OnPowerResume, this);
}

StandAloneApp::~StandAloneApp()
{
    // A start-up that failed half-way gets no OnExit to take down what it had made. The
    // toolkit's own clean-up after such a start deletes the active log target itself, so ours
    // is deleted here only while it is still the active one.
    if (logTarget_ != nullptr && wxLog::GetActiveTarget() != logTarget_)
        logTarget_ = nullptr;
    Release();
}

wxString StandAloneApp::ProductName()
{
    return Benchmark::GetValue("benchmark_name");
}

void StandAloneApp::FatalMessage(const wxString& message, const wxString& caption)
{
    // Also on standard error: a start without a screen (or one whose box nobody answers)
    // still says why it ended.
    std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
    wxMessageBox(message, caption, wxOK | wxICON_ERROR);
}

bool StandAloneApp::CheckDatabase(const wxString& path)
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
    if (result == 0 && Benchmark::GetValue("benchmark_name").empty()) {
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

bool StandAloneApp::OnInit()
{
    // 1-3: the install and its database.
    wxString benchmarkDir;
    if (!wxGetEnv("BENCHMARK_DIR", &benchmarkDir)) {
        FatalMessage(wxString::Format("Environment variable %s not defined, please reinstall benchmark", "BENCHMARK_DIR"),
                     "Fatal Error");
        return false;
    }
    const wxString databasePath = ExpandEnvVars("%BENCHMARK_DIR%/Config/Sorvane25.db");
    if (!wxFileName::FileExists(databasePath)) {
        FatalMessage(wxString::Format("Failed to find DB file %s, please reinstall benchmark", databasePath),
                     "Fatal Error");
        return false;
    }
    if (!CheckDatabase(databasePath))
        return false;

    // 4: before the first window or font, so that every window finds the faces.
    LoadFonts();

    // 5-6.
    const wxString company = Benchmark::GetValue("company");
    const wxString name = ProductName();
    Benchmark::SetValue("language", Language::GetLanguage());
    const wxString title = WindowTitle();
    SetVendorName(company);
    SetAppName(name);
    wxInitAllImageHandlers();

    // 7: one copy per user. A later start hands over to the first: its window comes forward.
    singleInstance_ = std::make_unique<platform::InstanceLock>();
    const std::string lockName = "sorvane25";
    switch (singleInstance_->Acquire(lockName)) {
    case platform::InstanceLock::Result::HeldElsewhere:
        if (!platform::InstanceLock::AskToRaise(lockName))
            BringWindowToFront(title);
        // Not a failure: the program is running, and this start has done its part.
        singleInstance_.reset();
        SqlDatabase::Close();
        handedOver_ = true;
        return true;
    case platform::InstanceLock::Result::Failed:
        break;  // logged; a program that cannot tell is better run than refused
    case platform::InstanceLock::Result::Acquired:
        singleInstance_->Watch([this] { OnRaiseRequest(); });
        break;
    }

    // 8.
    wxString appData;
    if (!wxGetEnv("APPDATA", &appData)) {
        FatalMessage("Environment variable APPDATA not defined", wxString::Format("%s Error", name));
        return false;
    }

    // 9: the log target, and toolkit assertions as its error lines.
    logTarget_ = new DBLog;
    wxLog::SetTimestamp("[%Y-%m-%d %H:%M:%S] ");
    previousLogTarget_ = wxLog::SetActiveTarget(logTarget_);
    wxLog::SetLogLevel(wxLOG_Debug);
    wxLog::SetVerbose(true);
    ToolkitAssertLog::Install();
    wxLogMessage("%s %s started", name, Benchmark::GetValue("version"));

    // 10-11.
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

    // 12.
    if (IsCompatibilityMode()) {
        ReportError("StandAloneApp::OnInit", wxString::Format("cannot run %s in compatibility mode", name));
        return false;
    }

    // 13: the controller with the real windows of a run, and the program's windows.
    controller_ = new Controller(this);
    controller_->SetWindowFactory(std::make_shared<ToolkitWindowFactory>());
    mainWindow_ = CreateMainWindow(title);
    statusOverlay_ = new HUD(nullptr);
    settingsWindow_ = new SettingsFrame(nullptr, wxID_ANY);
    settingsWindow_->LoadSettings(0);
    StartPowerNotices();

    // 14.
    if (State::GetStatus() == RunStatusNewRun)
        return StartNewRun();
    return ResumeRun();
}

bool StandAloneApp::StartNewRun()
{
    // No run is under way, so an auto-start value is the one a run wrote just before the
    // machine went down, as it was starting: nothing is to resume, and the entry must not start
    // the program at every log-in from now on.
    if (RemoveRunValue())
        wxLogWarning("%s: removed the auto-start entry of a run that never began", "StandAloneApp::StartNewRun");
    Settings::SetInt("max_retry", 5, 0);
    Settings::SetInt("retry_wait", 120, 0);
    Settings::SetInt("iteration_count", 1, 0);
    if (Settings::GetBool("no_reboot", 0)) {
        Settings::SetInt("max_retry", 0, 0);
        Settings::SetInt("retry_wait", 0, 0);
    }
    if (!ParseCommandLine(argc, argv, projectId_)) {
        ShowCommandLineUsage();
        return false;
    }
    wxString appData;
    wxGetEnv("APPDATA", &appData);
    ResetDataFolder(appData);
    mainWindow_->ShowEnergyTestBadge(0);
    Settings::SetValue("command_line", GetCommandLineText(), 0);
    if (HasCommandLineProject()) {
        Settings::SetInt("exit_application", 1, 0);
        wxCommandEvent start(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
        start.SetEventObject(this);
        AddPendingEvent(start);
    } else {
        settingsWindow_->LoadSettings(0);
        mainWindow_->Show();
    }
    return true;
}

bool StandAloneApp::ResumeRun()
{
    projectId_ = State::GetInt("project_id");
    const RunStatus status = State::GetStatus();
    // Once the battery reached the run's threshold, the machine going down is the run's end,
    // also when it went down again while the run put the machine back after the loop (each
    // start marks the status "unknown"): the steps after the loop run again whole, so that a
    // restore cut short by the power loss is not skipped.
    const bool batterySpent = Project::IsBatteryTest(projectId_) &&
                              (status == RunStatusBatteryDone ||
                               (status == RunStatusUnknown && Project::IsBatteryDone(projectId_)));
    if (batterySpent) {
        // The battery is spent: the run goes on after the loop. Outside the loop no retry may
        // jump back into it, so the loop's marks go too.
        State::SetInt("aggregation_id", Aggregation::GetIterationEndId());
        State::SetInt("is_iteration", 0);
        State::SetInt("last_checkpoint", -1);
    }
    if (status == RunStatusUnknown && !batterySpent)
        Project::SetError(projectId_, kUnexpectedReboot, ErrorTable().GetMessage(kUnexpectedReboot));
    State::SetStatus(RunStatusUnknown);
    if (Settings::GetBool("power_test", projectId_))
        AutoDetectCOM();
    if (!BeginRun()) {
        ReportError("StandAloneApp::OnInit", "Unable to start controller");
        return false;
    }
    return true;
}

int StandAloneApp::OnRun()
{
    if (handedOver_)
        return 0;
    try {
        const int result = wxApp::OnRun();
        return exitStatus_ != 0 ? exitStatus_ : result;
    } catch (const std::exception& error) {
        wxMessageBox(wxString::FromUTF8(error.what()), "exception", wxOK | wxCENTRE);
        return 1;
    }
}

int StandAloneApp::OnExit()
{
    if (handedOver_)
        return wxApp::OnExit();
    wxLogMessage("%s closing", ProductName());
    wxLogStatus("%s: Closing logger", "StandAloneApp::OnExit");
    Release();
    return wxApp::OnExit();
}

void StandAloneApp::Release()
{
    if (logTarget_ != nullptr) {
        logTarget_->Flush();
        if (wxLog::GetActiveTarget() == logTarget_)
            wxLog::SetActiveTarget(previousLogTarget_);
    }
    sleepNotices_.reset();
    submission_.reset();  // stops an upload under way
    // The controller's and harness's endpoints, timers and windows go before the database
    // they read; the log target after it, as it writes into it until then.
    delete startTimer_;
    startTimer_ = nullptr;
    delete harness_;
    harness_ = nullptr;
    delete controller_;
    controller_ = nullptr;
    if (databaseOpened_)
        SqlDatabase::Close();
    databaseOpened_ = false;
    delete logTarget_;
    logTarget_ = nullptr;
    singleInstance_.reset();
}

void StandAloneApp::ReportError(const wxString& origin, const wxString& message)
{
    RemoveRunKey();
    wxLogError("%s: %s", origin, message);
    wxMessageBox(message, wxString::Format("%s Error", ProductName()), wxOK | wxICON_ERROR);
}

bool StandAloneApp::RemoveRunValue()
{
    const platform::RegistryStore registry;
    if (!registry.ValueExists(RunKey, RunValueName))
        return false;
    registry.DeleteValue(RunKey, RunValueName);
    return true;
}

void StandAloneApp::RemoveRunKey()
{
    RemoveRunValue();
    State::ResetForNewRun();
    Settings::ResetToDefaults();
    Sysconfig::ResetStatusFromPriority();
}

void StandAloneApp::LoadFonts()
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

wxString StandAloneApp::GetAppPath() const
{
    // The kernel knows where the program is; argument 0 only when it cannot say.
    const wxString executable = GetExecutableFullPath();
    if (!executable.empty())
        return wxFileName(executable).GetPath();
    wxLogWarning("%s: Application path not found.", "StandAloneApp::GetAppPath");
    return wxString();
}

wxString StandAloneApp::GetExecutableFullPath() const
{
    const wxString path = wxStandardPaths::Get().GetExecutablePath();
    if (!path.empty() && wxFileName(path).IsAbsolute() && wxFileName::FileExists(path))
        return path;
    if (argc > 0) {
        wxFileName name(argv[0]);
        if (name.IsAbsolute())
            return name.GetFullPath();
        name.MakeAbsolute();
        if (name.FileExists())
            return name.GetFullPath();
    }
    wxLogWarning("%s: Full path not found.", "StandAloneApp::GetExecutableFullPath");
    return wxString();
}

bool StandAloneApp::IsCompatibilityMode() const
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

wxString StandAloneApp::WindowTitle()
{
    return wxString::Format("%s %s %s", Benchmark::GetValue("company"), ProductName(), Benchmark::GetValue("version"));
}

MainWindowCommands StandAloneApp::WindowCommands()
{
    MainWindowCommands commands;
    commands.settings = [this] {
        wxCommandEvent event(wxEVT_BUTTON, StandAloneFrame::ID_SETTINGS);
        OnSettings(event);
    };
    commands.submit = [this] {
        wxCommandEvent event(wxEVT_BUTTON, StandAloneFrame::ID_SUBMIT);
        OnSubmitResults(event);
    };
    commands.viewPdf = [this] {
        wxCommandEvent event(wxEVT_BUTTON, StandAloneFrame::ID_VIEW_PDF);
        OnViewPdf(event);
    };
    commands.exit = [this] {
        wxCommandEvent event(wxEVT_BUTTON, StandAloneFrame::ID_EXIT);
        OnClose(event);
    };
    commands.run = [this] {
        wxCommandEvent event(wxEVT_BUTTON, StandAloneFrame::ID_RUN);
        OnStart(event);
    };
    // The help page opens for the person at the desktop, as the report does: under sudo the
    // toolkit's browser launcher would start a browser as root.
    commands.openUrl = [](const wxString& url) { DocumentOpener().Open(url); };
    // A main window closed by the window manager ends the program, as the exit button does;
    // one replaced at the end of a run is destroyed without a close and ends nothing.
    commands.closed = [this] { ExitMainLoop(); };
    return commands;
}

StandAloneFrame* StandAloneApp::CreateMainWindow(const wxString& title)
{
    auto* frame = new StandAloneFrame(nullptr, wxID_ANY, WindowCommands());
    SetTopWindow(frame);
    frame->SetTitle(title);
    return frame;
}

void StandAloneApp::OnRaiseRequest()
{
    wxLogStatus("%s: another start of the program handed over to this one", "StandAloneApp::OnRaiseRequest");
    // During a run the main window stays hidden; the status overlay is what there is to see.
    wxWindow* window = GetTopWindow();
    if (window == nullptr || !window->IsShown())
        window = statusOverlay_ != nullptr && statusOverlay_->IsShown() ? statusOverlay_ : nullptr;
    if (window == nullptr)
        return;
    auto* frame = wxDynamicCast(window, wxTopLevelWindow);
    if (frame != nullptr && frame->IsIconized())
        frame->Iconize(false);
    window->Raise();
    // With a window manager, Raise alone may only mark the window as wanting attention.
    if (frame != nullptr)
        BringWindowToFront(frame->GetTitle());
}

void StandAloneApp::StartPowerNotices()
{
    sleepNotices_ = platform::SleepNotifier::Create();
    // Handled at once: a suspend notice must be logged before the machine sleeps.
    const bool started = sleepNotices_->Start([this](platform::SleepNotice notice) {
        wxCommandEvent event(notice == platform::SleepNotice::Suspending ? SV_EVT_POWER_SUSPENDED : SV_EVT_POWER_RESUME);
        event.SetInt(notice == platform::SleepNotice::Suspending ? 0 : 1);
        ProcessEvent(event);
    });
    if (!started)
        sleepNotices_.reset();
}

void StandAloneApp::wxFileList::DeleteAll()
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

wxDirTraverseResult StandAloneApp::wxFileList::OnFile(const wxString& filename)
{
    files.Add(filename);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult StandAloneApp::wxFileList::OnDir(const wxString& dirname)
{
    // A link to a folder is removed as the link it is; what it points to is not ours.
    if (wxFileName(dirname).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW)) {
        files.Add(dirname);
        return wxDIR_IGNORE;
    }
    directories.Add(dirname);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult StandAloneApp::wxFileList::OnOpenError(const wxString&)
{
    return wxDIR_IGNORE;
}

void StandAloneApp::SetDefaultAppData()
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

void StandAloneApp::ResetDataFolder(const wxString& appData)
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

// ----- the start, resumption and end of a run -----

wxString StandAloneApp::FreeProjectName(const wxArrayString& existing)
{
    wxString name;
    for (int number = 1; number <= 999; ++number) {
        name = wxString::Format("Project%03d", number);
        if (existing.Index(name, true) == wxNOT_FOUND)
            break;
    }
    return name;
}

int32_t StandAloneApp::TotalScripts(int64_t iterations, int64_t scriptsPerIteration)
{
    const int64_t total = iterations * scriptsPerIteration;
    if (total <= 0)
        return 1;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t StandAloneApp::ProgressPercent(int32_t scriptCount, int32_t totalScripts)
{
    if (totalScripts <= 0 || scriptCount <= 0)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(scriptCount) * 100 / totalScripts);
}

void StandAloneApp::OnStart(wxCommandEvent&)
{
    if (controller_ == nullptr) {
        ReportError("StandAloneApp::OnStart", "Invalid controller object");
        return;
    }
    // The command line's name was checked when it was parsed; a name typed or pasted into the
    // settings window meets the same rules here, before anything of the run is written.
    if (!HasCommandLineProject() && settingsWindow_ != nullptr) {
        const wxString problem = CommandLine::ProjectNameProblem(settingsWindow_->GetProjectName());
        if (!problem.empty()) {
            wxLogWarning("%s: project name refused: %s", "StandAloneApp::OnStart", problem);
            wxMessageDialog(settingsWindow_, problem, Benchmark::GetValue("benchmark_name"), wxOK | wxICON_WARNING)
                .ShowModal();
            return;
        }
    }
    controller_->DestroyStates();

    const int32_t iterations = Settings::GetInt("iteration_count", projectId_);
    const bool batteryRun = Settings::GetBool("battery_run", projectId_);
    const int32_t project = Project::Insert(wxString(), iterations, wxString(), false, false);
    if (project <= 0) {
        ReportError("StandAloneApp::OnStart", "Unable to start controller");
        return;
    }
    projectId_ = project;
    Project::SetBatteryStart(project, wxDateTime());
    Project::SetBatteryTest(project, batteryRun);
    State::SetInt("project_id", project);
    Settings::CopyDefaultsToProject(project);
    Sysconfig::CopyTemplateToProject(project);
    if (logTarget_ != nullptr)
        logTarget_->SetContext("Harness", project, 0, 0, 0);
    if (mainWindow_ != nullptr)
        mainWindow_->SetTrayTooltip("Collecting input...");
    Project::SetScenarioList(project, Scenario::GetEnabledAbbrs());

    wxString name = HasCommandLineProject() ? GetCommandLineProject()
                    : settingsWindow_ != nullptr ? settingsWindow_->GetProjectName()
                                                 : wxString();
    name.Replace(" ", "");
    if (name.empty()) {
        name = FreeProjectName(Project::GetNames());
        wxLogMessage("%s: empty project name provided, using %s instead", "StandAloneApp::OnStart", name);
    }
    Project::SetName(project, name);

    const bool batteryTest = Project::IsBatteryTest(project);
    if (batteryTest) {
        if (!Settings::GetBool("battery_user_enabled_iterations", project))
            Settings::SetInt("iteration_count", kEndlessIterations, project);
        Settings::SetInt("max_retry", 0, project);
    }
    const int32_t projectIterations = Settings::GetInt("iteration_count", project);
    Project::SetIterations(project, projectIterations);

    const bool energyAsked = Settings::GetBool("power_test", project);
    if (energyAsked) {
        AutoDetectCOM();
        Settings::SetInt("power_meter_type", VerifyComPort(Settings::GetInt("power_meter_com_port", project)), project);
        // Detection turns power_test off when no meter was found: such a run is no energy test.
        Project::SetEnergyTest(project, Settings::GetBool("power_test", project));
    }
    EnergyTestNotice::TellWhenDropped(project, energyAsked);

    const bool conditioning = Settings::GetBool("conditioning_run", project);
    State::SetInt("current_iteration", conditioning ? 0 : 1);
    int64_t scripts = 0;
    for (const wxString& abbr : Project::GetScenarioList(project))
        scripts += std::max<int32_t>(0, Scenario::GetScriptCount(Scenario::GetIdByAbbr(abbr)));
    const int64_t runs = static_cast<int64_t>(projectIterations) + (!batteryTest && conditioning ? 1 : 0);
    if (runs * scripts <= 0)
        wxLogWarning("%s: unable to get total number of scripts from aggregation file", "StandAloneApp::OnStart");
    Settings::SetInt("total_scripts", TotalScripts(runs, scripts), project);
    State::SetInt("script_count", 0);
    State::SetInt("first_run", 1);

    // The run marks itself under way only once its project is whole, and its auto-start value
    // (the program itself, quoted as a command line) is in place just before: a machine that
    // goes down from here on starts the program again, which ends the run through the error
    // clean-up; one that went down earlier leaves no run to resume (the half-made project is
    // never the run's), rather than a run resumed without its name and settings.
    const wxString command = "\"" + GetExecutableFullPath() + "\"";
    WriteRegistryString(RunKey, RunValueName, command);
    State::SetStatus(RunStatusUnknown);

    if (BeginRun())
        wxLogStatus("%s: Controller started successfully", "StandAloneApp::OnStart");
    else
        ReportError("StandAloneApp::OnStart", "Unable to start controller");
}

bool StandAloneApp::BeginRun()
{
    if (!CreateBenchmark())
        return false;
    SetInitialStatus();
    if (settingsWindow_ != nullptr)
        settingsWindow_->Hide();
    if (mainWindow_ != nullptr) {
        mainWindow_->Hide();
        mainWindow_->SetRunningTrayIcon();
    }
    if (statusOverlay_ != nullptr)
        statusOverlay_->Show(true);
    delete startTimer_;
    startTimer_ = new wxTimer(this, StartTimerId);
    startTimer_->StartOnce(StartDelayMs);
    return true;
}

bool StandAloneApp::CreateBenchmark()
{
    delete harness_;
    harness_ = new Harness(this);
    auto* controllerEnd = new LocalMessage(controller_, kEndpointController);
    auto* harnessEnd = new LocalMessage(harness_, kEndpointHarness, controllerEnd);
    controller_->SetChannel(controllerEnd);
    harness_->SetChannel(harnessEnd);
    if (!harnessEnd->Connect()) {
        wxLogError("%s: local message subsystem failed to initialize", "StandAloneApp::CreateBenchmark");
        return false;
    }
    if (!controller_->CreateStates()) {
        wxLogError("%s: failed to initialized the controller", "StandAloneApp::CreateBenchmark");
        return false;
    }
    return true;
}

void StandAloneApp::SetInitialStatus()
{
    if (statusOverlay_ == nullptr)
        return;
    statusOverlay_->SetProject(Project::GetName(State::GetInt("project_id")));
    statusOverlay_->SetScenario(" ");
    statusOverlay_->SetProgress(
        ProgressPercent(State::GetInt("script_count"), Settings::GetInt("total_scripts", projectId_)));
    statusOverlay_->SetStatus(wxString::Format("%s...", Language::Translate("Starting test")));
    UpdateRegistry workloadState;
    if (!workloadState.SetWorkloadStateReg(0))
        wxLogMessage("%s: Failed to update registry state", "StandAloneApp::SetInitialStatus");
    statusOverlay_->SetWorkloadStatus(workloadState.GetWorkloadStateReg());
    const int32_t iterations = Settings::GetInt("iteration_count", projectId_);
    statusOverlay_->SetIteration(State::GetInt("current_iteration"), iterations, false,
                                 iterations == kEndlessIterations);
    statusOverlay_->Refresh();
    statusOverlay_->Update();
}

void StandAloneApp::OnControllerStart(wxTimerEvent&)
{
    if (controller_ != nullptr && controller_->Run()) {
        wxLogStatus("%s: Controller started successfully", "StandAloneApp::OnControllerStart");
    } else {
        wxLogError("%s: Failed to start the controller", "StandAloneApp::OnControllerStart");
        if (statusOverlay_ != nullptr)
            statusOverlay_->SlideOut();
        if (mainWindow_ != nullptr) {
            mainWindow_->SetIdleTrayIcon();
            mainWindow_->Show();
            mainWindow_->Raise();
            mainWindow_->Update();
        }
        ReportError("StandAloneApp::OnControllerStart", "Unable to start controller");
    }
    delete startTimer_;
    startTimer_ = nullptr;
}

void StandAloneApp::OnControllerDone(ControllerDoneEvent&)
{
    const wxString script = ExpandEnvVars(wxString::Format("%s/ProcessResults.sh", "%BENCHMARK_DIR%/Automation"));
    if (wxFileName::FileExists(script)) {
        const int code = RunScriptDispatchingEvents(script);
        wxLogError("%s: ProcessResults.bat exited with %d exit code", "StandAloneApp::OnControllerDone", code);
    }

    const int32_t project = State::GetInt("project_id");
    const int32_t errorNumber = Project::GetErrorNumber(project);
    const wxString errorMessage = Project::GetErrorMessage(project);
    if (errorNumber > 0) {
        wxLogInfo("%s: Error(%d) Dumping Error Logs", "StandAloneApp::OnControllerDone", errorNumber);
        DumpErrorLogs(project);
    }

    if (Settings::GetBool("exit_application", projectId_)) {
        wxLogInfo("%s: Exit Application", "StandAloneApp::OnControllerDone");
        if (mainWindow_ != nullptr)
            mainWindow_->Close(true);
        mainWindow_ = nullptr;
        if (statusOverlay_ != nullptr)
            statusOverlay_->Close(true);
        statusOverlay_ = nullptr;
        RemoveRunKey();
        if (errorNumber > 0) {
            ShowCompletionDialog(errorNumber, errorMessage);
            // A run without a person to read the window still tells its caller it failed.
            exitStatus_ = 1;
        }
        ExitMainLoop();
        return;
    }

    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (mainWindow_ != nullptr) {
        mainWindow_->DestroyTaskbarIcon();
        // The settings window may be its child; it is the application's, not the old window's.
        if (settingsWindow_ != nullptr && settingsWindow_->GetParent() == mainWindow_)
            settingsWindow_->Reparent(nullptr);
        mainWindow_->Destroy();
        mainWindow_ = nullptr;
    }
    Benchmark::SetValue("language", Language::GetLanguage());
    mainWindow_ = CreateMainWindow(WindowTitle());
    mainWindow_->SetIdleTrayIcon();
    mainWindow_->Show();
    mainWindow_->Raise();
    mainWindow_->Update();
    RemoveRunKey();
    if (settingsWindow_ != nullptr)
        settingsWindow_->LoadSettings(0);
    ShowCompletionDialog(errorNumber, errorMessage);
}

void StandAloneApp::ShowCompletionDialog(int32_t errorNumber, const wxString& message)
{
    // A window whose button was pressed has destroyed itself, and the weak reference knows.
    if (completionDialog_)
        completionDialog_->Destroy();
    const bool failed = errorNumber != 0;
    const wxString subheading = failed ? "Failed" : "Completed";
    const wxString name = ProductName();
    auto* dialog = new CustomDialog(this, name, wxString(), false, true);
    completionDialog_ = dialog;
    dialog->SetButtonLabel("Ok");
    dialog->SetMessageColour(kRed);
    dialog->SetSubheadingColour(failed ? kRed : kGreen);
    dialog->SetMessage(message);
    dialog->SetHeading(name + " ");
    dialog->SetSubheading(subheading);
    dialog->EnableButton(true);
    if (!dialog->IsShown()) {
        dialog->Show();
        dialog->Update();
    }
}

// ----- the controller's events, the windows' commands and the machine's notices -----

wxString StandAloneApp::StateTooltip(int32_t state)
{
    switch (state) {
    case 0x10000001: return "Ready";
    case 0x10000002: return "Connected";
    case 0x10000003: return "Verify Configuration";
    case 0x10000004: return "Reconnecting";
    case 0x10000005: return "Running";
    case 0x10000006: return "Battery";
    case 0x10000007: return "Error";
    case 0x10000008: return "Cancel";
    case 0x10000009: return "Done";
    default: return "Invalid";
    }
}

wxString StandAloneApp::ScenarioWithRetries(const wxString& scenario, int32_t retryCount)
{
    if (retryCount <= 0)
        return scenario;
    return scenario + wxString::Format(" (%d %s)", retryCount, retryCount == 1 ? "retry" : "retries");
}

void StandAloneApp::OnStateChanged(StateChangedEvent& event)
{
    const wxString tooltip = StateTooltip(event.GetState());
    if (tooltip != "Invalid") {
        if (statusOverlay_ != nullptr) {
            statusOverlay_->Refresh();
            statusOverlay_->Update();
        }
    } else if (statusOverlay_ != nullptr) {
        statusOverlay_->SlideOut();
    }
    if (mainWindow_ != nullptr)
        mainWindow_->SetTrayTooltip(tooltip);
}

void StandAloneApp::OnStatusUpdate(StatusEvent& event)
{
    if (statusOverlay_ == nullptr)
        return;
    if (event.IsProgressValid())
        statusOverlay_->SetProgress(event.GetProgress());
    if (event.IsStatusMessageValid())
        statusOverlay_->SetStatus(event.GetStatusMessage());
    if (event.IsProjectValid())
        statusOverlay_->SetProject(event.GetProject());
    if (event.IsScenarioValid())
        statusOverlay_->SetScenario(ScenarioWithRetries(event.GetScenario(), State::GetInt("retry_count")));
    if (event.IsBatteryPercentValid())
        statusOverlay_->SetBatteryLevel(event.GetBatteryPercent(), event.IsPlugged());
    if (event.IsBatteryEstimateValid())
        statusOverlay_->SetEstimatedBatteryLife(event.GetBatteryEstimate());
    if (event.IsPerformanceEstimateValid())
        statusOverlay_->SetEstimatedPerformance(event.GetPerformanceEstimate());
    if (event.IsWlStatusMessageValid())
        statusOverlay_->SetWorkloadStatus(event.GetWlStatusMessage());
    const int32_t iterations = Settings::GetInt("iteration_count", projectId_);
    statusOverlay_->SetIteration(State::GetInt("current_iteration"), iterations, false,
                                 iterations == kEndlessIterations);
}

void StandAloneApp::OnStop(wxCommandEvent&)
{
    // Within the first seconds the controller has not started: the start is called off
    // here, or its timer would start the run the person has just stopped.
    const bool starting = IsStartTimerRunning();
    if (startTimer_ != nullptr) {
        startTimer_->Stop();
        delete startTimer_;
        startTimer_ = nullptr;
    }
    if (controller_ != nullptr)
        controller_->Abort();
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (settingsWindow_ != nullptr)
        settingsWindow_->Hide();
    if (mainWindow_ != nullptr)
        mainWindow_->SetIdleTrayIcon();
    if (starting) {
        // No controller will report the end: the run ends here as a cancelled one would.
        wxLogStatus("%s: the run was stopped before the controller started", "StandAloneApp::OnStop");
        State::SetStatus(RunStatusCanceled);
        RemoveRunKey();
        if (mainWindow_ != nullptr) {
            mainWindow_->Show();
            mainWindow_->Raise();
        }
    }
}

void StandAloneApp::OnAbout(wxCommandEvent& event)
{
    if (mainWindow_ != nullptr)
        mainWindow_->OnAbout(event);
}

void StandAloneApp::OnSettings(wxCommandEvent&)
{
    const wxPoint position = mainWindow_ != nullptr ? mainWindow_->GetPosition() : wxDefaultPosition;
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    if (mainWindow_ != nullptr)
        mainWindow_->Hide();
    if (settingsWindow_ == nullptr) {
        settingsWindow_ = new SettingsFrame(mainWindow_, wxID_ANY);
        settingsWindow_->LoadSettings(0);
    }
    SetTopWindow(settingsWindow_);
    settingsWindow_->Show();
    settingsWindow_->Move(position);
    settingsWindow_->Raise();
    settingsWindow_->Update();
}

void StandAloneApp::OnSettingsBack(wxCommandEvent&)
{
    if (settingsWindow_ == nullptr || mainWindow_ == nullptr)
        return;
    const wxPoint position = settingsWindow_->GetPosition();
    if (statusOverlay_ != nullptr)
        statusOverlay_->SlideOut();
    settingsWindow_->Hide();
    SetTopWindow(mainWindow_);
    mainWindow_->Show();
    mainWindow_->Move(position);
    mainWindow_->Raise();
    mainWindow_->Update();
}

void StandAloneApp::OnSystemConfig(wxCommandEvent&)
{
    LaunchSystemConfig();
}

void StandAloneApp::OnClose(wxCommandEvent& event)
{
    wxLogStatus("%s: standaloneapp is about to close", "StandAloneApp::OnClose");
    delete harness_;
    harness_ = nullptr;
    RemoveRunKey();
    // Each window destroys itself on its close; the pointers go with them.
    if (statusOverlay_ != nullptr)
        statusOverlay_->Close();
    statusOverlay_ = nullptr;
    if (settingsWindow_ != nullptr)
        settingsWindow_->Close();
    settingsWindow_ = nullptr;
    if (mainWindow_ != nullptr)
        mainWindow_->CloseFrame(event);
    mainWindow_ = nullptr;
    wxLogStatus("%s: standaloneframe has closed", "StandAloneApp::OnClose");
}

void StandAloneApp::OnPowerSuspended(wxCommandEvent& event)
{
    wxLogStatus("%s: system went to sleep/standby (event type: %d)", "StandAloneApp::OnPowerSuspended",
                static_cast<int>(event.GetEventType()));
}

void StandAloneApp::OnPowerResume(wxCommandEvent& event)
{
    wxLogStatus("%s: system wakeup (event type: %d)", "StandAloneApp::OnPowerResume",
                static_cast<int>(event.GetEventType()));
}
