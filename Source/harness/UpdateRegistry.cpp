/*
 * Writes and reads one registry string value under a fixed key, mapping a phase index to its name
 * through a table whose order matches the State enum. A file-level mutex serialises both calls
 * across every object and thread.
 */
#include "harness/UpdateRegistry.h"

#include "common/Registry.h"

#include <wx/log.h>

#include <iterator>
#include <mutex>

namespace {

const char* const kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvren\\Sorvane25";
const char* const kValueName = "SV_Workload_State";

const char* const kStateNames[] = {
    "Benchmark Setup", "Initialize", "Active", "Screen On Idle", "Screen Off Idle", "Verify",
};

std::mutex g_lock;

}  // namespace

bool UpdateRegistry::SetWorkloadStateReg(int32_t index)
{
    const char* where = "UpdateRegistry::SetWorkloadStateReg";
    std::lock_guard<std::mutex> lock(g_lock);
    // The bound comes from the table's size, so index 6 or -1 is refused before anything is
    // written.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kStateNames))) {
        wxLogError("%s: Invalid Workload State index %d", where, index);
        return false;
    }
    const wxString name = kStateNames[index];
    wxLogStatus("%s: Update with value %s", where, name);
    if (!WriteRegistryString(kKey, kValueName, name)) {
        wxLogError("%s: Failed to Update Workload State Registry with value %s", where, name);
        return false;
    }
    return true;
}

wxString UpdateRegistry::GetWorkloadStateReg()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return ReadRegistryString(kKey, kValueName);
}
