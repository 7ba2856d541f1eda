#pragma once

#include <wx/string.h>

#include <cstdint>

class Xml2Document;

/// The script errors of a run, one row per failed step (project, scenario, iteration, retry
/// count), written by the workload side. The program reads their messages and adds a screen
/// capture to the row of the step that failed.
class Errors {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// The error text stored for the step; empty when there is none or on failure.
    static wxString GetErrorMessage(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount);

    /// The error text stored for the step when its row holds that error number; empty
    /// otherwise (no row, a row of another number, or a failure).
    static wxString GetErrorMessage(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                                    int32_t number);

    /// Stores a screen capture (an image document) in the step's row; 0, also when the step
    /// has no row (nothing changes), or -1 when the statement did not complete.
    static int32_t SetScreenshot(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                                 const Xml2Document& image);

    /// Adds the step's row with the time now, the number and the message, unless the step
    /// already has one (a workload's own report is kept); 0, or -1 when the statement fails.
    static int32_t InsertIfMissing(int32_t projectId, int32_t scenarioId, int32_t iteration, int32_t retryCount,
                                   int32_t number, const wxString& message);

    /// True when a row of the project holds the error number.
    static bool HasNumber(int32_t projectId, int32_t number);

    Errors() = delete;
};
