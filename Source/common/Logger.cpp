#include "common/Logger.h"

#include "common/KeyFile.h"
#include "common/SystemUtils.h"

#include <wx/log.h>

#include <string>

namespace {

/// The library's configuration entry: access string, database path (UTF-8), project,
/// scenario, iteration, retry; true when the library accepts. Called with exactly the type
/// the library defines it with: a call through another function type is undefined.
using ConfigEntry = bool (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t);

}  // namespace

Logger::Logger()
{
    // Without BENCHMARK_DIR the reference stays unexpanded and the path relative; loading that
    // would take whatever library the working folder offers.
    const wxString path = ExpandEnvVars(LibraryPath);
    if (path.StartsWith("/"))
        library_.Load(path, wxDL_NOW);
    else
        wxLogVerbose("%s: no install folder to load the Logger library from", "Logger::Logger");
}

Logger::~Logger()
{
    if (library_.IsLoaded())
        library_.Unload();
}

bool Logger::IsLoaded() const
{
    return library_.IsLoaded();
}

bool Logger::Config(const wxString& dbPath, int32_t project, int32_t scenario, int32_t iteration, int32_t retry)
{
    if (!library_.IsLoaded()) {
        wxLogVerbose("%s: failed to load Logger library", "Logger::Config");
        return false;
    }
    // HasSymbol asks quietly; GetSymbol would log an error of its own for a missing entry.
    if (!library_.HasSymbol("Config")) {
        wxLogVerbose("%s: could not find Config symbol in Logger library", "Logger::Config");
        return false;
    }
    const auto entry = reinterpret_cast<ConfigEntry>(library_.GetSymbol("Config"));
    const std::string path = ExpandEnvVars(dbPath).utf8_string();
    // The access string is a secret of the install: it goes to the library and nowhere else.
    const std::string access = KeyFile::Get(KeyFile::LogServerAccess);
    return entry(access.c_str(), path.c_str(), project, scenario, iteration, retry);
}
