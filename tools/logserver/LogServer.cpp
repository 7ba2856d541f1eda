// libLogServer.so: the power-meter logging library of the install. The program loads it from
// the install's bin folder and, before each workload section, calls its one entry "Config"
// with the run's context. The library keeps that context where the measurement tool finds it
// (RunContext), and for a project that measures energy it records the energy of each section
// (EnergyRecorder): a section ends when the library is configured again or unloaded.
//
// Only a caller that knows the install's access string (the key file's "logserver_access")
// may configure it. The library logs through the toolkit's log functions: in the program
// these lines reach its log target, the database's log table.
#include "common/KeyFile.h"
#include "database/Project.h"
#include "database/SqlDatabase.h"
#include "logserver/EnergyRecorder.h"
#include "logserver/RunContext.h"

#include <dlfcn.h>
#include <wx/log.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

/// The measurement of the running section; ended (and stored) when it is replaced, or by its
/// destructor when the library is unloaded.
std::unique_ptr<EnergyRecorder> g_section;

/// The install this library belongs to: the folder above its bin folder.
std::string OwnInstall()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnInstall), &info) == 0 || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    for (int level = 0; level < 2; ++level) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return std::string();
        path.erase(slash);
    }
    return path;
}

/// Compares without an early exit, so the time taken tells nothing about the secret.
bool SameSecret(const std::string& expected, const char* given)
{
    const size_t length = std::strlen(given);
    if (expected.empty() || length != expected.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return difference == 0;
}

/// Whether the context's project measures energy: the project's own flag, which the program
/// sets at the start of an energy run and which decides whether its energy is scored.
bool MeasuresEnergy(const RunContext& context, const std::string& install)
{
    std::string why;
    if (!context.OpenDatabase(install, why)) {
        wxLogWarning("%s: no energy is recorded: %s", "LogServer::Config", why);
        return false;
    }
    const bool energy = Project::IsEnergyTest(context.project);
    SqlDatabase::Close();
    return energy;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool Config(const char* access, const char* dbPath,
                                                              int32_t project, int32_t scenario,
                                                              int32_t iteration, int32_t retry)
{
    if (!access || !dbPath)
        return false;
    const std::string install = OwnInstall();
    if (install.empty())
        return false;
    const std::string expected = KeyFile::Get(install + "/Config/Sorvane25.keys", KeyFile::LogServerAccess);
    if (!SameSecret(expected, access))
        return false;

    // The previous section ends here, before anything else takes time.
    g_section.reset();

    RunContext context;
    context.project = project;
    context.scenario = scenario;
    context.iteration = iteration;
    context.retry = retry;
    context.database = dbPath;
    std::string error;
    if (!context.Save(error))
        return false;

    if (MeasuresEnergy(context, install))
        g_section = EnergyRecorder::Begin(context, install);
    return true;
}
