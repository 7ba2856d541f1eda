#include "database/Scores.h"

#include "database/Measure.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/TableQuery.h"

#include <wx/log.h>

#include <cmath>
#include <vector>

namespace {

// The kind flags of a row, in the column order performance, energy, battery, scenario_score,
// overall_score.
struct Kind {
    int performance, energy, battery, scenario, overall;
};

const Kind kIterationPerformance{1, 0, 0, 0, 0};  // also the sub-scenario means (iteration NULL)
const Kind kIterationEnergy{0, 1, 0, 0, 0};
const Kind kScenarioPerformance{1, 0, 0, 1, 0};
const Kind kScenarioEnergy{0, 1, 0, 1, 0};
const Kind kOverallPerformance{1, 0, 0, 0, 1};
const Kind kOverallEnergy{0, 1, 0, 0, 1};
const Kind kBatteryLife{0, 0, 1, 0, 1};

// Stores one row, replacing the row of the same project, scenario, sub-scenario, iteration and
// kind (the table's unique key treats NULL as a value of its own there). The score is stored
// as six-decimal text would give it, so that what is read back is what the results show; the
// column's REAL affinity turns the bound text into that number. 0, or -1.
int32_t Store(const Kind& kind, int32_t projectId, const SqlParam& scenarioId, const SqlParam& subscenarioId,
              const SqlParam& iteration, double score)
{
    if (!std::isfinite(score))
        return -1;
    return TableQuery::Write(
        "INSERT OR REPLACE INTO scores (project_id, scenario_id, subscenario_id, iteration, score, performance, "
        "energy, battery, scenario_score, overall_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        {projectId, scenarioId, subscenarioId, iteration, SqlDoubleToText(score), kind.performance, kind.energy,
         kind.battery, kind.scenario, kind.overall});
}

// The score of the last stored row that matches; -1.0 when none does, -2.0 when the read fails.
double Read(const wxString& condition, std::initializer_list<SqlParam> params)
{
    return TableQuery::Double("SELECT score FROM scores WHERE " + condition, params, -1.0, -2.0);
}

// The score of one scored unit. The calibration times 1000 is an integer product; it is taken
// in 64 bits because calibration values above 2147483 would overflow 32.
double Factor(int32_t calibration, int32_t runtime)
{
    return static_cast<double>(static_cast<int64_t>(calibration) * 1000) / runtime;
}

// The geometric mean of factors whose product is given; the root is taken over the factors
// actually multiplied (a separately counted number could disagree with them).
double GeometricMean(double product, int32_t factors)
{
    return factors > 0 ? std::pow(product, 1.0 / factors) : -1.0;
}

double OpCountFailure(int32_t total, int32_t scenarioId)
{
    wxLogVerbose("invalid op count: %d for scn_id: %d", total, scenarioId);
    return -9.0;
}

double CalibrationFailure(int32_t calibration, int32_t subscenarioId, double code)
{
    wxLogVerbose("invalid scenario calibration: %d for scn_id: %d", calibration, subscenarioId);
    return code;
}

// The mean of a sub-scenario's stored iteration scores, into average. False when it cannot be
// computed: the read failed, or there is no stored score to take a mean of (dividing by that
// count would give NaN, which every later comparison would let through).
bool SubscenarioAverage(int32_t projectId, int32_t scenarioId, int32_t subscenarioId, double& average)
{
    std::vector<double> values;
    if (SqlStatement::Exec("SELECT score FROM scores WHERE project_id = ?1 AND scenario_id = ?2 AND "
                           "subscenario_id = ?3 AND performance = 1 AND energy = 0 AND battery = 0 AND "
                           "scenario_score = 0 AND overall_score = 0 AND iteration NOT NULL",
                           {projectId, scenarioId, subscenarioId}, SqlCollectDoubles, &values) != 0)
        return false;
    if (values.empty()) {
        wxLogVerbose("no stored scores of subscenario %d for scn_id: %d", subscenarioId, scenarioId);
        return false;
    }
    double sum = 0.0;
    for (const double value : values)
        sum += value;
    average = sum / static_cast<double>(values.size());
    return Scores::IsScore(average);
}

// The mean of a scenario's iteration results over iterations 1 to `iterations`, stored as a row
// of the given kind. -1 for fewer than one iteration, -2 as soon as an iteration fails, -3 when
// the mean is no score.
double ScenarioMean(int32_t projectId, int32_t scenarioId, int32_t iterations,
                    double (*compute)(int32_t, int32_t, int32_t), const Kind& kind)
{
    if (iterations < 1) {
        wxLogVerbose("invalid iterations count: %d for scn_id: %d", iterations, scenarioId);
        return -1.0;
    }
    double sum = 0.0;
    for (int32_t i = 1; i <= iterations; ++i) {
        const double result = compute(projectId, scenarioId, i);
        if (!Scores::IsScore(result))
            return -2.0;
        sum += result;
    }
    const double mean = sum / iterations;
    if (!Scores::IsScore(mean))
        return -3.0;
    Store(kind, projectId, scenarioId, SqlNull(), SqlNull(), mean);
    return mean;
}

// The checks that both overall results make once every chosen scenario was computed, in
// order: -1 when one of them failed, -2 when a scenario that counts in the overall score was
// not chosen, -3 when nothing was counted; 0 when all pass.
double OverallFailure(bool failed, const wxArrayString& chosen, int32_t counted)
{
    if (failed) {
        wxLogVerbose("error in generating scenario performance");
        return -1.0;
    }
    for (const wxString& abbr : Scenario::GetOverallAbbrs()) {
        if (chosen.Index(abbr, true) == wxNOT_FOUND) {
            wxLogVerbose("%s scenario is required because it is part of the overall score and was not selected",
                         abbr);
            return -2.0;
        }
    }
    if (counted == 0) {
        wxLogVerbose("no scenarios selected for overall score");
        return -3.0;
    }
    return 0.0;
}

}  // namespace

bool Scores::IsScore(double value)
{
    return std::isfinite(value) && value > 0.0;
}

int32_t Scores::GetRuntime(int32_t projectId, int32_t scenarioId, int32_t subscenarioId, int32_t iteration)
{
    if (iteration < 1) {
        wxLogVerbose("invalid iteration specified: %d", iteration);
        return -1;
    }
    const int32_t runtime =
        Measure::GetOpidsRuntime(projectId, scenarioId, iteration, Scenario::GetOpids(scenarioId, subscenarioId));
    if (runtime < 1) {
        wxLogVerbose("invalid runtime: %d for scn_id: %d", runtime, scenarioId);
        return -7;
    }
    return runtime;
}

double Scores::ComputeIterationPerformance(int32_t projectId, int32_t scenarioId, int32_t iteration)
{
    if (iteration < 1) {
        wxLogVerbose("invalid iteration specified: %d", iteration);
        return -1.0;
    }
    const std::vector<int32_t> subscenarios = Scenario::GetSubscenarioIds(scenarioId);
    const int32_t ownOpids = Scenario::CountOpids(scenarioId, 0);
    const int32_t subscenarioOpids = Scenario::CountSubscenarioOpids(scenarioId, subscenarios);
    double product = 1.0;
    int32_t factors = 0;
    int32_t total = 0;

    if (subscenarios.size() == 1) {
        const int32_t s = subscenarios.front();
        total = Scenario::GetOpCount(scenarioId, s);
        const int32_t calibration = Scenario::GetCalibration(scenarioId, s);
        if (calibration < 1)
            return CalibrationFailure(calibration, s, -2.0);
        const int32_t runtime = GetRuntime(projectId, scenarioId, s, iteration);
        if (runtime < 1)
            return -3.0;
        product = Factor(calibration, runtime);
        factors = 1;
        InsertSubscenarioIterationPerformance(projectId, scenarioId, s, iteration, product);
    } else if (ownOpids > 0 && subscenarioOpids > 0) {
        wxLogVerbose("invalid opid mapping, opids mapped to scenarios and subscnearios");
        return -4.0;
    } else if (ownOpids != 0) {
        // Timed on its own operations; a failed count on either side leaves no usable mapping.
        if (ownOpids < 0 || subscenarioOpids != 0)
            return OpCountFailure(0, scenarioId);
        total = ownOpids;
        const int32_t calibration = Scenario::GetCalibration(scenarioId, 0);
        if (calibration < 1)
            return CalibrationFailure(calibration, 0, -7.0);
        const int32_t runtime = GetRuntime(projectId, scenarioId, 0, iteration);
        if (runtime < 1)
            return -8.0;
        product = Factor(calibration, runtime);
        factors = 1;
    } else {
        if (subscenarioOpids < 1 || subscenarios.empty())
            return OpCountFailure(0, scenarioId);
        for (const int32_t s : subscenarios) {
            total += Scenario::GetOpCount(scenarioId, s);
            const int32_t calibration = Scenario::GetCalibration(scenarioId, s);
            if (calibration < 1)
                return CalibrationFailure(calibration, s, -5.0);
            const int32_t runtime = GetRuntime(projectId, scenarioId, s, iteration);
            if (runtime < 1)
                return -6.0;
            const double factor = Factor(calibration, runtime);
            InsertSubscenarioIterationPerformance(projectId, scenarioId, s, iteration, factor);
            product *= factor;
            ++factors;
        }
    }

    if (total < 1)
        return OpCountFailure(total, scenarioId);
    const double score = GeometricMean(product, factors);
    if (!IsScore(score)) {
        // Only a product beyond the range of doubles gets here; it is no score.
        wxLogVerbose("invalid score: %f for scn_id: %d", score, scenarioId);
        return -9.0;
    }
    wxLogVerbose("overall score %lf", score);
    InsertSubscenarioIterationPerformance(projectId, scenarioId, 0, iteration, score);
    return score;
}

double Scores::ComputeIterationEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration)
{
    if (iteration < 1) {
        wxLogVerbose("invalid iteration specified: %d", iteration);
        return -1.0;
    }
    const int32_t retry = Measure::GetMaxRetry(projectId, scenarioId, iteration);
    if (retry < 0) {
        wxLogVerbose("invalid retry count: %d for scn_id: %d", retry, scenarioId);
        return -2.0;
    }
    const double energy = Measure::GetEnergy(projectId, scenarioId, iteration, retry);
    if (!IsScore(energy)) {
        wxLogVerbose("invalid energy: %f for scn_id: %d", energy, scenarioId);
        return -3.0;
    }
    Store(kIterationEnergy, projectId, scenarioId, SqlNull(), iteration, energy);
    return energy;
}

double Scores::ComputeScenarioPerformance(int32_t projectId, int32_t scenarioId)
{
    // The last iteration of a run of several is left out: in a battery run it is the one that
    // the empty battery cuts short.
    int32_t iterations = Project::GetIterations(projectId);
    if (iterations > 1)
        --iterations;
    return ScenarioMean(projectId, scenarioId, iterations, &Scores::ComputeIterationPerformance,
                        kScenarioPerformance);
}

double Scores::ComputeScenarioEnergy(int32_t projectId, int32_t scenarioId)
{
    return ScenarioMean(projectId, scenarioId, Project::GetIterations(projectId), &Scores::ComputeIterationEnergy,
                        kScenarioEnergy);
}

double Scores::ComputeOverallPerformance(int32_t projectId, bool errorCheck)
{
    const wxArrayString chosen = Project::GetScenarioList(projectId);
    double product = 1.0;
    int32_t factors = 0;
    bool failed = false;
    // A failing scenario does not stop the loop: the others are still computed and stored.
    for (const wxString& abbr : chosen) {
        const int32_t scenarioId = Scenario::GetIdByAbbr(abbr);
        const bool counts = Scenario::IsUsedInOverall(scenarioId, 0);
        if (!IsScore(ComputeScenarioPerformance(projectId, scenarioId))) {
            failed = true;
            continue;
        }
        for (const int32_t s : Scenario::GetSubscenarioIds(scenarioId)) {
            double average = 0.0;
            if (!SubscenarioAverage(projectId, scenarioId, s, average)) {
                failed = true;
                continue;
            }
            Store(kIterationPerformance, projectId, scenarioId, s, SqlNull(), average);
            if (counts) {
                product *= average;
                ++factors;
            }
        }
    }
    if (const double failure = OverallFailure(failed, chosen, factors))
        return failure;
    if (errorCheck && Project::GetErrorNumber(projectId) != 0) {
        wxLogStatus("Battery Run result in Error Code, Overall Score Not reported");
        return -1.0;
    }
    const double score = GeometricMean(product, factors);
    if (!IsScore(score)) {
        wxLogVerbose("error in generating scenario performance");
        return -1.0;
    }
    wxLogVerbose("overall score %lf", score);
    Store(kOverallPerformance, projectId, SqlNull(), SqlNull(), SqlNull(), score);
    return score;
}

double Scores::ComputeOverallEnergy(int32_t projectId)
{
    const wxArrayString chosen = Project::GetScenarioList(projectId);
    double sum = 0.0;
    int32_t counted = 0;
    bool failed = false;
    for (const wxString& abbr : chosen) {
        const int32_t scenarioId = Scenario::GetIdByAbbr(abbr);
        // The energy calibration only selects the scenarios; it is no factor.
        if (!Scenario::IsUsedInOverall(scenarioId, 0) || !(Scenario::GetEnergyCalibration(scenarioId, 0) > 0.0))
            continue;
        ++counted;
        const double energy = ComputeScenarioEnergy(projectId, scenarioId);
        if (!IsScore(energy))
            failed = true;
        sum += energy;
    }
    if (const double failure = OverallFailure(failed, chosen, counted))
        return failure;
    Store(kOverallEnergy, projectId, SqlNull(), SqlNull(), SqlNull(), sum);
    return sum;
}

double Scores::ComputeBatteryLife(int32_t projectId)
{
    const wxDateTime first = Measure::GetFirstBatteryTime(projectId);
    const wxDateTime last = Measure::GetLastBatteryTime(projectId);
    double minutes = 0.0;
    // Without samples (or with one that cannot be read) there is no span: date arithmetic on
    // an invalid time would assert.
    if (first.IsValid() && last.IsValid()) {
        const int64_t seconds = (last - first).GetMilliseconds().GetValue() / 1000;
        minutes = static_cast<double>(seconds) / 60.0;
    }
    Store(kBatteryLife, projectId, SqlNull(), SqlNull(), SqlNull(), minutes);
    return minutes;
}

wxString Scores::GetBatteryLifeText(int32_t projectId)
{
    const int32_t minutes = static_cast<int32_t>(ComputeBatteryLife(projectId));
    const int32_t hours = minutes / 60;
    const int32_t rest = minutes - 60 * hours;
    if (hours > 0)
        return wxString::Format("%i hr %i min", hours, rest);
    if (rest > 0)
        return wxString::Format("%i min", rest);
    return "--";
}

double Scores::GetSubscenarioIterationPerformance(int32_t projectId, int32_t scenarioId, int32_t iteration,
                                                  int32_t subscenarioId)
{
    return Read("project_id = ?1 AND scenario_id = ?2 AND subscenario_id = ?3 AND iteration = ?4 AND "
                "performance = 1 AND energy = 0 AND battery = 0 AND scenario_score = 0 AND overall_score = 0",
                {projectId, scenarioId, subscenarioId, iteration});
}

double Scores::GetIterationEnergy(int32_t projectId, int32_t scenarioId, int32_t iteration)
{
    return Read("project_id = ?1 AND scenario_id = ?2 AND iteration = ?3 AND performance = 0 AND energy = 1 AND "
                "battery = 0 AND scenario_score = 0 AND overall_score = 0",
                {projectId, scenarioId, iteration});
}

double Scores::GetScenarioPerformance(int32_t projectId, int32_t scenarioId)
{
    return Read("project_id = ?1 AND scenario_id = ?2 AND performance = 1 AND energy = 0 AND battery = 0 AND "
                "scenario_score = 1 AND overall_score = 0",
                {projectId, scenarioId});
}

double Scores::GetScenarioEnergy(int32_t projectId, int32_t scenarioId)
{
    return Read("project_id = ?1 AND scenario_id = ?2 AND performance = 0 AND energy = 1 AND battery = 0 AND "
                "scenario_score = 1 AND overall_score = 0",
                {projectId, scenarioId});
}

double Scores::GetOverallPerformance(int32_t projectId)
{
    return Read("project_id = ?1 AND performance = 1 AND energy = 0 AND battery = 0 AND scenario_score = 0 AND "
                "overall_score = 1",
                {projectId});
}

double Scores::GetOverallEnergy(int32_t projectId)
{
    return Read("project_id = ?1 AND performance = 0 AND energy = 1 AND battery = 0 AND scenario_score = 0 AND "
                "overall_score = 1",
                {projectId});
}

double Scores::GetOverallBatteryLife(int32_t projectId)
{
    return Read("project_id = ?1 AND performance = 0 AND energy = 0 AND battery = 1 AND scenario_score = 0 AND "
                "overall_score = 1",
                {projectId});
}

int32_t Scores::InsertSubscenarioIterationPerformance(int32_t projectId, int32_t scenarioId, int32_t subscenarioId,
                                                      int32_t iteration, double score)
{
    return Store(kIterationPerformance, projectId, scenarioId, subscenarioId, iteration, score);
}
