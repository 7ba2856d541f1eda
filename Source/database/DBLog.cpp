#include "database/DBLog.h"

#include "database/Scriptlog.h"
#include "database/SqlDatabase.h"

#include <wx/datetime.h>

#include <cstdio>

namespace {

// Set while this thread stores a record.
thread_local bool t_storing = false;

}  // namespace

DBLog::DBLog()
{
    context_.component = "Harness";
}

DBLog::~DBLog() = default;

void DBLog::SetContext(const wxString& component, int32_t projectId, int32_t scenarioId, int32_t iteration,
                       int32_t retryCount)
{
    std::lock_guard<std::mutex> lock(contextLock_);
    context_ = Context{component, projectId, scenarioId, iteration, retryCount};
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

    Context context;
    {
        std::lock_guard<std::mutex> lock(contextLock_);
        context = context_;
    }
    // A record made without the toolkit's logging functions may carry no time of its own.
    const wxDateTime time = info.timestampMS ? wxDateTime(wxLongLong(info.timestampMS)) : wxDateTime::Now();
    // A run logs hundreds of records at each step; a disk flush for each was most of what the
    // program woke for while a run went. A record is in the file when the insert returns, and
    // on the disk with the next measurement or state the run stores, each of which is synced.
    const int stored = SqlDatabase::RunUnsynced([&] {
        return Scriptlog::Insert(msg, static_cast<int32_t>(level), time, context.component, context.projectId,
                                 context.scenarioId, context.iteration, context.retryCount);
    });
    // A database that takes no more writes (the disk full) would lose why the run stopped with
    // everything else; the errors and warnings go to the standard error stream instead.
    if (stored != 0 && level <= wxLOG_Warning)
        std::fprintf(stderr, "%s\n", static_cast<const char*>(msg.utf8_str()));
}
