/*
 * Holds the warning about a missing power meter. TellWhenDropped passes it to TellPerson as a
 * warning, but only when a meter was asked for and the project is no energy test.
 */
#include "app/EnergyTestNotice.h"

#include "app/PersonNotice.h"
#include "database/Project.h"

#include <wx/log.h>

wxString EnergyTestNotice::Text()
{
    return "No power meter was found on a USB serial port: this run measures no energy and gives no "
           "energy score. Connect the meter and start the run again for an energy test.";
}

bool EnergyTestNotice::TellWhenDropped(int32_t projectId, bool asked)
{
    if (!asked || Project::IsEnergyTest(projectId))
        return false;
    TellPerson(wxLOG_Warning, "EnergyTestNotice::TellWhenDropped", Text());
    return true;
}
