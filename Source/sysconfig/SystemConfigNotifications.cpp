/*
 * Wraps the base item's row handling with the desktop's notification setting: it is recorded on
 * save, switched off on set and put back on restore. A failed desktop step turns the result into
 * 1.
 */
#include "sysconfig/SystemConfigNotifications.h"

#include "platform/DesktopNotifications.h"

using platform::DesktopNotifications;

int SystemConfigNotifications::Save()
{
    const int rows = SystemConfigItem::Save();
    return DesktopNotifications::Record() ? rows : 1;
}

int SystemConfigNotifications::Set()
{
    const int rows = SystemConfigItem::Set();
    return DesktopNotifications::TurnOff() ? rows : 1;
}

int SystemConfigNotifications::Restore()
{
    // The desktop setting is put back before the rows are restored, whatever the rows' restore
    // then returns.
    const bool desktop = DesktopNotifications::PutBack();
    const int rows = SystemConfigItem::Restore();
    return desktop ? rows : 1;
}
