#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

namespace {
std::string g_scratch;
}

void SetScratchDir(const std::string& dir)
{
    g_scratch = dir;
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

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    records_.push_back({level, msg.utf8_string()});
}

}  // namespace testsupport
