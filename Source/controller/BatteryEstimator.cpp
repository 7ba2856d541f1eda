/*
 * Estimates total battery life by dividing the whole minutes since the battery start by the share
 * of charge used so far. It gives no estimate until the project has ten distinct battery readings;
 * that count is cached in m_count and read again only while it is below ten.
 */
#include "controller/BatteryEstimator.h"

#include "database/DatabaseKeys.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/State.h"

#include <wx/datetime.h>
#include <wx/log.h>

using StateKey = DatabaseKeys::StateKey;

void BatteryEstimator::Refresh(int32_t projectId)
{
    m_count = Measure::CountDistinctBattery(projectId);
}

double BatteryEstimator::Estimate(double fraction, int32_t projectId)
{
    // The count is reset to zero when it is still short, so the next call reads it again.
    if (m_count < 10) {
        Refresh(projectId);
        if (m_count < 10) {
            m_count = 0;
            return -1.0;
        }
    }
    const wxDateTime start = Project::GetBatteryStart(State::GetInt(StateKey::ProjectId));
    if (!start.IsValid() || !(fraction < 1.0))
        return -1.0;
    const int64_t elapsedMs = wxDateTime::Now().Subtract(start).GetMilliseconds().GetValue();
    const int32_t minutes = static_cast<int32_t>(elapsedMs / 60000);
    // With 60 minutes on battery and fraction 0.4 of the charge left: 6000 / (100 - 40) = 100
    // minutes in all.
    const double estimate = static_cast<double>(minutes * 100) / (100.0 - fraction * 100.0);
    wxLogStatus("BatteryEstimate:  %Lf = ( %d * 100 ) / (100 - (%Lf * 100 ) )", static_cast<long double>(estimate),
                minutes, static_cast<long double>(fraction));
    return estimate;
}
