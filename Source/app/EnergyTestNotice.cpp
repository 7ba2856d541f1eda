#include "app/EnergyTestNotice.h"

#include "database/Project.h"
#include "platform/HostRunProgress.h"

#include <wx/log.h>

#include <cstdio>

wxString EnergyTestNotice::Text()
{
    return "No power meter was found on a USB serial port: this run measures no energy and gives no "
           "energy score. Connect the meter and start the run again for an energy test.";
}

bool EnergyTestNotice::TellWhenDropped(int32_t projectId, bool asked)
{
    if (!asked || Project::IsEnergyTest(projectId))
        return false;
    wxLogWarning("%s: %s", "EnergyTestNotice::TellWhenDropped", Text());
    std::fprintf(stderr, "%s\n", Text().utf8_str().data());
    std::fflush(stderr);
    // A simulated machine keeps the program's standard error in its log; the person watching
    // the simulation learns it from the run's progress.
    platform::HostRunProgress::Notice(Text().utf8_string());
    return true;
}
