// The program itself (bin/sorvane25 of the test's install copy), started as a person or the
// autostart entry starts it, on the test run's X display and in the test's host folder.
#include "AppTestSupport.h"
#include "WindowShot.h"

#include "app/StandAloneApp.h"
#include "app/RunSession.h"
#include "common/KeyFile.h"
#include "common/Registry.h"
#include "database/Benchmark.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "database/SqlDatabase.h"
#include "database/State.h"
#include "database/Sysconfig.h"
#include "platform/Firewall.h"
#include "platform/HostFirewall.h"
#include "platform/HostPaths.h"
#include "platform/PowerSchemeStore.h"
#include "platform/Process.h"
#include "platform/ScreenSaver.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"
#include "support/Watchdog.h"
#include "support/XWindowShot.h"
#include "sysconfig/SystemConfigApp.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/taskbar.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string ProgramPath()
{
    return testsupport::InstallDir() + "/bin/sorvane25";
}

std::string DatabasePath()
{
    return testsupport::InstallDir() + "/Config/Sorvane25.db";
}

// Starts the program with its standard error in a file of the scratch folder.
struct Started {
    platform::Process process;
    std::string errors;
};

void Start(Started& program, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> argv = {ProgramPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ProcessOptions options;
    program.errors = testsupport::MakeTempDir("err") + "/stderr.txt";
    options.error = platform::ProcessStream::File;
    options.errorFile = program.errors;
    ASSERT_TRUE(program.process.Start(argv, options)) << ProgramPath();
}

// Checks a condition now and then until it holds or the time is up; a child that ends
// meanwhile ends the wait too.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit, platform::Process* child = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        if (child != nullptr && !child->Running())
            return done();
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

// ----- the X display: finding, photographing and closing another process's windows -----

class XDisplay {
public:
    XDisplay() : display_(XOpenDisplay(nullptr)) {}
    ~XDisplay()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    bool IsOk() const { return display_ != nullptr; }

    /// A viewable window whose title holds the text (exactly, with exact set); 0 when none.
    Window Find(const std::string& text, bool exact) { return Find(DefaultRootWindow(display_), text, exact); }

    /// Saves the window's pixels as test-artifacts/<name>.png.
    void Shoot(Window window, const std::string& name)
    {
        testsupport::ShootXWindow(DisplayString(display_), window, name);
    }

    /// Asks the window to close, as a window manager's close button does.
    void Close(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    std::string Title(Window window)
    {
        std::string title;
        XTextProperty property{};
        if (XGetWMName(display_, window, &property) && property.value != nullptr) {
            title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return title;
    }

    Window Find(Window parent, const std::string& text, bool exact)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, parent, &attributes) && attributes.map_state == IsViewable) {
            const std::string title = Title(parent);
            if (exact ? title == text : title.find(text) != std::string::npos)
                return parent;
        }
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = Find(children[i], text, exact);
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* display_;
};

// ----- the install's database, opened by the test while the program is not running -----

class InstallDatabase {
public:
    InstallDatabase()
    {
        ok_ = SqlDatabase::Open(wxString::FromUTF8(DatabasePath()), wxString::FromUTF8(KeyFile::Get(KeyFile::DatabaseKey))) == 0;
    }
    ~InstallDatabase() { SqlDatabase::Close(); }
    bool IsOk() const { return ok_; }
    void Sql(const std::string& sql) { EXPECT_EQ(SqlDatabase::Exec(wxString::FromUTF8(sql), nullptr, nullptr), 0) << sql; }

private:
    bool ok_ = false;
};


// The product name, which the main window's title holds; empty when the database cannot be read.
std::string InstallProductName()
{
    InstallDatabase database;
    return database.IsOk() ? Benchmark::GetValue("benchmark_name").utf8_string() : std::string();
}

int CountInstallLogLines(const std::string& fragment)
{
    InstallDatabase database;
    return apptest::CountLogLines(fragment);
}

// Every file of a folder with its content, to show that a failed start changed nothing.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = testsupport::ReadFile(entry.path().string());
    return files;
}

// The lines of a record in the host folder (actions.log, progress.log) that hold the fragment.
int CountHostRecordLines(const std::string& record, const std::string& fragment)
{
    std::ifstream in(platform::HostPaths::Source(record));
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

int CountRecordedActions(const std::string& fragment)
{
    return CountHostRecordLines("actions.log", fragment);
}

int CountRecordedReboots()
{
    return CountRecordedActions("\treboot");
}

// The install's database damaged inside a page, its header intact: the file opens, and only
// a read of that page fails.
std::string DamageInsideAPage(const std::string& original)
{
    constexpr size_t kOffset = 50000;
    std::string damaged = original;
    for (size_t i = kOffset; i < kOffset + 4 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    return damaged;
}


}  // namespace

TEST(Program, StartsWithItsMainWindowAndASecondStartHandsOverToIt)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the program's start and hand-over", 240);
    const std::string title = InstallProductName();
    ASSERT_FALSE(title.empty());
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    Started first;
    Start(first);
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = x.Find(title, false)) != 0; }, 120s, &first.process))
        << testsupport::ReadFile(first.errors);
    std::this_thread::sleep_for(1s);  // let it paint
    x.Shoot(window, "program-main-window");

    Started second;
    Start(second);
    const auto ended = second.process.WaitFor(120s);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->HasExited());
    EXPECT_EQ(ended->Code(), 0) << testsupport::ReadFile(second.errors);
    EXPECT_TRUE(first.process.Running());
    EXPECT_TRUE(WaitFor([] { return CountInstallLogLines("handed over to this one") == 1; }, 60s));
    first.process.Terminate();
}

TEST(Program, StartWithoutAUsableDatabaseShowsTheFatalMessageAndChangesNothing)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the program's refused starts", 600);
    const std::string config = testsupport::InstallDir() + "/Config";
    const std::string database = config + "/Sorvane25.db";
    const std::string keys = config + "/Sorvane25.keys";
    const std::string original = testsupport::ReadFile(database);
    const std::string originalKeys = testsupport::ReadFile(keys);
    ASSERT_FALSE(original.empty());

    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* message;
        std::string cause;                   // what the damage is, in words
        std::vector<std::string> arguments;  // a run the command line starts at once
    };
    ASSERT_GT(original.size(), 50004u);
    const std::string notADatabase = "\nThe database library says: " + SqlDatabase::ErrorText(26).utf8_string() + ".";
    const std::vector<Case> cases = {
        {"missing-database", [&] { std::filesystem::remove(database); }, "Failed to find DB file", ""},
        {"empty-database", [&] { testsupport::WriteFile(database, ""); }, "Failed to open DB file",
         "(1), please reinstall benchmark\nThe file is empty."},
        {"corrupted-database",
         [&] { testsupport::WriteFile(database, std::string(original.size(), '\x5a')); },
         "Failed to open DB file", "(26), please reinstall benchmark" + notADatabase},
        {"missing-key-file", [&] { std::filesystem::remove(keys); }, "Failed to open DB file",
         "(1), please reinstall benchmark\nThe key file " + keys + " is missing or holds no database key."},
        {"foreign-key-file",
         [&] {
             std::filesystem::remove(keys);
             std::string error;
             ASSERT_TRUE(KeyFile::Create(keys, error)) << error;
         },
         "Failed to open DB file", "(26), please reinstall benchmark" + notADatabase},
        {"damaged-page", [&] { testsupport::WriteFile(database, DamageInsideAPage(original)); },
         "Failed to open DB file",
         "(11), please reinstall benchmark\nThe database library says: database disk image is malformed.",
         {"-p", "Damaged"}},
        {"no-translation-table",
         [&] {
             InstallDatabase install;
             install.Sql("DROP TABLE translate");
         },
         "please reinstall benchmark", "", {"-p", "Untranslated"}},
    };
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.damage();
        const auto before = Snapshot(config);
        Started program;
        Start(program, test.arguments);
        Window box = 0;
        EXPECT_TRUE(WaitFor([&] { return (box = x.Find("Fatal Error", true)) != 0; }, 120s, &program.process));
        if (box != 0) {
            std::this_thread::sleep_for(500ms);
            x.Shoot(box, std::string("program-fatal-") + test.name);
            x.Close(box);
        }
        const auto ended = program.process.WaitFor(60s);
        ASSERT_TRUE(ended.has_value());
        EXPECT_TRUE(ended->HasExited());
        EXPECT_NE(ended->Code(), 0);
        EXPECT_NE(testsupport::ReadFile(program.errors).find(test.message), std::string::npos)
            << testsupport::ReadFile(program.errors);
        EXPECT_NE(testsupport::ReadFile(program.errors).find(test.cause), std::string::npos)
            << testsupport::ReadFile(program.errors);
        EXPECT_EQ(Snapshot(config), before);
        EXPECT_FALSE(std::filesystem::exists(platform::HostPaths::Source("run/sorvane25.raise")));
        // No run began: no auto-start entry, and the network as it was.
        EXPECT_FALSE(std::filesystem::exists(apptest::RunEntry()));
        EXPECT_FALSE(std::filesystem::exists(platform::HostFirewall::Path()));
        EXPECT_EQ(CountRecordedActions("\tfirewall"), 0);

        std::filesystem::remove(database);
        testsupport::WriteFile(database, original);
        std::filesystem::remove(keys);
        testsupport::WriteFile(keys, originalKeys);
        std::filesystem::permissions(keys, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST(Program, AResumeOnADamagedDatabasePutsTheMachineBackBeforeItTells)
{
    // The machine restarted in a run that had blocked the network, taken an interface off its
    // network and kept the display awake; meanwhile the database was damaged inside a page.
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a resume on a damaged database", 300);
    const std::string database = DatabasePath();
    {
        InstallDatabase install;
        ASSERT_TRUE(install.IsOk());
        const int32_t project = Project::Insert("Interrupted", 1, "PR", false, false);
        ASSERT_GT(project, 0);
        Settings::CopyDefaultsToProject(project);
        State::SetInt("project_id", project);
        State::SetValue("status", "unknown");
        // Its configuration applied, the automatic-updates item too: what only the database
        // could put back is named in the message.
        install.Sql("UPDATE sysconfig SET status = 1 WHERE name = 'DisableAutomaticUpdates'");
        ASSERT_EQ(Sysconfig::CopyTemplateToProject(project), 0);
        const testsupport::LogCapture log;
        ASSERT_TRUE(SystemConfigApp().Run(project)) << log.Text();
    }
    ASSERT_FALSE(std::filesystem::exists(database + "-wal"));
    const std::string damaged = DamageInsideAPage(testsupport::ReadFile(database));
    testsupport::WriteFile(database, damaged);
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"" + ProgramPath() + "\""));
    ASSERT_TRUE(platform::Firewall::Create()->SetBlocking(true));
    const std::string networkRecord = platform::HostPaths::Store("network-record");
    const std::string powerRecord = platform::HostPaths::Store("power-effect");
    testsupport::WriteFile(networkRecord, "interfacename:eth0\n    IP Address: 10.0.0.2\n");
    testsupport::WriteFile(powerRecord, "screensaver=600\n");
    ASSERT_TRUE(platform::ScreenSaver::SetTimeout(0));

    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    Started program;
    Start(program);  // as the auto-start entry starts it
    Window box = 0;
    const bool told = WaitFor([&] { return (box = x.Find("Fatal Error", true)) != 0; }, 120s, &program.process);
    if (!told)
        program.process.Terminate();
    ASSERT_TRUE(told) << testsupport::ReadFile(program.errors);
    // While the message waits for a person, the machine is already as it was before the run.
    EXPECT_EQ(platform::Firewall::Create()->IsBlocking(), std::optional<bool>(false));
    EXPECT_EQ(CountRecordedActions("\tnetwork\teth0\ton"), 1);
    EXPECT_FALSE(std::filesystem::exists(networkRecord));
    uint32_t screenSaver = 0;
    EXPECT_TRUE(platform::ScreenSaver::GetTimeout(screenSaver));
    EXPECT_EQ(screenSaver, 600u);
    EXPECT_FALSE(std::filesystem::exists(powerRecord));
    EXPECT_FALSE(std::filesystem::exists(apptest::RunEntry()));
    std::this_thread::sleep_for(500ms);
    x.Shoot(box, "program-fatal-resume-damaged-page");
    x.Close(box);
    const auto ended = program.process.WaitFor(60s);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->HasExited());
    EXPECT_NE(ended->Code(), 0);
    const std::string said = testsupport::ReadFile(program.errors);
    EXPECT_NE(said.find("please reinstall benchmark"), std::string::npos) << said;
    EXPECT_NE(said.find("run under way"), std::string::npos) << said;
    EXPECT_NE(said.find("The database library says: database disk image is malformed."), std::string::npos) << said;
    EXPECT_NE(said.find("sudo rm " + platform::PowerSchemeStore::Path()), std::string::npos) << said;
    EXPECT_NE(said.find("sudo systemctl enable --now apt-daily.timer apt-daily-upgrade.timer"), std::string::npos)
        << said;
    // Nothing ran into the damaged file.
    EXPECT_EQ(testsupport::ReadFile(database), damaged);
    EXPECT_EQ(CountRecordedReboots(), 0);
}

TEST(Program, ARebootStepEndsTheProgramAndItsAutostartResumesAfterTheStep)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a run across a reboot", 600);
    {
        InstallDatabase database;
        ASSERT_TRUE(database.IsOk());
        database.Sql("DELETE FROM aggregation");
        database.Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'reboot'), "
                     "(2, 0, 'iteration_begin'), (3, 0, 'iteration_end'), (4, 0, 'error_begin'), "
                     "(5, 0, 'retry'), (6, 0, 'fatal_begin')");
        database.Sql("UPDATE settings SET value = '0' WHERE name = 'no_reboot' AND project_id IS NULL");
        // A run on AC: the host folder has no battery to unplug.
        database.Sql("UPDATE settings SET value = '0' WHERE name = 'battery_run' AND project_id IS NULL");
    }

    // A command-line run: the reboot step records the restart, and the program ends as the
    // machine would end it.
    Started run;
    Start(run, {"-p", "Across Reboot"});
    auto ended = run.process.WaitFor(300s);
    ASSERT_TRUE(ended.has_value()) << testsupport::ReadFile(run.errors);
    EXPECT_EQ(ended->Code(), 0) << testsupport::ReadFile(run.errors);
    EXPECT_EQ(CountRecordedReboots(), 1);
    ASSERT_TRUE(std::filesystem::exists(apptest::RunEntry()));
    const std::string entry = testsupport::ReadFile(apptest::RunEntry());
    EXPECT_NE(entry.find(ProgramPath()), std::string::npos) << entry;
    {
        InstallDatabase database;
        EXPECT_EQ(State::GetStatus(), RunStatusResume);
    }

    // Started again as the session starts its autostart entries: without arguments. The run
    // ends failed (its list has no scenario to score): its window waits for the person, and
    // the program ends once they have closed it.
    const std::string title = InstallProductName();
    ASSERT_FALSE(title.empty());
    Started resumed;
    Start(resumed);
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = x.Find(title, true)) != 0; }, 300s, &resumed.process))
        << testsupport::ReadFile(resumed.errors);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(x.Find(title, true), window) << "the window went before the person closed it";
    x.Close(window);
    ended = resumed.process.WaitFor(60s);
    ASSERT_TRUE(ended.has_value()) << testsupport::ReadFile(resumed.errors);
    EXPECT_EQ(ended->Code(), 1) << testsupport::ReadFile(resumed.errors);
    EXPECT_NE(testsupport::ReadFile(resumed.errors).find("the run of project \"AcrossReboot\" failed with error "),
              std::string::npos);
    EXPECT_EQ(CountRecordedReboots(), 1);  // resumed after the step, not at it
    EXPECT_FALSE(std::filesystem::exists(apptest::RunEntry()));
    {
        InstallDatabase database;
        EXPECT_EQ(State::GetStatus(), RunStatusNewRun);
        const int32_t project = Project::GetMaxId();
        EXPECT_EQ(Project::GetName(project), "AcrossReboot");  // blanks are taken out
        EXPECT_NE(Project::GetErrorNumber(project), 2018);   // the restart was expected
        EXPECT_TRUE(Project::GetEndTime(project).IsValid());
    }
}

TEST(Program, HelpAndARefusedCommandLinePrintTheUsageOnceTheSameWithAndWithoutADisplay)
{
    // Without a display the toolkit cannot start; the usage still reaches the person, and the
    // program ends as a refused command line ends it, having written nothing. With one it is
    // told the same way, and once.
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the usage with and without a display", 300);
    const auto before = Snapshot(testsupport::InstallDir() + "/Config");
    struct Case {
        std::vector<std::string> arguments;
        std::string word;  // what the terminal must say beside the usage
    };
    const std::vector<Case> cases = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"--bogus"}, "bogus"},
        {{"-i", "0"}, "out of range"},
        {{"-j"}, "requires a value"},
        {{"-j", "/dev/ttyUSB0"}, "'/dev/ttyUSB0' is not a correct numeric value"},
    };
    for (const Case& c : cases) {
        std::string usages[2];
        for (const bool display : {false, true}) {
            SCOPED_TRACE(c.arguments[0] + (display ? " with a display" : " without a display"));
            std::vector<std::string> argv = {ProgramPath()};
            argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
            platform::ProcessOptions options;
            if (!display)
                options.removedEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
            const std::string errors = testsupport::MakeTempDir("err") + "/stderr.txt";
            options.error = platform::ProcessStream::File;
            options.errorFile = errors;
            platform::Process program;
            ASSERT_TRUE(program.Start(argv, options));
            const auto status = program.WaitFor(120s);
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(status->HasExited() && status->Code() == 255);
            const std::string said = testsupport::ReadFile(errors);
            const size_t usage = said.find("Usage:");
            ASSERT_NE(usage, std::string::npos) << said;
            EXPECT_EQ(said.find("Usage:", usage + 1), std::string::npos) << said;
            EXPECT_NE(said.substr(0, usage).find(c.word), std::string::npos) << said;
            EXPECT_EQ(said.find("GTK"), std::string::npos) << said;
            // The items that "-sc" switches, and what "-j"'s number stands for.
            for (const char* text : {"--energytest", "all=on|off", "FirewallRules=on|off", "/dev/ttyUSB<n> is n+1",
                                     "/dev/ttyACM<n> is n+101"})
                EXPECT_NE(said.find(text), std::string::npos) << text << ": " << said;
            // What the sanitizers add at the end is not the program's.
            usages[display ? 1 : 0] = said.substr(usage, said.find("\n-----", usage) - usage);
        }
        EXPECT_EQ(usages[0], usages[1]);
    }
    EXPECT_EQ(Snapshot(testsupport::InstallDir() + "/Config"), before);
}

TEST(Program, SaysAtItsStartWhenTheDesktopHasNoNotificationAreaForItsStop)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("the start with and without a notification area", 300);
    const std::string sentence = "Stop then lives only in the verification window";
    const std::string title = InstallProductName();
    ASSERT_FALSE(title.empty());
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    int told = 0;
    for (const bool trayHost : {false, true}) {
        SCOPED_TRACE(trayHost ? "with a tray host" : "without a tray host");
        platform::Process host;
        if (trayHost) {
            platform::ProcessOptions quiet;
            quiet.output = platform::ProcessStream::Null;
            quiet.error = platform::ProcessStream::Null;
            ASSERT_TRUE(host.Start({"trayer", "--edge", "top", "--align", "left"}, quiet))
                << "trayer is installed by scripts/install-deps.sh";
            ASSERT_TRUE(WaitFor([] { return wxTaskBarIcon::IsAvailable(); }, 30s));
        }
        Started program;
        Start(program);
        ASSERT_TRUE(WaitFor([&] { return x.Find(title, false) != 0; }, 120s, &program.process))
            << testsupport::ReadFile(program.errors);
        told += trayHost ? 0 : 1;
        // The start's lines are in the log once the window is up.
        EXPECT_EQ(CountInstallLogLines(sentence), told);
        const std::string said = testsupport::ReadFile(program.errors);
        EXPECT_EQ(said.find(sentence) != std::string::npos, !trayHost) << said;
        // The extension as GNOME's Extensions app lists Debian 12's package.
        EXPECT_EQ(said.find("the extension \"Ubuntu AppIndicators\" (Debian package "
                            "gnome-shell-extension-appindicator)") != std::string::npos,
                  !trayHost)
            << said;
        // A simulated machine's terminal shows what the program tells, as it shows its other
        // notices: through the host folder's progress record.
        EXPECT_EQ(CountHostRecordLines("progress.log", "\tnotice\tThis desktop has no notification area"), told);
        program.process.Terminate();
        if (trayHost)
            host.Terminate();
    }
}

TEST(Program, ARelativeInstallFolderThatNamesNoFolderIsRefusedWithWhereItWasLookedFor)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a relative install folder that names nothing", 120);
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    platform::ProcessOptions options;
    options.workingDirectory = testsupport::ScratchDir();
    options.environment = {{"BENCHMARK_DIR", "build/install"}};
    const std::string errors = testsupport::MakeTempDir("err") + "/stderr.txt";
    options.error = platform::ProcessStream::File;
    options.errorFile = errors;
    platform::Process program;
    ASSERT_TRUE(program.Start({ProgramPath()}, options));
    Window box = 0;
    EXPECT_TRUE(WaitFor([&] { return (box = x.Find("Fatal Error", true)) != 0; }, 60s, &program));
    if (box != 0)
        x.Close(box);
    const auto ended = program.WaitFor(60s);
    ASSERT_TRUE(ended.has_value());
    EXPECT_NE(ended->Code(), 0);
    const std::string said = testsupport::ReadFile(errors);
    EXPECT_NE(said.find("BENCHMARK_DIR (\"build/install\") names no folder seen from the working folder "
                        + testsupport::ScratchDir()),
              std::string::npos)
        << said;
}

// A run whose end finds the disk of the machine's stores full (a file system of the test's own,
// in a mount namespace of its own) ends failed with the machine as the run set it and says that
// the next start puts it back; its entry starts the program again, and that start, with room,
// puts the stores back before its window and says so on standard error and in the log.
TEST(Program, APutBackThatMeetsAFullDiskIsFinishedByTheNextStartWithRoom)
{
    REQUIRE_SCREEN();
    testsupport::Watchdog watchdog("a put-back on a full disk, then a start with room", 600);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
    const std::string store = platform::HostPaths::StoreDir();
    std::filesystem::create_directories(store);
    ASSERT_EQ(mount("tmpfs", store.c_str(), "tmpfs", 0, "size=4m,mode=755"), 0) << std::strerror(errno);
    struct Unmount {
        std::string folder;
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount{store};
    const std::string title = InstallProductName();
    ASSERT_FALSE(title.empty());
    // What this process logs as it configures the machine stays out of the toolkit's boxes.
    testsupport::LogCapture log;

    // A run on AC after its loop, the machine configured by it (the run's power scheme active;
    // no network block, whose lifting needs no room and removes its record, which would make
    // room for the rest); then the machine restarted, and the disk filled meanwhile.
    std::string scheme;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(scheme));
    {
        InstallDatabase database;
        ASSERT_TRUE(database.IsOk());
        database.Sql("DELETE FROM aggregation");
        database.Sql("INSERT INTO aggregation (id, scenario_id, type) VALUES (1, 0, 'iteration_begin'), "
                     "(2, 0, 'iteration_end'), (3, 0, 'enablenetwork'), (4, 0, 'restoresystemconfig'), "
                     "(5, 0, 'error_begin'), (6, 0, 'retry'), (7, 0, 'fatal_begin'), (8, 0, 'enablenetwork'), "
                     "(9, 0, 'restoresystemconfig')");
        const int32_t project = Project::Insert("FullDisk", 1, "PR", false, false);
        ASSERT_GT(project, 0);
        Settings::CopyDefaultsToProject(project);
        ASSERT_EQ(Sysconfig::CopyTemplateToProject(project), 0);
        database.Sql("UPDATE sysconfig SET status = 0 WHERE name = 'FirewallRules' AND project_id = " +
                     std::to_string(project));
        ASSERT_TRUE(SystemConfigApp().Run(project));
        State::SetInt("project_id", project);
        State::SetValue("status", "resume");
        State::SetInt("aggregation_id", 2);
        State::SetInt("verification_step_completed", 1);
    }
    ASSERT_TRUE(WriteRegistryString(RunSession::RunKey, RunSession::RunValueName, "\"" + ProgramPath() + "\""));
    const std::string filler = store + "/filler";
    ASSERT_EQ(testsupport::FillWithAFile(filler), ENOSPC);

    // Started by its entry, the run ends failed: the machine stays as the run set it, and the
    // program says that the next start puts it back.
    const std::string left = "the machine could not be put back whole at the end of project \"FullDisk\" (No space "
                             "left on device); its own settings are kept, and the next start of the program puts "
                             "them back";
    Started ending;
    Start(ending);
    // Its end is over once the run is reset (its completion window then waits for a person).
    const bool ended = WaitFor(
        [&] {
            InstallDatabase database;
            return State::GetStatus() == RunStatusNewRun;
        },
        240s, &ending.process);
    ending.process.Terminate();
    ASSERT_TRUE(ended) << testsupport::ReadFile(ending.errors);
    const std::string endSaid = testsupport::ReadFile(ending.errors);
    EXPECT_NE(endSaid.find(left), std::string::npos) << endSaid;
    EXPECT_TRUE(std::filesystem::exists(apptest::RunEntry()));

    // Room is made; the next log-in's start puts the stores back before its window is up, says
    // so, and leaves nothing to start it again.
    ASSERT_EQ(std::remove(filler.c_str()), 0);
    const std::string back = "the machine's settings that project \"FullDisk\" could not put back at its end are put "
                             "back now";
    XDisplay x;
    ASSERT_TRUE(x.IsOk());
    Started next;
    Start(next);
    const bool up = WaitFor([&] { return x.Find(title, false) != 0; }, 120s, &next.process);
    next.process.Terminate();
    ASSERT_TRUE(up) << testsupport::ReadFile(next.errors);
    EXPECT_NE(testsupport::ReadFile(next.errors).find(back), std::string::npos)
        << testsupport::ReadFile(ending.errors) << "\n-----\n" << testsupport::ReadFile(next.errors);
    EXPECT_EQ(CountInstallLogLines(back), 1);
    std::string active;
    ASSERT_TRUE(platform::PowerSchemeStore().GetActiveScheme(active));
    EXPECT_EQ(active, scheme);
    EXPECT_FALSE(std::filesystem::exists(apptest::RunEntry()));
}
