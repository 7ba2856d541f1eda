// Every request id of the table builds its action, and each action answers its main path and
// its main failure with the status and keys the controller expects, in a host folder.

#include "ActionTestSupport.h"
#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include "harness/ActionFactory.h"
#include "harness/MessageType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace harnesstest;

namespace {

struct Case {
    const char* name;
    int32_t type;
    std::function<void(MessageData&)> request;  // parameters (and host or database set-up)
    int32_t status;
    std::function<void(const MessageData&)> check;
    bool needsScreen = false;  // reads the X server (the sanitizer pass runs without one)
};

void None(MessageData&) {}
void Nothing(const MessageData&) {}

std::function<void(const MessageData&)> Has(const char* key, const std::string& value)
{
    return [key, value](const MessageData& response) { EXPECT_EQ(Value(response, key), value) << key; };
}

std::function<void(const MessageData&)> HasNumber(const char* key, int32_t value)
{
    return [key, value](const MessageData& response) { EXPECT_EQ(Number(response, key), value) << key; };
}

void SetLong(MessageData& request, const char* key, int32_t value)
{
    request.SetLong(key, value);
}

const Case kCases[] = {
    {"SetUIModeRecordsNothingWithoutDescription", MSG_SET_UI_MODE, None, 0, Nothing},
    {"SecurityPassesSealedScenario", MSG_SECURITY, [](MessageData& r) { SetLong(r, "scenario", 1); }, 0, Nothing},
    {"SecurityFailsChangedFile", MSG_SECURITY,
     [](MessageData& r) {
         testsupport::WriteFile(ActionFixture::SealedFile("verify.sh"), "#!/bin/sh\nexit 0\n");
         SetLong(r, "scenario", 1);
     },
     1010, Nothing},
    {"SecurityUnreadableRows", MSG_SECURITY,
     [](MessageData& r) {
         // Dropping the table leaves scenario 1 with no hash rows to read, so the check fails with
         // 1034 instead of comparing files.
         dbtest::Sql("DROP TABLE scenario_hash");
         SetLong(r, "scenario", 1);
     },
     1034, Nothing},
    {"DecryptScenario", MSG_DECRYPT, [](MessageData& r) { SetLong(r, "scenario", 1); }, 0,
     [](const MessageData&) {
         // rfind with position 0 only matches at the start, so this checks that the decrypted file
         // begins with "#!".
         EXPECT_EQ(testsupport::ReadFile(ActionFixture::SealedFile("verify.sh")).rfind("#!", 0), 0u);
     }},
    {"DecryptChangedFile", MSG_DECRYPT,
     [](MessageData& r) {
         // Plain text where a sealed file is expected makes decrypting scenario 1 fail with 1011.
         testsupport::WriteFile(ActionFixture::SealedFile("script.sh"), "not sealed");
         SetLong(r, "scenario", 1);
     },
     1011, Nothing},
    {"EncryptNothingPlain", MSG_ENCRYPT, [](MessageData& r) { SetLong(r, "scenario", 1); }, 0, Nothing},
    {"EncryptUnreadableRows", MSG_ENCRYPT, [](MessageData&) { dbtest::Sql("DROP TABLE scenario_encrypt"); }, 1033,
     Nothing},
    {"IdleTasksSwitchedOff", MSG_PROCESS_IDLE_TASKS, [](MessageData& r) { SetLong(r, "preidle", 3); }, 0,
     HasNumber("preidle", 3)},
    {"IdleTasksRun", MSG_PROCESS_IDLE_TASKS,
     [](MessageData&) { ActionFixture::SetSetting("process_idle_task", "1"); }, 0,
     [](const MessageData&) {
         // The idle-task program runs only when the process_idle_task setting is "1", so a run
         // shows up as an "idletasks" entry among the recorded machine actions.
         const auto actions = RecordedMachineActions();
         EXPECT_NE(std::find(actions.begin(), actions.end(), "idletasks"), actions.end());
     }},
    {"IdleTasksProgramFails", MSG_PROCESS_IDLE_TASKS,
     [](MessageData&) {
         ActionFixture::SetSetting("process_idle_task", "1");
         // The replaced script exits with 3, and that code must reappear in the response's
         // "errormessage".
         testsupport::WriteFile(testsupport::InstallDir() + "/Scripts/ScriptCommon/ProcessIdleTasks.sh", "exit 3\n");
     },
     1008, Has("errormessage", "Process idle tasks failed with return code 3")},
    {"Checkpoint", MSG_CHECKPOINT, None, 0, Nothing},
    {"ScreenCaptureWithoutScreen", MSG_SCREEN_CAPTURE, None, 1, Nothing},
    {"GetSleepTimeout", MSG_GET_POWER_SLEEP_TIMEOUT, None, 0,
     [](const MessageData& r) { EXPECT_GE(Number(r, "timeout"), 0); }},
    {"SetThenGetMonitorTimeout", MSG_GET_POWER_MONITOR_TIMEOUT,
     [](MessageData&) {
         // The set action first, through the factory like the harness.
         MessageData set(MSG_SET_POWER_MONITOR_TIMEOUT);
         // The set request is sent inside the request hook, so it runs to its end before the get
         // request is sent, and the get must then read back 600.
         set.SetLong("timeout", 600);
         // The owner only has to outlive Run, which is synchronous here; the action is freed with
         // the unique_ptr at the end of the hook.
         wxEvtHandler owner;
         std::unique_ptr<Action> action(ActionFactory::Create(set, &owner, 1, false));
         action->Run();
         EXPECT_EQ(action->GetStatus(), 0);
     },
     0, HasNumber("timeout", 600)},
    {"GetDiskTimeout", MSG_GET_POWER_DISK_TIMEOUT, None, 0,
     [](const MessageData& r) { EXPECT_GE(Number(r, "timeout"), 0); }},
    {"GetScreensaverTimeoutUnset", MSG_GET_SCREENSAVER_TIMEOUT, None, 0, HasNumber("timeout", 0)},
    {"SetSleepTimeout", MSG_SET_POWER_SLEEP_TIMEOUT, [](MessageData& r) { SetLong(r, "timeout", 0); }, 0, Nothing},
    {"SetSleepTimeoutMissing", MSG_SET_POWER_SLEEP_TIMEOUT, None, 1, Nothing},
    {"SetDiskTimeout", MSG_SET_POWER_DISK_TIMEOUT, [](MessageData& r) { SetLong(r, "timeout", 1200); }, 0, Nothing},
    {"SetScreensaverTimeout", MSG_SET_SCREENSAVER_TIMEOUT, [](MessageData& r) { SetLong(r, "timeout", 300); }, 0,
     [](const MessageData&) {
         // The timeout is stored as its number of seconds followed by a newline.
         EXPECT_EQ(testsupport::ReadFile(testsupport::HostDir() + "/store/screensaver-timeout"), "300\n");
     }},
    {"SetSystemTime", MSG_SET_SYSTEM_TIME,
     [](MessageData& r) {
         // The pairs become the year, month, day, hour, minute and second keys, so the clock the
         // machine receives must start with "clock 2026-12-13".
         for (const auto& [key, value] : {std::pair<const char*, int32_t>{"year", 2026}, {"month", 12}, {"day", 13},
                                          {"hour", 23}, {"minute", 5}, {"second", 0}})
             SetLong(r, key, value);
     },
     0,
     [](const MessageData&) {
         const auto actions = RecordedMachineActions();
         ASSERT_FALSE(actions.empty());
         EXPECT_EQ(actions.back().rfind("clock 2026-12-13", 0), 0u) << actions.back();
     }},
    {"SetSystemTimeZero", MSG_SET_SYSTEM_TIME, None, 1, Nothing},
    {"AdminCheck", MSG_ADMIN_CHECK, None, 0,
     [](const MessageData& r) { EXPECT_EQ(Value(r, "admin"), geteuid() == 0 ? "true" : "false"); }},
    {"GetVersion", MSG_GET_VERSION, None, 0, Has("version", "25.0")},
    {"GetVersionMissing", MSG_GET_VERSION, [](MessageData&) { dbtest::Sql("DELETE FROM benchmark WHERE key = 'version'"); },
     0, Has("version", "")},
    {"CleanPrefetchFolder", MSG_PREFETCH_FOLDER,
     [](MessageData& r) {
         // The prefetch file exists before the request, so the check can only pass if cleaning
         // group "PR" without "restore" deleted it.
         testsupport::WriteHostFile("store/Prefetch/APP.pf", "trace");
         r.SetBool("restore", false);
         r.SetString("group", "PR");
     },
     0, [](const MessageData&) { EXPECT_FALSE(wxFileExists(testsupport::HostDir() + "/store/Prefetch/APP.pf")); }},
    {"VerifySettingsSkipped", MSG_VERIFY_SETTINGS, [](MessageData& r) { r.SetBool("nosysinfo", true); }, 0, Nothing},
    {"VerifySettingsResolution", MSG_VERIFY_SETTINGS, None, 1015, Has("errormessage", "Screen resolution mismatch"),
     true},
    {"SystemDescriptionEmpty", MSG_SYSTEM_INFO, [](MessageData& r) { r.SetBool("nosysinfo", true); }, 0,
     [](const MessageData& r) { EXPECT_NE(Value(r, "doc").find("MsInfo"), std::string::npos); }},
    {"PowerState", MSG_GET_POWER_STATE, None, 0, Has("battery", "false")},
    {"BatteryCondition", MSG_GET_BATTERY_CONDITION, None, 0, HasNumber("batterycount", 0)},
    {"WirelessMissing", MSG_WIRELESS_ADAPTER_STATUS, None, 0, HasNumber("wirelssadaptertatus", 1023)},
    {"VolumeMissing", MSG_VOLUME_CHECK, [](MessageData& r) { r.SetString("label", "WORKLOAD"); }, 0,
     HasNumber("volumestatus", 1027)},
    {"VolumeFound", MSG_VOLUME_CHECK,
     [](MessageData& r) {
         // Writing the placeholder file creates the by-label folder, and the link is then made
         // next to it.
         const std::string folder = testsupport::HostDir() + "/dev/disk/by-label";
         testsupport::WriteHostFile("dev/disk/by-label/.keep", "");
         // The link name spells the apostrophe of the label as \x27, and the target "../../sr0"
         // need not exist; the check must still match "WORK'S" and answer 0.
         EXPECT_EQ(symlink("../../sr0", (folder + "/WORK\\x27S").c_str()), 0);
         r.SetString("label", "WORK'S");
     },
     0, HasNumber("volumestatus", 0)},
    {"RunSystemConfigSwitchedOff", MSG_RUN_SYSTEM_CONFIG,
     [](MessageData&) { ActionFixture::SetSetting("no_auto_config", "1"); }, 0, Nothing},
    {"RestoreSystemConfigSwitchedOff", MSG_RESTORE_SYSTEM_CONFIG,
     [](MessageData&) { ActionFixture::SetSetting("restore_sysconfig", "0"); }, 0, Nothing},
    {"SavePrefetchOff", MSG_SAVE_PREFETCH, [](MessageData& r) { r.SetString("group", "PR"); }, 0, Nothing},
    // A machine without a prefetch folder: nothing to keep, an empty snapshot.
    {"SavePrefetchNoFolder", MSG_SAVE_PREFETCH,
     [](MessageData& r) {
         r.SetBool("saveprefetch", true);
         r.SetString("group", "PR");
     },
     0, Nothing},
    {"SavePrefetchBadGroup", MSG_SAVE_PREFETCH,
     [](MessageData& r) {
         r.SetBool("saveprefetch", true);
         // A group that climbs out of the prefetch store with ".." is refused with status 1,
         // unlike "PR" in the rows above.
         r.SetString("group", "../..");
     },
     1, Nothing},
    {"ConfigureNetwork", MSG_CONFIGURE_NETWORK, None, 0, Nothing},
    {"DisableNetworkNothingWired", MSG_DISABLE_NETWORK, None, 0, Nothing},
    {"EnableNetworkWithoutRecord", MSG_ENABLE_NETWORK, None, 0, Nothing},
    {"ComPortNone", MSG_COM_PORT_FINDER, None, 0, Has("name", "")},
    {"RemoveSnapshotNone", MSG_CLEAN_SNAPSHOT, None, 0, Nothing},
};

// Lets gtest print a row by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ActionTable : public ActionFixture, public testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(ActionTable, AnswersItsStatusAndKeys)
{
    // Each test gets its own row; rows with needsScreen are skipped instead of failing when no
    // DISPLAY is set.
    const Case& c = GetParam();
    if (c.needsScreen && !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display to read the screen from";
    SetState("project_id", "0");  // the settings template stands for the project
    MessageData request(c.type);
    // The hook runs before Request, so files, settings and database changes it makes are in place
    // when the action reads them.
    c.request(request);
    const MessageData response = Request(request);
    // Status is checked for every row before its own check, so Nothing rows still test the status.
    EXPECT_EQ(Number(response, "status"), c.status);
    c.check(response);
}

// The row's name becomes the test name, so every name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, ActionTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
