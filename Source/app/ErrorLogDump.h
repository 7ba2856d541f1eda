#pragma once

// The error log of a failed project for the person who ran it: the project's error records as
// "errors.csv" with their screenshots ("error001.png", ...) in
// Results/<product>/Logs/<project>/ on the desktop of the user who started the program.

#include <wx/string.h>

#include <cstdint>

class ErrorLogDump {
public:
    /// Writes the project's error log, creating the folders as needed. A second dump replaces
    /// "errors.csv" and numbers its screenshots after those already there. Under sudo what it
    /// makes belongs to the invoking user. Works with full paths only: the working directory
    /// is never changed (other threads rely on it). False (logged) when nothing was written.
    static bool Write(int32_t projectId);

    /// The log folder below the desktop: desktop/Results/<product>/Logs, the product's name
    /// being the product setting "benchmark_name_ns" without the characters a file name must
    /// not hold; empty when no usable name is left.
    static wxString LogFolder(const wxString& desktop);
};
