#pragma once

#include <wx/string.h>

#include <cstdint>

/// The list of run steps (table aggregation), walked in ascending id. A row's type is a step
/// keyword or one of the section markers "error_begin" (clean-up steps after an error) and
/// "fatal_begin" (clean-up after a fatal error); the steps of a run are the rows before the
/// first marker, and a walk that starts inside a section ends at the next marker.
class Aggregation {
public:
    virtual ~Aggregation() = default;

    /// The id of the first row; 0 when the list is empty; -1 when the read fails.
    static int32_t GetFirstId();

    /// The id of the row after id; 0 when there is none or it is a section marker; -1 when the
    /// read fails.
    static int32_t GetNextId(int32_t id);

    /// The id of the "iteration_begin" row (the last when there are several); 0 when none; -1
    /// when the read fails.
    static int32_t GetIterationBeginId();
    /// As GetIterationBeginId, for "iteration_end".
    static int32_t GetIterationEndId();
    /// As GetIterationBeginId, for "error_begin".
    static int32_t GetErrorBeginId();
    /// As GetIterationBeginId, for "fatal_begin".
    static int32_t GetFatalBeginId();

    /// The row's scenario id (an empty value reads 0); 0 when there is no such row; -1 when
    /// the read fails.
    static int32_t GetScenarioId(int32_t id);

    /// The row's type; empty when there is no such row or the read fails.
    static wxString GetType(int32_t id);

    /// Replaces the instance; 0.
    static int CreateInstance();

private:
    static int32_t GetIdOfType(const char* type);
    static Aggregation* instance;
};
