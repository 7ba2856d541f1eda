#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <cstdint>
#include <mutex>

/// The program's log target: every record logged through the toolkit becomes a row of the
/// database's log table, stamped with the run context (component, project, scenario,
/// iteration, retry count) and the record's own time and level. Records are not shown or
/// passed on; a record that cannot be stored is lost, but for errors and warnings, which go to
/// the standard error stream.
///
/// Safe to use from several threads: the toolkit hands a worker thread's records to it on the
/// GUI thread at the next flush, or at once on the worker when the worker made it its thread's
/// target (wxLog::SetThreadActiveTarget). A record logged while this thread is storing one
/// (the database layer reporting a failed insert) is dropped rather than stored, so a failing
/// database cannot make the target call itself without end.
class DBLog : public wxLog {
public:
    /// A target with component "Harness" and project, scenario, iteration and retry count 0.
    DBLog();
    ~DBLog() override;

    /// Sets the context that every later record is stored with.
    void SetContext(const wxString& component, int32_t projectId, int32_t scenarioId, int32_t iteration,
                    int32_t retryCount);

protected:
    /// Stores one record (the toolkit's level number unchanged, the time of the log call).
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    struct Context {
        wxString component;
        int32_t projectId = 0;
        int32_t scenarioId = 0;
        int32_t iteration = 0;
        int32_t retryCount = 0;
    };

    std::mutex contextLock_;  // a worker thread's records read the context too
    Context context_;
};
