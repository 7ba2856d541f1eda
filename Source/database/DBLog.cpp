#include "database/DBLog.h"

#include "database/Scriptlog.h"

#include <wx/datetime.h>

namespace {

// Set while this thread stores a record.
thread_local bool t_storing = false;

}  // namespace

DBLog::DBLog() : component_("Harness") {}

DBLog::~DBLog() = default;

void DBLog::SetContext(const wxString& component, int32_t projectId, int32_t scenarioId, int32_t iteration,
                       int32_t retryCount)
{
    std::lock_guard<std::mutex> lock(contextLock_);
    component_ = component;
    projectId_ = projectId;
    scenarioId_ = scenarioId;
    iteration_ = iteration;
    retryCount_ = retryCount;
}

void DBLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    // The only records that arrive here while this thread stores one are the database layer's
    // reports of that very insert failing; storing them would fail and report again. They have
    // already gone to the standard error stream.
    if (t_storing)
        return;
    struct Storing {
        Storing() { t_storing = true; }
        ~Storing() { t_storing = false; }
    } storing;

    wxString component;
    int32_t projectId, scenarioId, iteration, retryCount;
    {
        std::lock_guard<std::mutex> lock(contextLock_);
        component = component_;
        projectId = projectId_;
        scenarioId = scenarioId_;
        iteration = iteration_;
        retryCount = retryCount_;
    }
    // A record made without the toolkit's logging functions may carry no time of its own.
    const wxDateTime time = info.timestampMS ? wxDateTime(wxLongLong(info.timestampMS)) : wxDateTime::Now();
    Scriptlog::Insert(msg, static_cast<int32_t>(level), time, component, projectId, scenarioId, iteration,
                      retryCount);
}
