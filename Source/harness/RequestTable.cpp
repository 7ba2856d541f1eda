#include "harness/RequestTable.h"

#include "harness/ActionDefault.h"
#include "harness/ActionIdle.h"
#include "harness/ActionInvalid.h"
#include "harness/ActionOff.h"
#include "harness/ActionReboot.h"
#include "harness/ActionSleep.h"
#include "harness/MessageType.h"

#include <iterator>

namespace {

template <class T>
Action* Make(wxEvtHandler* owner, int32_t id, int32_t, bool)
{
    return new T(owner, id);
}

// Actions that skip work in a debugging run take the flag at construction; their rows use
// a maker of that form (new T(owner, id, debug)) once they are part of the program.

// For the generic actions, which serve whatever type they are given.
template <class T>
Action* MakeTyped(wxEvtHandler* owner, int32_t id, int32_t type, bool)
{
    return new T(owner, id, type);
}

// The scenario keywords name ids that no action serves: the controller sends every scenario
// step as MSG_RUN_SCENARIO with the section named by the keyword.
const RequestTable::Row kRows[] = {
    {MSG_REBOOT, "reboot", "ActionReboot", Make<ActionReboot>},
    {MSG_OFF, "off", "ActionOff", Make<ActionOff>},
    {MSG_SLEEP, "sleep", "ActionSleep", Make<ActionSleep>},
    {MSG_IDLE, "idle", "ActionIdle", Make<ActionIdle>},
    {MSG_RUN_SCENARIO, nullptr, "ActionRunScenario", nullptr},
    {MSG_SCENARIO_INITIALIZE, "scenario_initialize", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SET_UI_MODE, "setuimode", "ActionSetUIMode", nullptr},
    {MSG_SCENARIO_SCRIPT, "scenario_script", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SCENARIO_VERIFY, "scenario_verify", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SECURITY, "security", "ActionCheckSecurity", nullptr},
    {MSG_DECRYPT, "decrypt", "ActionDecrypt", nullptr},
    {MSG_ENCRYPT, "encrypt", "ActionEncrypt", nullptr},
    {MSG_PROCESS_IDLE_TASKS, "processidletasks", "ActionProcessIdleTasks", nullptr},
    {MSG_CHECKPOINT, "checkpoint", "ActionCheckpoint", nullptr},
    {MSG_SCREEN_CAPTURE, "screencapture", "ActionScreenCapture", nullptr},
    {MSG_GET_POWER_SLEEP_TIMEOUT, "getpowersleeptimeout", "ActionGetPowerSleepTimeout", nullptr},
    {MSG_GET_POWER_MONITOR_TIMEOUT, "getpowermonitortimeout", "ActionGetPowerMonitorTimeout", nullptr},
    {MSG_GET_POWER_DISK_TIMEOUT, "getpowerdisktimeout", "ActionGetPowerDiskTimeout", nullptr},
    {MSG_GET_SCREENSAVER_TIMEOUT, "getscreensavertimeout", "ActionGetScreensaverTimeout", nullptr},
    {MSG_SET_POWER_SLEEP_TIMEOUT, "setpowersleeptimeout", "ActionSetPowerSleepTimeout", nullptr},
    {MSG_SET_POWER_MONITOR_TIMEOUT, "setpowermonitortimeout", "ActionSetPowerMonitorTimeout", nullptr},
    {MSG_SET_POWER_DISK_TIMEOUT, "setpowerdisktimeout", "ActionSetPowerDiskTimeout", nullptr},
    {MSG_SET_SCREENSAVER_TIMEOUT, "setscreensavertimeout", "ActionSetScreensaverTimeout", nullptr},
    {MSG_SET_SYSTEM_TIME, nullptr, "ActionSetSystemTime", nullptr},
    {MSG_ADMIN_CHECK, nullptr, "ActionAdminCheck", nullptr},
    {MSG_GET_VERSION, nullptr, "ActionGetVersion", nullptr},
    {MSG_PREFETCH_FOLDER, "prefetchfolder", "ActionCleanPrefetchFolder", nullptr},
    {MSG_VERIFY_SETTINGS, "verifysettings", "ActionVerifySettings", nullptr},
    // The harness answers the handshake itself; should it ever reach the factory it is invalid.
    {MSG_HANDSHAKE, nullptr, "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SYSTEM_INFO, "systeminfo", "ActionGetSystemDescription", nullptr},
    {MSG_GET_POWER_STATE, nullptr, "ActionGetPowerState", nullptr},
    {MSG_GET_BATTERY_CONDITION, nullptr, "ActionGetBatteryCondition", nullptr},
    {MSG_WIRELESS_ADAPTER_STATUS, nullptr, "ActionWirelessAdapterStatus", nullptr},
    {MSG_VOLUME_CHECK, nullptr, "ActionVolumeCheck", nullptr},
    {MSG_RUN_SYSTEM_CONFIG, "runsystemconfig", "ActionRunSystemConfig", nullptr},
    {MSG_RESTORE_SYSTEM_CONFIG, "restoresystemconfig", "ActionRestoreSystemConfig", nullptr},
    {MSG_SAVE_PREFETCH, "saveprefetch", "ActionSavePrefetchFolder", nullptr},
    {MSG_CONFIGURE_NETWORK, nullptr, "ActionConfigureNetwork", nullptr},
    {MSG_DISABLE_NETWORK, "disablenetwork", "ActionDisableNetwork", nullptr},
    {MSG_ENABLE_NETWORK, "enablenetwork", "ActionEnableNetwork", nullptr},
    {MSG_ITERATION_BEGIN, "iteration_begin", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_ITERATION_END, "iteration_end", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_COM_PORT_FINDER, nullptr, "ActionComPortFinder", nullptr},
    {MSG_CLEAN_SNAPSHOT, "cleansnapshot", "ActionRemoveSnapshot", nullptr},
    {MSG_RETRY, "retry", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_BATTERY, "battery", "ActionDefault", MakeTyped<ActionDefault>},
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
