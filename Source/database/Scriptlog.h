#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

/// The log table: one row per log record of the program, with the run context it belongs to.
class Scriptlog {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// Stores one log record, stamped with the time of the log call in local time; 0, or -1
    /// when it could not be stored.
    static int32_t Insert(const wxString& message, int32_t level, const wxDateTime& time, const wxString& component,
                          int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount);

    Scriptlog() = delete;
};
