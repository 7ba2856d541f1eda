/*
 * Ties one energy measurement to the life of an object. Begin finds and starts a source. The
 * constructor may start a sampling thread. The destructor stops that thread, takes the end reading
 * with Stop, and adds the watt-hours to the context's row in measure_energy. The destructor and
 * SampleLoop share mutex_, wake_ and stopping_. Add writes the row with an update followed by an
 * insert-if-absent.
 */
#include "logserver/EnergyRecorder.h"

#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"

#include <wx/log.h>

#include <system_error>

EnergyRecorder::EnergyRecorder(const RunContext& context, const std::string& install,
                               std::unique_ptr<EnergySource> source)
    : context_(context), install_(install), source_(std::move(source))
{
    // A zero interval, the default for sources that cannot wrap, starts no thread; sampler_ then
    // stays unjoinable and the destructor skips the join.
    if (source_->SampleInterval().count() <= 0)
        return;
    try {
        // Started last, once every member is set, because the loop reads source_ and the shared
        // state at once.
        sampler_ = std::thread(&EnergyRecorder::SampleLoop, this);
    } catch (const std::system_error&) {
        // Without the thread only a second wrap within one section goes uncounted.
        wxLogWarning("%s: no thread for the intermediate readings of the energy counters",
                     "EnergyRecorder::EnergyRecorder");
    }
}

std::unique_ptr<EnergyRecorder> EnergyRecorder::Begin(const RunContext& context, const std::string& install)
{
    std::string why;
    // Find fills why only when it returns null.
    std::unique_ptr<EnergySource> source = EnergySource::Find(why);
    if (!source) {
        wxLogWarning("%s: no energy is recorded: %s", "EnergyRecorder::Begin", why);
        return nullptr;
    }
    if (!source->Start(why)) {
        wxLogWarning("%s: no energy is recorded (%s): %s", "EnergyRecorder::Begin", source->Describe(), why);
        return nullptr;
    }
    // Said in the log the program keeps, so that a run's energies can be told apart by source.
    wxLogMessage("%s: measuring energy from %s", "EnergyRecorder::Begin", source->Describe());
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<EnergyRecorder>(new EnergyRecorder(context, install, std::move(source)));
}

void EnergyRecorder::SampleLoop()
{
    const auto interval = source_->SampleInterval();
    // wait_for returns with the lock held, so Sample runs under mutex_ and a stop request waits
    // for a running Sample to finish.
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate form returns false only when the interval passes without stopping_, so each
    // full interval yields one Sample; spurious wakeups recheck stopping_ and keep waiting.
    while (!wake_.wait_for(lock, interval, [this] { return stopping_; }))
        source_->Sample();
}

EnergyRecorder::~EnergyRecorder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the thread cannot miss it between checking the predicate and going
        // back to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before Stop so that Sample and Stop never touch the source at the same time.
    if (sampler_.joinable())
        sampler_.join();

    std::string why;
    const std::optional<double> energy = source_->Stop(why);
    if (!energy) {
        wxLogWarning("%s: no energy is recorded for project %d scenario %d iteration %d retry %d: %s",
                     "EnergyRecorder::~EnergyRecorder", context_.project, context_.scenario, context_.iteration,
                     context_.retry, why);
        return;
    }
    bool stored = false;
    // The database is open only for this write and closed right after, whether or not Add
    // succeeded.
    if (context_.OpenDatabase(install_, why)) {
        stored = Add(context_, *energy);
        SqlDatabase::Close();
        if (!stored)
            why = "the row could not be written";
    }
    if (!stored) {
        wxLogError("%s: the energy of project %d scenario %d iteration %d retry %d is lost: %s",
                   "EnergyRecorder::~EnergyRecorder", context_.project, context_.scenario, context_.iteration,
                   context_.retry, why);
        return;
    }
    wxLogInfo("%s: %.6f Wh for project %d scenario %d iteration %d retry %d", "EnergyRecorder::~EnergyRecorder",
              *energy, context_.project, context_.scenario, context_.iteration, context_.retry);
}

bool EnergyRecorder::Add(const RunContext& context, double wattHours)
{
    // Two statements without a transaction: this library is the table's only writer, and no
    // lock is held while the program's log target writes to the same database.
    const std::initializer_list<SqlParam> params = {context.project, context.scenario, context.iteration,
                                                    context.retry, wattHours};
    // The update adds to an existing row, with IFNULL treating a NULL measurement as 0. When no
    // row matches, it changes nothing and the insert creates the row. When the row exists, the
    // insert selects nothing. Two sections of 0.4 and 0.6 Wh thus leave 1.0 Wh. A result of 0
    // counts as success.
    return SqlStatement::Exec("UPDATE measure_energy SET measurement = IFNULL(measurement, 0) + ?5 "
                              "WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 AND retry_count = ?4",
                              params) == 0 &&
           SqlStatement::Exec("INSERT INTO measure_energy (project_id, scenario_id, iteration, retry_count, "
                              "measurement) SELECT ?1, ?2, ?3, ?4, ?5 WHERE NOT EXISTS (SELECT 1 FROM "
                              "measure_energy WHERE project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 "
                              "AND retry_count = ?4)",
                              params) == 0;
}
