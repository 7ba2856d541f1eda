#pragma once

#include "sysconfig/SystemConfigItem.h"

/// The item "DisableNotifications": the desktop shows no notification banners during the run
/// (platform::DesktopNotifications, the desktop user's own setting), besides what its detail
/// rows change. The save records the desktop's setting, the apply switches the banners off, and
/// the restore puts the recorded setting back whatever the restore flag says: banners left off
/// after the run would hide every later notification from the person without a sign.
class SystemConfigNotifications : public SystemConfigItem {
public:
    /// Saves the rows and records the desktop's setting; 0, or 1 when either failed.
    int Save() override;
    /// Applies the rows and switches the banners off; 0, or 1 when either failed.
    int Set() override;
    /// Puts the desktop's setting back and restores the rows; 0, or 1 when either failed.
    int Restore() override;
};
