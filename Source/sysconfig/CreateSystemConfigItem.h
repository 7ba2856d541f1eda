#pragma once

#include "sysconfig/SystemConfigItem.h"

#include <memory>

/// A new item of the kind its name picks (exact): "PowerScheme" the generated power scheme,
/// "VerifyBatterySaverThreshold" the battery-saver threshold, "FirewallRules" the network
/// block, "DisableNotifications" the desktop's notification banners with its rows; any other
/// name a plain item that works through its detail rows.
std::unique_ptr<SystemConfigItem> CreateSystemConfigItem(const wxString& name);
