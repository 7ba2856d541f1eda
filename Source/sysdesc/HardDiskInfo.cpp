/*
 * Queries the disk-drive class through WMIBase and copies four properties of each row into
 * parallel lists, so one index refers to one drive.
 */
#include "sysdesc/HardDiskInfo.h"

#include "platform/WmiEnumerator.h"

HardDiskInfo::HardDiskInfo() : WMIBase("ROOT\\CIMV2") {}

void HardDiskInfo::Query()
{
    // On a failed setup or query the connection is closed and valid_ stays false. A query that
    // succeeds with no rows still sets valid_.
    if (!Initialize() || !ExecQuery("SELECT * from Win32_DiskDrive")) {
        Uninitialize();
        return;
    }
    ParseResults();
    valid_ = true;
}

bool HardDiskInfo::ParseResults()
{
    if (!enumerator_)
        return false;
    while (const platform::WmiObject* row = enumerator_->Next()) {
        pnpDeviceIds_.Add(GetPropertyString(row, "PNPDeviceID"));
        names_.Add(GetPropertyString(row, "Name"));
        indexes_.Add(GetPropertyString(row, "Index"));
        models_.Add(GetPropertyString(row, "Model"));
    }
    return true;
}
