// libLogServer.so: the power-meter logging library of the install. The program loads it from
// the install's bin folder and, before each workload scenario, calls its one entry "Config"
// with the run's context. The library keeps that context where the workload tools find it:
//
//   <store>/logserver/context   (platform::HostPaths::Store; one "key=value" line each)
//       project=<id>  scenario=<id>  iteration=<n>  retry=<n>  database=<path>
//
// Only a caller that knows the install's access string (the key file's "logserver_access")
// may configure it.
#include "common/KeyFile.h"
#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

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
    // One line per key: a path that would break the lines is refused rather than recorded.
    if (std::strpbrk(dbPath, "\r\n"))
        return false;

    const std::string context = "project=" + std::to_string(project) + "\n" +
                                "scenario=" + std::to_string(scenario) + "\n" +
                                "iteration=" + std::to_string(iteration) + "\n" +
                                "retry=" + std::to_string(retry) + "\n" +
                                "database=" + dbPath + "\n";
    std::string error;
    const std::string folder = platform::HostPaths::Store("logserver");
    return platform::AtomicFile::MakeFolders(folder, error) &&
           platform::AtomicFile::Write(folder + "/context", context, error);
}
