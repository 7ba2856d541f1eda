/*
 * Holds the single list of served requests. Each of the 46 rows pairs a type from 0x1001 to
 * 0x102E, in ascending order, with its step keyword, the name of the serving action class and a
 * creator. The three templates below give every action class the one Creator signature, whatever
 * its constructor takes. Every row here has a creator. All lookups scan the array from the start
 * and return the first match.
 */
#include "harness/RequestTable.h"

#include "harness/ActionAdminCheck.h"
#include "harness/ActionCheckSecurity.h"
#include "harness/ActionCheckpoint.h"
#include "harness/ActionCleanPrefetchFolder.h"
#include "harness/ActionComPortFinder.h"
#include "harness/ActionConfigureNetwork.h"
#include "harness/ActionDecrypt.h"
#include "harness/ActionDefault.h"
#include "harness/ActionDisableNetwork.h"
#include "harness/ActionEnableNetwork.h"
#include "harness/ActionEncrypt.h"
#include "harness/ActionGetBatteryCondition.h"
#include "harness/ActionGetPowerDiskTimeout.h"
#include "harness/ActionGetPowerMonitorTimeout.h"
#include "harness/ActionGetPowerSleepTimeout.h"
#include "harness/ActionGetPowerState.h"
#include "harness/ActionGetScreensaverTimeout.h"
#include "harness/ActionGetSystemDescription.h"
#include "harness/ActionGetVersion.h"
#include "harness/ActionIdle.h"
#include "harness/ActionInvalid.h"
#include "harness/ActionOff.h"
#include "harness/ActionProcessIdleTasks.h"
#include "harness/ActionReboot.h"
#include "harness/ActionRemoveSnapshot.h"
#include "harness/ActionRestoreSystemConfig.h"
#include "harness/ActionRunScenario.h"
#include "harness/ActionRunSystemConfig.h"
#include "harness/ActionSavePrefetchFolder.h"
#include "harness/ActionScreenCapture.h"
#include "harness/ActionSetPowerDiskTimeout.h"
#include "harness/ActionSetPowerMonitorTimeout.h"
#include "harness/ActionSetPowerSleepTimeout.h"
#include "harness/ActionSetScreensaverTimeout.h"
#include "harness/ActionSetSystemTime.h"
#include "harness/ActionSetUIMode.h"
#include "harness/ActionSleep.h"
#include "harness/ActionVerifySettings.h"
#include "harness/ActionVolumeCheck.h"
#include "harness/ActionWirelessAdapterStatus.h"
#include "harness/MessageType.h"

#include <iterator>

namespace {

// The creator for actions built from owner and id alone; it ignores the type and the debug flag.
// The object from new goes to the caller.
template <class T>
Action* Make(wxEvtHandler* owner, int32_t id, int32_t, bool)
{
    // Needs a T constructor taking (wxEvtHandler*, int32_t); without one, the row naming Make<T>
    // does not compile.
    return new T(owner, id);
}

// Actions that skip work in a debugging run take the flag at construction.
template <class T>
Action* MakeWithDebug(wxEvtHandler* owner, int32_t id, int32_t, bool debug)
{
    // Used only for ActionRunScenario and ActionCheckSecurity; the request type is still dropped.
    return new T(owner, id, debug);
}

// For the generic actions, which serve whatever type they are given.
template <class T>
Action* MakeTyped(wxEvtHandler* owner, int32_t id, int32_t type, bool)
{
    // ActionInvalid and ActionDefault each serve several rows, so they are told which type they
    // were built for, for example MSG_RETRY or MSG_BATTERY for ActionDefault.
    return new T(owner, id, type);
}

// The scenario keywords name ids that no action serves: the controller sends every scenario
// step as MSG_RUN_SCENARIO with the section named by the keyword.
const RequestTable::Row kRows[] = {
    {MSG_REBOOT, "reboot", "ActionReboot", Make<ActionReboot>},
    {MSG_OFF, "off", "ActionOff", Make<ActionOff>},
    {MSG_SLEEP, "sleep", "ActionSleep", Make<ActionSleep>},
    {MSG_IDLE, "idle", "ActionIdle", Make<ActionIdle>},
    {MSG_RUN_SCENARIO, nullptr, "ActionRunScenario", MakeWithDebug<ActionRunScenario>},
    {MSG_SCENARIO_INITIALIZE, "scenario_initialize", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SET_UI_MODE, "setuimode", "ActionSetUIMode", Make<ActionSetUIMode>},
    {MSG_SCENARIO_SCRIPT, "scenario_script", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SCENARIO_VERIFY, "scenario_verify", "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SECURITY, "security", "ActionCheckSecurity", MakeWithDebug<ActionCheckSecurity>},
    {MSG_DECRYPT, "decrypt", "ActionDecrypt", Make<ActionDecrypt>},
    {MSG_ENCRYPT, "encrypt", "ActionEncrypt", Make<ActionEncrypt>},
    {MSG_PROCESS_IDLE_TASKS, "processidletasks", "ActionProcessIdleTasks", Make<ActionProcessIdleTasks>},
    {MSG_CHECKPOINT, "checkpoint", "ActionCheckpoint", Make<ActionCheckpoint>},
    {MSG_SCREEN_CAPTURE, "screencapture", "ActionScreenCapture", Make<ActionScreenCapture>},
    {MSG_GET_POWER_SLEEP_TIMEOUT, "getpowersleeptimeout", "ActionGetPowerSleepTimeout", Make<ActionGetPowerSleepTimeout>},
    {MSG_GET_POWER_MONITOR_TIMEOUT, "getpowermonitortimeout", "ActionGetPowerMonitorTimeout", Make<ActionGetPowerMonitorTimeout>},
    {MSG_GET_POWER_DISK_TIMEOUT, "getpowerdisktimeout", "ActionGetPowerDiskTimeout", Make<ActionGetPowerDiskTimeout>},
    {MSG_GET_SCREENSAVER_TIMEOUT, "getscreensavertimeout", "ActionGetScreensaverTimeout", Make<ActionGetScreensaverTimeout>},
    {MSG_SET_POWER_SLEEP_TIMEOUT, "setpowersleeptimeout", "ActionSetPowerSleepTimeout", Make<ActionSetPowerSleepTimeout>},
    {MSG_SET_POWER_MONITOR_TIMEOUT, "setpowermonitortimeout", "ActionSetPowerMonitorTimeout", Make<ActionSetPowerMonitorTimeout>},
    {MSG_SET_POWER_DISK_TIMEOUT, "setpowerdisktimeout", "ActionSetPowerDiskTimeout", Make<ActionSetPowerDiskTimeout>},
    {MSG_SET_SCREENSAVER_TIMEOUT, "setscreensavertimeout", "ActionSetScreensaverTimeout", Make<ActionSetScreensaverTimeout>},
    {MSG_SET_SYSTEM_TIME, nullptr, "ActionSetSystemTime", Make<ActionSetSystemTime>},
    {MSG_ADMIN_CHECK, nullptr, "ActionAdminCheck", Make<ActionAdminCheck>},
    {MSG_GET_VERSION, nullptr, "ActionGetVersion", Make<ActionGetVersion>},
    {MSG_PREFETCH_FOLDER, "prefetchfolder", "ActionCleanPrefetchFolder", Make<ActionCleanPrefetchFolder>},
    {MSG_VERIFY_SETTINGS, "verifysettings", "ActionVerifySettings", Make<ActionVerifySettings>},
    // The harness answers the handshake itself; should it ever reach the factory it is invalid.
    {MSG_HANDSHAKE, nullptr, "ActionInvalid", MakeTyped<ActionInvalid>},
    {MSG_SYSTEM_INFO, "systeminfo", "ActionGetSystemDescription", Make<ActionGetSystemDescription>},
    {MSG_GET_POWER_STATE, nullptr, "ActionGetPowerState", Make<ActionGetPowerState>},
    {MSG_GET_BATTERY_CONDITION, nullptr, "ActionGetBatteryCondition", Make<ActionGetBatteryCondition>},
    {MSG_WIRELESS_ADAPTER_STATUS, nullptr, "ActionWirelessAdapterStatus", Make<ActionWirelessAdapterStatus>},
    {MSG_VOLUME_CHECK, nullptr, "ActionVolumeCheck", Make<ActionVolumeCheck>},
    {MSG_RUN_SYSTEM_CONFIG, "runsystemconfig", "ActionRunSystemConfig", Make<ActionRunSystemConfig>},
    {MSG_RESTORE_SYSTEM_CONFIG, "restoresystemconfig", "ActionRestoreSystemConfig", Make<ActionRestoreSystemConfig>},
    {MSG_SAVE_PREFETCH, "saveprefetch", "ActionSavePrefetchFolder", Make<ActionSavePrefetchFolder>},
    {MSG_CONFIGURE_NETWORK, nullptr, "ActionConfigureNetwork", Make<ActionConfigureNetwork>},
    {MSG_DISABLE_NETWORK, "disablenetwork", "ActionDisableNetwork", Make<ActionDisableNetwork>},
    {MSG_ENABLE_NETWORK, "enablenetwork", "ActionEnableNetwork", Make<ActionEnableNetwork>},
    {MSG_ITERATION_BEGIN, "iteration_begin", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_ITERATION_END, "iteration_end", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_COM_PORT_FINDER, nullptr, "ActionComPortFinder", Make<ActionComPortFinder>},
    {MSG_CLEAN_SNAPSHOT, "cleansnapshot", "ActionRemoveSnapshot", Make<ActionRemoveSnapshot>},
    {MSG_RETRY, "retry", "ActionDefault", MakeTyped<ActionDefault>},
    {MSG_BATTERY, "battery", "ActionDefault", MakeTyped<ActionDefault>},
};

}  // namespace

// begin and end bound the whole array, so a loop over them visits the 46 rows in type order.
const RequestTable::Row* RequestTable::begin()
{
    return std::begin(kRows);
}

// One past the last row; it must not be dereferenced.
const RequestTable::Row* RequestTable::end()
{
    return std::end(kRows);
}

// Counts every row, with or without a keyword, so it returns 46, while KeywordCount returns fewer.
size_t RequestTable::size()
{
    return std::size(kRows);
}

// Scans linearly and returns a pointer into the static array, so the row stays valid for the
// program's life.
const RequestTable::Row* RequestTable::Find(int32_t type)
{
    for (const Row& row : kRows)
        if (row.type == type)
            return &row;
    // Reached for any type outside the rows, such as MSG_NONE, the response 0x201D or MSG_HALT.
    return nullptr;
}

// Converts the keyword to UTF-8 once, then compares it byte for byte with each row's keyword.
int32_t RequestTable::TypeOfKeyword(const wxString& keyword)
{
    // The rows hold narrow UTF-8 literals, so the wxString is converted before the compare and not
    // each row widened.
    const std::string utf8 = keyword.utf8_string();
    // Rows with no keyword are skipped before the compare, so a null pointer never reaches the
    // string compare. The match is case-sensitive, so "Reboot" finds nothing while "reboot" gives
    // 0x1001.
    for (const Row& row : kRows)
        if (row.keyword && utf8 == row.keyword)
            return row.type;
    // 0 is MSG_NONE, which no row holds, so callers can tell an unknown keyword from a real
    // request type. An empty keyword also ends here.
    return 0;
}

// Counts the rows that have a step keyword.
size_t RequestTable::KeywordCount()
{
    size_t count = 0;
    // The bool comparison adds 1 for each row with a keyword. Eleven rows have none, such as
    // MSG_RUN_SCENARIO and MSG_HANDSHAKE, so the result is 35.
    for (const Row& row : kRows)
        count += row.keyword != nullptr;
    return count;
}
