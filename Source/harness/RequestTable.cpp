#include "harness/RequestTable.h"

#include "harness/MessageType.h"

#include <iterator>

namespace {

// The scenario keywords name ids that no action serves: the controller sends every scenario
// step as MSG_RUN_SCENARIO with the section named by the keyword.
const RequestTable::Row kRows[] = {
    {MSG_REBOOT, "reboot", "ActionReboot"},
    {MSG_OFF, "off", "ActionOff"},
    {MSG_SLEEP, "sleep", "ActionSleep"},
    {MSG_IDLE, "idle", "ActionIdle"},
    {MSG_RUN_SCENARIO, nullptr, "ActionRunScenario"},
    {MSG_SCENARIO_INITIALIZE, "scenario_initialize", "ActionInvalid"},
    {MSG_SET_UI_MODE, "setuimode", "ActionSetUIMode"},
    {MSG_SCENARIO_SCRIPT, "scenario_script", "ActionInvalid"},
    {MSG_SCENARIO_VERIFY, "scenario_verify", "ActionInvalid"},
    {MSG_SECURITY, "security", "ActionCheckSecurity"},
    {MSG_DECRYPT, "decrypt", "ActionDecrypt"},
    {MSG_ENCRYPT, "encrypt", "ActionEncrypt"},
    {MSG_PROCESS_IDLE_TASKS, "processidletasks", "ActionProcessIdleTasks"},
    {MSG_CHECKPOINT, "checkpoint", "ActionCheckpoint"},
    {MSG_SCREEN_CAPTURE, "screencapture", "ActionScreenCapture"},
    {MSG_GET_POWER_SLEEP_TIMEOUT, "getpowersleeptimeout", "ActionGetPowerSleepTimeout"},
    {MSG_GET_POWER_MONITOR_TIMEOUT, "getpowermonitortimeout", "ActionGetPowerMonitorTimeout"},
    {MSG_GET_POWER_DISK_TIMEOUT, "getpowerdisktimeout", "ActionGetPowerDiskTimeout"},
    {MSG_GET_SCREENSAVER_TIMEOUT, "getscreensavertimeout", "ActionGetScreensaverTimeout"},
    {MSG_SET_POWER_SLEEP_TIMEOUT, "setpowersleeptimeout", "ActionSetPowerSleepTimeout"},
    {MSG_SET_POWER_MONITOR_TIMEOUT, "setpowermonitortimeout", "ActionSetPowerMonitorTimeout"},
    {MSG_SET_POWER_DISK_TIMEOUT, "setpowerdisktimeout", "ActionSetPowerDiskTimeout"},
    {MSG_SET_SCREENSAVER_TIMEOUT, "setscreensavertimeout", "ActionSetScreensaverTimeout"},
    {MSG_SET_SYSTEM_TIME, nullptr, "ActionSetSystemTime"},
    {MSG_ADMIN_CHECK, nullptr, "ActionAdminCheck"},
    {MSG_GET_VERSION, nullptr, "ActionGetVersion"},
    {MSG_PREFETCH_FOLDER, "prefetchfolder", "ActionCleanPrefetchFolder"},
    {MSG_VERIFY_SETTINGS, "verifysettings", "ActionVerifySettings"},
    // The harness answers the handshake itself; should it ever reach the factory it is invalid.
    {MSG_HANDSHAKE, nullptr, "ActionInvalid"},
    {MSG_SYSTEM_INFO, "systeminfo", "ActionGetSystemDescription"},
    {MSG_GET_POWER_STATE, nullptr, "ActionGetPowerState"},
    {MSG_GET_BATTERY_CONDITION, nullptr, "ActionGetBatteryCondition"},
    {MSG_WIRELESS_ADAPTER_STATUS, nullptr, "ActionWirelessAdapterStatus"},
    {MSG_VOLUME_CHECK, nullptr, "ActionVolumeCheck"},
    {MSG_RUN_SYSTEM_CONFIG, "runsystemconfig", "ActionRunSystemConfig"},
    {MSG_RESTORE_SYSTEM_CONFIG, "restoresystemconfig", "ActionRestoreSystemConfig"},
    {MSG_SAVE_PREFETCH, "saveprefetch", "ActionSavePrefetchFolder"},
    {MSG_CONFIGURE_NETWORK, nullptr, "ActionConfigureNetwork"},
    {MSG_DISABLE_NETWORK, "disablenetwork", "ActionDisableNetwork"},
    {MSG_ENABLE_NETWORK, "enablenetwork", "ActionEnableNetwork"},
    {MSG_ITERATION_BEGIN, "iteration_begin", "ActionDefault"},
    {MSG_ITERATION_END, "iteration_end", "ActionDefault"},
    {MSG_COM_PORT_FINDER, nullptr, "ActionComPortFinder"},
    {MSG_CLEAN_SNAPSHOT, "cleansnapshot", "ActionRemoveSnapshot"},
    {MSG_RETRY, "retry", "ActionDefault"},
    {MSG_BATTERY, "battery", "ActionDefault"},
};

}  // namespace

const RequestTable::Row* RequestTable::begin()
{
    return std::begin(kRows);
}

const RequestTable::Row* RequestTable::end()
{
    return std::end(kRows);
}

size_t RequestTable::size()
{
    return std::size(kRows);
}

const RequestTable::Row* RequestTable::Find(int32_t type)
{
    for (const Row& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

int32_t RequestTable::TypeOfKeyword(const wxString& keyword)
{
    const std::string utf8 = keyword.utf8_string();
    for (const Row& row : kRows)
        if (row.keyword && utf8 == row.keyword)
            return row.type;
    return 0;
}

size_t RequestTable::KeywordCount()
{
    size_t count = 0;
    for (const Row& row : kRows)
        count += row.keyword != nullptr;
    return count;
}
