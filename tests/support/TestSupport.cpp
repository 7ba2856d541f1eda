/*
 * Keeps each test in a scratch space of its own. SetUpProcess makes the process's folders and
 * saves the environment and working folder. StartTest makes a numbered subfolder with a copy of
 * the install and points the variables at it. EndTest runs the registered resets, puts the folder
 * and environment back and removes the test's folders. The globals carry state between these
 * calls, so they must come in that order.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string g_processScratch;
// During a test this is that test's folder, and outside one it equals g_processScratch; ScratchDir
// and MakeTempDir read it.
std::string g_scratch;
std::string g_installSource;
int g_testCount = 0;
std::map<std::string, std::string> g_environment;  // the process's, outside any test
fs::path g_workingFolder;

std::vector<std::function<void()>>& Resets()
{
    // As a function-local static it is built on first use, so registrations made from other files'
    // static initialisers find it whatever the initialisation order.
    static std::vector<std::function<void()>> resets;
    return resets;
}

std::map<std::string, std::string> CurrentEnvironment()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        // Entries without '=' are skipped, and the name ends at the first '=', so a value may hold
        // '=' itself: "A=b=c" gives A with the value "b=c".
        const char* equals = std::strchr(*entry, '=');
        if (equals)
            variables.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), std::string(equals + 1));
    }
    return variables;
}

// Puts the environment back to the one saved, dropping what a test added.
void RestoreEnvironment()
{
    // Names the test added are removed first; then saved values that are missing or changed are
    // set back, and unchanged ones are left alone.
    for (const auto& [name, value] : CurrentEnvironment())
        if (!g_environment.count(name))
            unsetenv(name.c_str());
    for (const auto& [name, value] : g_environment) {
        const char* now = std::getenv(name.c_str());
        if (!now || value != now)
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// The folders of a scratch space: an empty simulated machine, a home with a desktop, a
// temporary folder; with install, a private copy of the assembled install.
void MakeFolders(const std::string& scratch, bool install)
{
    const std::string host = scratch + "/host";
    const std::string home = scratch + "/home";
    fs::create_directories(host);
    fs::create_directories(home + "/Desktop");
    fs::create_directories(scratch + "/tmp");
    std::error_code ec;
    if (install)
        fs::copy(g_installSource, scratch + "/install", fs::copy_options::recursive, ec);
    if (!install || ec)
        fs::create_directories(scratch + "/install");

    setenv("BENCHMARK_HOST", host.c_str(), 1);
    setenv("BENCHMARK_DIR", (scratch + "/install").c_str(), 1);
    setenv("APPDATA", (home + "/.config").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (home + "/Desktop").c_str(), 1);
    setenv("TMPDIR", (scratch + "/tmp").c_str(), 1);
    // This is unset before SetUpProcess takes its snapshot, so RestoreEnvironment never brings it
    // back between tests.
    unsetenv("BENCHMARK_TIMEOUT_MULT");
}

bool KeepFolders()
{
    return std::getenv("SORVANE_KEEP_TEST_DIRS") != nullptr;
}

}  // namespace

void SetUpProcess(const std::string& scratch, const std::string& installSource)
{
    g_processScratch = g_scratch = scratch;
    g_installSource = installSource;
    // The variables are set before the snapshot, so each restore returns them to the process
    // scratch rather than to the caller's values.
    MakeFolders(scratch, false);
    g_environment = CurrentEnvironment();
    g_workingFolder = fs::current_path();
}

void StartTest()
{
    // The count only grows, so the first test gets "<scratch>/test-1" and the next
    // "<scratch>/test-2", and kept folders are never reused.
    g_scratch = g_processScratch + "/test-" + std::to_string(++g_testCount);
    MakeFolders(g_scratch, true);
}

void EndTest()
{
    for (const auto& reset : Resets())
        reset();
    std::error_code ec;
    // The working folder is restored before the removal, so a test that changed into its scratch
    // folder is not left in a deleted one.
    fs::current_path(g_workingFolder, ec);
    RestoreEnvironment();
    if (!KeepFolders())
        fs::remove_all(g_scratch, ec);
    g_scratch = g_processScratch;
}

void TearDownProcess()
{
    std::error_code ec;
    if (!KeepFolders())
        fs::remove_all(g_processScratch, ec);
}

bool ResetAfterEachTest(std::function<void()> reset)
{
    Resets().push_back(std::move(reset));
    return true;
}

const std::string& ScratchDir()
{
    return g_scratch;
}

std::string HostDir()
{
    const char* v = std::getenv("BENCHMARK_HOST");
    return v ? v : "";
}

std::string ArtifactsDir()
{
    const std::string dir = SORVANE_ARTIFACTS_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string InstallDir()
{
    const char* v = std::getenv("BENCHMARK_DIR");
    return v ? v : "";
}

std::string MakeTempDir(const std::string& prefix)
{
    std::string pattern = g_scratch + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string WriteFile(const std::string& path, const std::string& content)
{
    const fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WriteHostFile(const std::string& relative, const std::string& content)
{
    return WriteFile(HostDir() + "/" + relative, content);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : ScopedEnv(name)
{
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const std::string& name) : name_(name)
{
    const char* v = std::getenv(name.c_str());
    // had_ tells an empty value apart from an absent one, so the destructor restores "" rather
    // than removing the variable.
    had_ = v != nullptr;
    old_ = v ? v : "";
    unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

LogCapture::LogCapture()
{
    // Verbose is turned on so that wxLogVerbose records reach DoLogRecord; the destructor puts
    // back both this and the previous target.
    wasVerbose_ = wxLog::GetVerbose();
    wxLog::SetVerbose(true);
    previous_ = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(previous_);
    wxLog::SetVerbose(wasVerbose_);
}

bool LogCapture::Contains(const std::string& fragment) const
{
    for (const auto& r : records_)
        if (r.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::Contains(wxLogLevel level, const std::string& fragment) const
{
    for (const auto& r : records_)
        if (r.level == level && r.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

std::string LogCapture::Text() const
{
    std::string text;
    for (const Record& record : records_)
        text += record.text + "\n";
    return text;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    // The text is stored as UTF-8 with its level, and the record info is dropped.
    records_.push_back({level, msg.utf8_string()});
}

}  // namespace testsupport
