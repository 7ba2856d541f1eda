#pragma once

#include <wx/string.h>

#include <cstdint>

/// Publishes the phase of the running workload in the registry value "SV_Workload_State"
/// (HKEY_LOCAL_MACHINE\SOFTWARE\Halvren\Sorvane25), where the workload scripts and the power
/// meter's logging library read it. Every read and write of the value in this process is
/// serialised by one lock; any number of these objects may exist, on any thread.
class UpdateRegistry {
public:
    /// The phases, by index.
    enum State : int32_t {
        BenchmarkSetup = 0,
        Initialize = 1,
        Active = 2,
        ScreenOnIdle = 3,
        ScreenOffIdle = 4,
        Verify = 5,
    };

    /// Writes the name of the phase with that index (0 to 5); false for any other index or
    /// when the value cannot be written.
    bool SetWorkloadStateReg(int32_t index);

    /// The value currently stored; empty when it is missing or cannot be read.
    wxString GetWorkloadStateReg();
};
