#pragma once

#include <wx/dynlib.h>
#include <wx/string.h>

#include <cstdint>

/// The program's whole interface to the power-meter logging library, libLogServer.so in the
/// install's bin folder. It loads the library, and before each workload scenario tells it,
/// through the library's one entry "Config", which database the coming measurements go to and
/// which project, scenario, iteration and retry they belong to. The library is loaded by its
/// absolute path in the install, never through the library search path, so no other library
/// of that name can take its place.
class Logger {
public:
    /// The library as the install holds it, before expansion.
    static constexpr const char* LibraryPath = "%BENCHMARK_DIR%/bin/libLogServer.so";

    /// Loads the library (all symbols resolved at once); on failure it stays unloaded.
    Logger();

    /// Unloads the library when it is loaded.
    virtual ~Logger();

    /// True when the library is loaded.
    bool IsLoaded() const;

    /// Hands the run's context to the library: the database (a path that may hold %VAR%
    /// references) and the project, scenario, iteration and retry. The library's answer, or
    /// false when it cannot be asked.
    bool Config(const wxString& dbPath, int32_t project, int32_t scenario, int32_t iteration, int32_t retry);

private:
    wxDynamicLibrary library_;
};
