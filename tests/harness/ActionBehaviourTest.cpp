// The behaviours of the run's actions beyond their table rows: the integrity check over the
// sealed install, decryption and its repair, the wireless and network actions over host
// folders, the system description, the system configuration, snapshots, and halts during the
// actions that wait.

#include "ActionTestSupport.h"
#include "DatabaseFixture.h"
#include "support/HostFixtures.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include "common/KeyFile.h"
#include "common/Xml2Document.h"
#include "database/Scenario.h"
#include "database/Sysinfo.h"
#include "harness/ActionProcessIdleTasks.h"
#include "harness/ActionRunSystemConfig.h"
#include "harness/MessageType.h"
#include "platform/RegistryStore.h"
#include "platform/StorageFault.h"
#include "sysconfig/SystemConfigApp.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

using namespace harnesstest;

namespace {

// Looks for one whole entry among the machine actions recorded so far. A partial text does not
// match, so callers spell out the full action, such as "network enp0s31f6 off".
bool Recorded(const std::string& action)
{
    const auto actions = RecordedMachineActions();
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// Builds a request of the given type with the scenario number under the key "scenario". The
// integrity check, decryption and encryption requests in these tests all take this form.
MessageData WithScenario(int32_t type, int32_t scenario)
{
    MessageData request(type);
    request.SetLong("scenario", scenario);
    return request;
}

// Gives these tests the group name Actions. Everything used below, such as Request, Number,
// SetState and the host helpers, comes from ActionFixture.
class Actions : public ActionFixture {};

}  // namespace

TEST_F(Actions, IntegrityCheckNamesTheChangedFile)
{
    // The untouched install must first pass for scenario 2 with status 0, so the later 1010 can
    // only come from the one changed bit.
    EXPECT_EQ(Number(Request(WithScenario(MSG_SECURITY, 2)), "status"), 0);

    // One byte of one sealed file changed.
    const std::string path = testsupport::InstallDir() + "/Scripts/Creativity/verify.sh";
    std::string content = testsupport::ReadFile(path);
    ASSERT_FALSE(content.empty());
    // Flipping the lowest bit of the middle byte keeps the size unchanged, so only a digest
    // comparison can notice it. The file must not be empty for the middle index to exist, which is
    // why the assertion above comes first.
    content[content.size() / 2] ^= 0x01;
    testsupport::WriteFile(path, content);
    // The capture starts only now, so the expected error line has to come from the second check
    // and not from the first.
    testsupport::LogCapture log;
    EXPECT_EQ(Number(Request(WithScenario(MSG_SECURITY, 2)), "status"), 1010);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Creativity/verify.sh does not match its stored digest"));
}

TEST_F(Actions, IntegrityCheckSkipsInDebugAndRefusesUpperCaseDigests)
{
    // Only scenario 3's stored digests are upper-cased. Its check then answers 1010, so an
    // upper-case digest is not taken as equal to the computed one.
    dbtest::Sql("UPDATE scenario_hash SET hash = upper(hash) WHERE scenario_id = 3");
    EXPECT_EQ(Number(Request(WithScenario(MSG_SECURITY, 3)), "status"), 1010);
    // A scenario without digest rows has nothing to check.
    dbtest::Sql("DELETE FROM scenario_hash WHERE scenario_id = 3");
    EXPECT_EQ(Number(Request(WithScenario(MSG_SECURITY, 3)), "status"), 0);
}

TEST_F(Actions, DecryptEncryptRoundTripAndRepairAfterAFailure)
{
    // The sealed bytes of script.sh are read before any request, so every later comparison has the
    // original to check against.
    const std::string script = SealedFile("script.sh");
    const std::string sealed = testsupport::ReadFile(script);
    ASSERT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 0);
    // After decryption the sealed bytes are kept beside the file under a .enc suffix, and the file
    // itself begins with "#!", so it is now plain text.
    EXPECT_EQ(testsupport::ReadFile(script + ".enc"), sealed);
    EXPECT_EQ(testsupport::ReadFile(script).rfind("#!", 0), 0u);
    // While decrypted, encrypt row 1 is the first row reported with status 1; after encryption the
    // same query answers 0.
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 1);
    EXPECT_TRUE(access(SealedFile("sv-mail").c_str(), X_OK) == 0);  // programs stay programs

    // Encryption must give back exactly the sealed bytes, not merely a file that decrypts again.
    ASSERT_EQ(Number(Request(WithScenario(MSG_ENCRYPT, 1)), "status"), 0);
    EXPECT_EQ(testsupport::ReadFile(script), sealed);
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);

    // A second decryption works from the kept encrypted forms; a damaged one fails its digest
    // check before anything is decrypted from it, and what was done is put back.
    const std::string documents = testsupport::ReadFile(SealedFile("sv-documents"));
    std::string damaged = testsupport::ReadFile(SealedFile("sv-documents") + ".enc");
    // One byte a third of the way into the kept .enc copy of sv-documents is XORed with 0x40. The
    // plain sv-documents file itself is left alone, so only the kept form is damaged.
    damaged[damaged.size() / 3] ^= 0x40;
    testsupport::WriteFile(SealedFile("sv-documents") + ".enc", damaged);
    EXPECT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 1011);
    EXPECT_EQ(testsupport::ReadFile(script), sealed);
    EXPECT_EQ(testsupport::ReadFile(SealedFile("sv-documents")), documents);
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);
}

// The files decrypt only with the pass-phrases they were sealed with: a key file replaced since
// the install was assembled, or a database without the recorded key check value, leaves every
// file sealed.
TEST_F(Actions, DecryptNeedsTheSealingPassPhrasesAndTheirRecordedCheckValue)
{
    const std::string script = SealedFile("script.sh");
    const std::string sealed = testsupport::ReadFile(script);
    const std::string keys = testsupport::ReadFile(KeyFile::DefaultPath());
    // Index of the first character after "file_password=" in the key file. The assertion below
    // keeps it inside the text before it is used.
    const size_t digit = keys.find("file_password=") + std::string("file_password=").size();
    ASSERT_LT(digit, keys.size());
    std::string replaced = keys;
    // Swaps '0' and '1' and turns any other character into '0' (for example '7' becomes '0'). The
    // result always differs from the original, so the pass-phrase changes in exactly one
    // character.
    replaced[digit] = replaced[digit] == '0' ? '1' : '0';
    testsupport::WriteFile(KeyFile::DefaultPath(), replaced);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 1011);
        // The failed decryption answers 1011 and logs an error containing "not those", while
        // script.sh keeps its sealed bytes.
        EXPECT_TRUE(log.Contains(wxLOG_Error, "not those"));
    }
    EXPECT_EQ(testsupport::ReadFile(script), sealed);
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);

    // The original key file goes back first, so the second 1011 can only come from the
    // file_key_check row removed from the benchmark table.
    testsupport::WriteFile(KeyFile::DefaultPath(), keys);
    dbtest::Sql("DELETE FROM benchmark WHERE key = 'file_key_check'");
    testsupport::LogCapture log;
    EXPECT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 1011);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "no valid key check value"));
    EXPECT_EQ(testsupport::ReadFile(script), sealed);
}

TEST_F(Actions, IntegrityCheckAfterAnInterruptedRunPutsPlainFilesBackFirst)
{
    // Successful decryption leaves the files plain, with encrypt row 1 at status 1, and nothing
    // encrypts them again before the next request.
    ASSERT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 0);
    // The run ends here (a reboot, say); the next check finds the files in plain form.
    EXPECT_EQ(Number(Request(WithScenario(MSG_SECURITY, 1)), "status"), 0);
    // The security check puts the sealed forms back itself. No row is left at status 1 and the
    // check still passes with 0, so the digests are compared against the sealed bytes.
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);
}

TEST_F(Actions, DecryptRefusesARowOutsideTheInstall)
{
    const std::string outside = testsupport::WriteFile(testsupport::MakeTempDir("outside") + "/victim", "keep");
    // Points encrypt row 1 at a file in a temporary folder outside the install. Decryption must
    // answer 1011 without changing that file or writing a .enc copy beside it.
    dbtest::Sql("UPDATE scenario_encrypt SET path = '" + outside + "' WHERE id = 1");
    EXPECT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 1011);
    EXPECT_EQ(testsupport::ReadFile(outside), "keep");
    EXPECT_FALSE(wxFileExists(outside + ".enc"));
}

// The disk fills while the decryption keeps a workload file's encrypted form: the step fails as
// any failed decryption does (every file back in its protected form, no copy cut short left to
// fail a later check as tampered), and the full disk stays noted as the storage's failure, on
// which the run stops with the disk as its cause instead of taking the step's 1011 for a file
// that is not what was sealed. The disk is a small file system over the scenario's folder, in
// a copy of this program whose mount namespace is its own.
TEST(ActionDecrypt, AFullDiskMetByAKeptCopyIsNotedAsTheStoragesFailure)
{
    // Runs this test program again, filtered to the disabled test below, inside a mount namespace
    // of its own. The child's exit status is the verdict, and 0 is the value expected.
    const int status = testsupport::RunInOwnMountNamespace("Actions.DISABLED_DecryptOntoADiskThatFillsAtAKeptCopy");
    // A child status of 77 is treated as "no namespace could be made" and becomes a skip rather
    // than a failure.
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made";
    EXPECT_EQ(status, 0) << "the full disk was not noted as the storage's failure; the output is above";
}

// Run only by the test above, in a mount namespace of its own.
TEST_F(Actions, DISABLED_DecryptOntoADiskThatFillsAtAKeptCopy)
{
    // Without its own namespace this test would mount over the real install folder, so it refuses
    // to run.
    if (!testsupport::InOwnMountNamespace())
        GTEST_SKIP() << "mounts only in a mount namespace of its own";
    const std::string folder = testsupport::InstallDir() + "/Scripts/Productivity";
    std::map<std::string, std::string> sealed;
    // Captures every file of the Productivity folder by name before the tmpfs hides them. More
    // than three files are required by the assertion that follows.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        sealed[entry.path().filename().string()] = testsupport::ReadFile(entry.path().string());
    ASSERT_GT(sealed.size(), 3u);
    // A 32 MiB tmpfs mounted on the folder hides the real files. They are written back onto it
    // with mode 0755, so the programs stay executable for decryption.
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=32m,mode=755"), 0) << std::strerror(errno);
    for (const auto& [name, content] : sealed) {
        testsupport::WriteFile(folder + "/" + name, content);
        ASSERT_EQ(chmod((folder + "/" + name).c_str(), 0755), 0);
    }
    // The disk filled but for 1 MiB: the first files (small scripts) are kept and decrypted, and
    // the first program's copy (megabytes) meets the full disk.
    const std::string filler = folder + "/filler";
    {
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(65536, 'f');
        // Writes 64 KiB blocks until a write fails, then requires ENOSPC as the reason. Truncating
        // to the size reached minus 1048576 then leaves exactly 1 MiB free; a filler of N bytes
        // becomes N − 1048576 bytes.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        struct stat info {};
        ASSERT_EQ(fstat(fd, &info), 0);
        ASSERT_EQ(ftruncate(fd, info.st_size - 1024 * 1024), 0);
        close(fd);
    }

    // Clears any storage fault noted earlier in this process, so First() below can only report one
    // met during this decryption.
    platform::StorageFault::Clear();
    testsupport::LogCapture log;
    EXPECT_EQ(Number(Request(WithScenario(MSG_DECRYPT, 1)), "status"), 1011);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "could not be kept as")) << "the step met no full disk";
    // The first noted fault must carry ENOSPC and its strerror text. This is how the full disk is
    // told apart from a file that fails its digest.
    const platform::StorageFault fault = platform::StorageFault::First();
    EXPECT_EQ(fault.code, ENOSPC);
    EXPECT_EQ(fault.text, "No space left on device");
    // Every file sealed as before; a kept copy only whole.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name == "filler")
            continue;
        // Drops a trailing .enc so that a kept copy is compared with the sealed bytes of the file
        // it came from. A name of exactly ".enc" fails the length test and stays as it is.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".enc") == 0)
            name.resize(name.size() - 4);
        // Any file that was not in the folder before the run fails here, as does a kept copy whose
        // bytes differ from the sealed file's.
        ASSERT_EQ(sealed.count(name), 1u) << "left behind: " << entry.path();
        EXPECT_TRUE(testsupport::ReadFile(entry.path().string()) == sealed[name]) << entry.path() << " is not as sealed";
    }
    EXPECT_EQ(Scenario::GetFirstEncryptIdByStatus(1), 0);
}

// One row of the wireless table: whether wlp2s0 exists, whether it is up, its address and gateway,
// and the wirelssadaptertatus value the action must report.
struct WirelessCase {
    const char* name;
    bool present, up;
    std::string address, gateway;
    int32_t verdict;
};

class WirelessAdapter : public ActionFixture, public testing::WithParamInterface<WirelessCase> {};

TEST_P(WirelessAdapter, Verdict)
{
    const WirelessCase& row = GetParam();
    // A wired interface with its own gateway is added in every row, so each verdict depends on the
    // wireless interface alone.
    AddInterface("enp0s31f6", false, true, "10.0.0.5", "10.0.0.1");
    if (row.present)
        AddInterface("wlp2s0", true, row.up, row.address, row.gateway);
    // The routes are written after all interfaces are added, so they reflect the final set of
    // interfaces.
    WriteRoutes();
    const MessageData response = Request(MessageData(MSG_WIRELESS_ADAPTER_STATUS));
    EXPECT_EQ(Number(response, "status"), 0);
    EXPECT_EQ(Number(response, "wirelssadaptertatus"), row.verdict);
    // Address and gateway come back only with verdict 0; every other verdict answers both as
    // empty.
    EXPECT_EQ(Value(response, "ipaddress"), row.verdict == 0 ? row.address : "");
    EXPECT_EQ(Value(response, "gateway"), row.verdict == 0 ? row.gateway : "");
}

// Lets gtest print a failing row by its name instead of by its raw bytes.
void PrintTo(const WirelessCase& row, std::ostream* os)
{
    *os << row.name;
}

// The lambda makes each row's name the test's suffix. Per the rows, a missing adapter answers
// 1023, a down one 1024 and one without a gateway 1025, while a 169.254 link-local address still
// answers 0.
INSTANTIATE_TEST_SUITE_P(Actions, WirelessAdapter,
                         testing::Values(WirelessCase{"Connected", true, true, "192.168.1.20", "192.168.1.1", 0},
                                         WirelessCase{"Missing", false, false, "", "", 1023},
                                         WirelessCase{"Down", true, false, "192.168.1.20", "192.168.1.1", 1024},
                                         WirelessCase{"NoGateway", true, true, "192.168.1.20", "", 1025},
                                         WirelessCase{"LinkLocal", true, true, "169.254.3.4", "169.254.3.1", 0}),
                         [](const testing::TestParamInfo<WirelessCase>& info) { return std::string(info.param.name); });

TEST_F(Actions, NetworkTakesWiredInterfacesOffAndBack)
{
    AddInterface("enp0s31f6", false, true, "10.0.0.5", "10.0.0.1");  // up with a gateway
    AddInterface("enp3s0", false, true, "10.1.0.5", "");              // up without a gateway
    AddInterface("enx00e0", false, false, "", "");                   // down: left alone
    AddInterface("wlp2s0", true, true, "192.168.1.20", "192.168.1.1");
    WriteRoutes();

    // Disabling turns off only wired interfaces that are up, with or without a gateway. The down
    // interface and the wireless one get no action.
    EXPECT_EQ(Number(Request(MessageData(MSG_DISABLE_NETWORK)), "status"), 0);
    EXPECT_TRUE(Recorded("network enp0s31f6 off"));
    EXPECT_TRUE(Recorded("network enp3s0 off"));
    EXPECT_FALSE(Recorded("network enx00e0 off"));
    EXPECT_FALSE(Recorded("network wlp2s0 off"));
    // The network record in the host store keeps each switched-off interface's address and
    // gateway. Enabling later turns the same interfaces back on and deletes this record.
    const std::string record = testsupport::ReadFile(testsupport::HostDir() + "/store/network-record");
    EXPECT_NE(record.find("interfacename:enp0s31f6\n    IP Address: 10.0.0.5"), std::string::npos) << record;
    EXPECT_NE(record.find("Default Gateway: 10.0.0.1"), std::string::npos);

    // A second disable keeps the first record (the machine as it was before the run).
    EXPECT_EQ(Number(Request(MessageData(MSG_DISABLE_NETWORK)), "status"), 0);
    EXPECT_EQ(testsupport::ReadFile(testsupport::HostDir() + "/store/network-record"), record);

    EXPECT_EQ(Number(Request(MessageData(MSG_ENABLE_NETWORK)), "status"), 0);
    EXPECT_TRUE(Recorded("network enp0s31f6 on"));
    EXPECT_TRUE(Recorded("network enp3s0 on"));
    EXPECT_FALSE(Recorded("network wlp2s0 on"));
    EXPECT_FALSE(wxFileExists(testsupport::HostDir() + "/store/network-record"));
}

TEST_F(Actions, SystemDescriptionOverTheHostFolder)
{
    MessageData request(MSG_SYSTEM_INFO);
    // The second argument widens the wait to 120000 ms for this one request, because gathering the
    // system description can take a while.
    const MessageData response = Request(request, 120000);
    EXPECT_EQ(Number(response, "status"), 0);
    Xml2Document doc;
    ASSERT_TRUE(response.GetXml("doc", doc));
    EXPECT_TRUE(doc.GetNode("/MsInfo").IsOk());
    // The doc field must parse as XML with an MsInfo root and be longer than 1000 characters, so
    // an empty skeleton would not pass.
    EXPECT_GT(Value(response, "doc").size(), 1000u);
    const std::string powercfg = Value(response, "powercfg");
    // The power configuration text must start with its scheme GUID line and use CRLF line endings.
    EXPECT_EQ(powercfg.rfind("Power Scheme GUID: ", 0), 0u) << powercfg;
    EXPECT_NE(powercfg.find("\r\n"), std::string::npos);
}

TEST_F(Actions, SystemConfigurationRunnerVerdicts)
{
    // FakeRunner fails both steps: Run reports failure by returning false, and Restore by
    // returning true. These give 1009 for the run and 1037 for the restore.
    struct FakeRunner : SystemConfigApp {
        bool Run(int32_t) override { return false; }
        bool Restore(int32_t) override { return true; }  // true: something failed
    };
    // The factory replaces the real runner for both requests and is reset to nullptr afterwards.
    // Input is still blocked and then unblocked around the failed run.
    ActionRunSystemConfig::SetRunnerFactory([] { return std::make_unique<FakeRunner>(); });
    SetState("project_id", "0");
    EXPECT_EQ(Number(Request(MessageData(MSG_RUN_SYSTEM_CONFIG)), "status"), 1009);
    EXPECT_EQ(Number(Request(MessageData(MSG_RESTORE_SYSTEM_CONFIG)), "status"), 1037);
    ActionRunSystemConfig::SetRunnerFactory(nullptr);
    EXPECT_TRUE(Recorded("input block"));
    EXPECT_TRUE(Recorded("input unblock"));
}

TEST_F(Actions, SnapshotsSavedRestoredAndRemovedWithoutFollowingLinks)
{
    // APPDATA points at a scratch folder while the ScopedEnv lives, so snapshots land under
    // appdata/Halvren and never in a real profile.
    const std::string appdata = testsupport::ScratchDir() + "/appdata";
    testsupport::ScopedEnv env("APPDATA", appdata);
    testsupport::WriteHostFile("store/Prefetch/APP-1.pf", "one");
    testsupport::WriteHostFile("store/Prefetch/sub/APP-2.pf", "two");

    MessageData save(MSG_SAVE_PREFETCH);
    save.SetBool("saveprefetch", true);
    save.SetString("group", "PR");
    EXPECT_EQ(Number(Request(save), "status"), 0);
    // The snapshot copies the whole Prefetch tree, subfolders included, into
    // Halvren/Prefetch/<group>/Prefetch.
    EXPECT_EQ(testsupport::ReadFile(appdata + "/Halvren/Prefetch/PR/Prefetch/sub/APP-2.pf"), "two");

    MessageData clean(MSG_PREFETCH_FOLDER);
    clean.SetBool("restore", true);
    clean.SetString("group", "PR");
    testsupport::WriteHostFile("store/Prefetch/NEW.pf", "new");
    // Restoring group PR removes files added since the snapshot (NEW.pf) and puts the saved ones
    // back.
    EXPECT_EQ(Number(Request(clean), "status"), 0);
    EXPECT_FALSE(wxFileExists(testsupport::HostDir() + "/store/Prefetch/NEW.pf"));
    EXPECT_EQ(testsupport::ReadFile(testsupport::HostDir() + "/store/Prefetch/APP-1.pf"), "one");

    // Another program's file in the product folder, and a link planted in the snapshots.
    const std::string other = testsupport::WriteFile(appdata + "/Halvren/Other/settings.ini", "keep");
    const std::string target = testsupport::WriteFile(testsupport::MakeTempDir("target") + "/precious", "keep");
    // A link inside the snapshot folder points at a file outside it. Cleaning must remove the
    // Prefetch snapshots without following the link, and must leave Halvren/Other in place.
    ASSERT_EQ(symlink(target.c_str(), (appdata + "/Halvren/Prefetch/PR/link").c_str()), 0);
    EXPECT_EQ(Number(Request(MessageData(MSG_CLEAN_SNAPSHOT)), "status"), 0);
    EXPECT_FALSE(wxDirExists(appdata + "/Halvren/Prefetch"));
    EXPECT_EQ(testsupport::ReadFile(other), "keep");
    EXPECT_EQ(testsupport::ReadFile(target), "keep");
}

TEST_F(Actions, HaltDuringThePreIdlePeriodStartsNothingLater)
{
    SetState("project_id", "0");
    SetSetting("process_idle_task", "1");
    MessageData request(MSG_PROCESS_IDLE_TASKS);
    request.SetLong("preidle", 1);
    // Posted without waiting. After 200 ms of event loop the halt arrives while the pre-idle
    // period is still running.
    Post(request);
    RunUntil([] { return false; }, 200);
    Halt();
    const MessageData response = AwaitResponse(MSG_PROCESS_IDLE_TASKS);
    // The halted request answers 2012, and dimming is switched back on.
    EXPECT_EQ(Number(response, "status"), 2012);
    RunUntil([] { return false; }, 1500);  // past the pre-idle period
    // No "idletasks" action is recorded even after the pre-idle period would have ended, so the
    // halt also cancels what was still pending.
    EXPECT_FALSE(Recorded("idletasks"));
    EXPECT_TRUE(Recorded("dimming on"));
}

TEST_F(Actions, HaltDuringTheIdleTasksEndsTheirProgramTree)
{
    SetState("project_id", "0");
    SetSetting("process_idle_task", "1");
    const std::string pidFile = testsupport::ScratchDir() + "/idle.pid";
    // The script starts a background sleep, writes its pid and waits for it. This gives the
    // program tree a child that the halt must end too.
    testsupport::WriteFile(testsupport::InstallDir() + "/Scripts/ScriptCommon/ProcessIdleTasks.sh",
                           "sleep 60 &\necho $! > '" + pidFile + "'\nwait\n");
    Post(MessageData(MSG_PROCESS_IDLE_TASKS));
    // RunUntil may time out just as the file appears, so the file is read once more before the
    // assertion fails.
    ASSERT_TRUE(RunUntil([&] { return !testsupport::ReadFile(pidFile).empty(); }, 5000) ||
                !testsupport::ReadFile(pidFile).empty());
    const pid_t child = static_cast<pid_t>(std::atol(testsupport::ReadFile(pidFile).c_str()));
    Halt();
    EXPECT_EQ(Number(AwaitResponse(MSG_PROCESS_IDLE_TASKS), "status"), 2012);
    // Gone, or only a zombie left for its new parent to reap.
    auto gone = [child] {
        const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(child) + "/stat");
        const size_t paren = stat.rfind(')');
        return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
    };
    // Polls up to 100 times at 10 ms intervals, about one second, because a killed process takes a
    // moment to go.
    for (int i = 0; i < 100 && !gone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone()) << "the idle-tasks program's child still runs";
}

TEST_F(Actions, IdleTasksThatNeverEndAreEndedAtTheirLimit)
{
    SetState("project_id", "0");
    SetSetting("process_idle_task", "1");
    testsupport::WriteFile(testsupport::InstallDir() + "/Scripts/ScriptCommon/ProcessIdleTasks.sh", "exec sleep 60\n");
    // A 1-second limit is far shorter than the 60-second sleep. The limit is put back to
    // kProgramLimitSeconds right after the request, before any check, so later tests run with the
    // normal limit.
    ActionProcessIdleTasks::SetProgramLimit(1);
    const MessageData response = Request(MessageData(MSG_PROCESS_IDLE_TASKS), 10000);
    ActionProcessIdleTasks::SetProgramLimit(ActionProcessIdleTasks::kProgramLimitSeconds);
    // Ending the program at its limit answers 1008 rather than the halt's 2012.
    EXPECT_EQ(Number(response, "status"), 1008);
}

TEST_F(Actions, HaltOfTheSystemConfigurationAnswersOnce)
{
    struct SlowRunner : SystemConfigApp {
        // Run triggers the halt itself and then keeps the event loop turning for 300 ms, so the
        // halt is handled while Run is still in progress. Run then returns true.
        bool Run(int32_t) override
        {
            // The halt arrives while the runner works (its commands keep the loop turning).
            halt();
            RunUntil([] { return false; }, 300);
            return true;
        }
        std::function<void()> halt;
    };
    SetState("project_id", "0");
    SetSetting("no_auto_config", "0");
    // The factory captures the fixture so that the runner's halt callback can call the fixture's
    // Halt.
    ActionRunSystemConfig::SetRunnerFactory([this] {
        auto runner = std::make_unique<SlowRunner>();
        runner->halt = [this] { Halt(); };
        return runner;
    });
    Post(MessageData(MSG_RUN_SYSTEM_CONFIG));
    RunUntil([] { return false; }, 1000);
    ActionRunSystemConfig::SetRunnerFactory(nullptr);
    const auto responses = controller.Records(MessageData::RequestToResponse(MSG_RUN_SYSTEM_CONFIG));
    // Exactly one response to the run request must be recorded, and it must carry 2012. The
    // runner's later return does not add a second answer.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(Number(responses.front(), "status"), 2012);
}

TEST_F(Actions, SetUIModeRecordsTheThemeInTheStoredDescription)
{
    dbtest::Sql("INSERT INTO project (id, name) VALUES (7, 'p')");
    Xml2Document description;
    // Project 7 gets a minimal stored description with only a System Summary category, so any
    // DarkMode node found later must have been added by the action.
    ASSERT_TRUE(description.LoadFromString("<MsInfo><Category name=\"System Summary\"/></MsInfo>"));
    ASSERT_EQ(Sysinfo::Insert(7, description, "english", ""), 0);
    SetState("project_id", "7");
    // The program's own store says the Windows themes are dark; that is not the desktop's theme.
    const platform::RegistryStore registry;
    for (const char* name : {"SystemUsesLightTheme", "AppsUseLightTheme"})
        ASSERT_TRUE(registry.SetValue("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", name,
                                      platform::RegistryStore::Value::Dword(0), true));
    EXPECT_EQ(Number(Request(MessageData(MSG_SET_UI_MODE)), "status"), 0);
    const auto stored = Sysinfo::GetXml(7);
    ASSERT_TRUE(stored && stored->IsOk());
    // The stored description reads Disabled/Not Available even though both registry values written
    // above say dark.
    EXPECT_EQ(stored->GetNode("/MsInfo/DarkMode/State").GetContent().utf8_string(), "Disabled/Not Available");
}

TEST_F(Actions, PowerStateWaitsForTheUnplugAndAHaltEndsTheWait)
{
    testsupport::BatteryFixture battery;
    testsupport::AddBattery(battery);
    // With one battery and mains plugged in, the wait for unplug cannot end, so after 1.5 s no
    // response is recorded yet.
    testsupport::AddMains(true);
    MessageData request(MSG_GET_POWER_STATE);
    request.SetBool("waitforunplug", true);
    Post(request);
    RunUntil([] { return false; }, 1500);
    EXPECT_TRUE(controller.Records(MessageData::RequestToResponse(MSG_GET_POWER_STATE)).empty());
    testsupport::AddMains(false);  // unplugged
    // Removing mains ends the wait within 5000 ms, with plugged false and battery true.
    const MessageData response = AwaitResponse(MSG_GET_POWER_STATE, 5000);
    EXPECT_EQ(Number(response, "status"), 0);
    EXPECT_EQ(Value(response, "plugged"), "false");
    EXPECT_EQ(Value(response, "battery"), "true");

    // Plugged in again: a halt ends the next wait with 2012 and no tick follows.
    testsupport::AddMains(true);
    // Counts the answers so far, so the halted wait's answer can be found as exactly one more.
    const size_t before = controller.Records(MessageData::RequestToResponse(MSG_GET_POWER_STATE)).size();
    Post(request);
    RunUntil([] { return false; }, 300);
    Halt();
    // A further 1.5 s after the halt shows that no later tick adds a second answer.
    RunUntil([] { return false; }, 1500);
    const auto responses = controller.Records(MessageData::RequestToResponse(MSG_GET_POWER_STATE));
    ASSERT_EQ(responses.size(), before + 1);
    EXPECT_EQ(Number(responses.back(), "status"), 2012);
}

TEST_F(Actions, BatteryConditionOfTwoBatteries)
{
    testsupport::BatteryFixture first;
    testsupport::AddBattery(first);
    testsupport::BatteryFixture second;
    second.name = "BAT1";
    // BAT1 is full (40000 of 40000 mWh), so percent2 is exactly 1.0. The first battery keeps the
    // fixture's defaults, which must give wear1 above zero.
    second.fullChargedMWh = 40000;
    second.remainingMWh = 40000;
    testsupport::AddBattery(second);
    testsupport::AddMains(false);
    const MessageData response = Request(MessageData(MSG_GET_BATTERY_CONDITION));
    EXPECT_EQ(Number(response, "status"), 0);
    EXPECT_EQ(Number(response, "batterycount"), 2);
    double percent2 = 0, wear1 = 0;
    EXPECT_TRUE(response.GetDouble("percent2", percent2));
    EXPECT_TRUE(response.GetDouble("wear1", wear1));
    EXPECT_DOUBLE_EQ(percent2, 1.0);
    EXPECT_GT(wear1, 0.0);
    // The numbered fields stop at the battery count, so no percent3 exists with two batteries.
    EXPECT_FALSE(response.HasKey("percent3"));
}

TEST_F(Actions, ComPortFinderNamesTheUsbSerialAdapter)
{
    // Builds a sysfs-like tree under the host folder: a USB device with vendor, product and maker
    // files, a ttyUSB0 interface beneath it, the usb-serial driver folder and the tty class entry.
    // The .keep files only create the folders.
    const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/";
    testsupport::WriteHostFile(usb + "idVendor", "0403\n");
    testsupport::WriteHostFile(usb + "idProduct", "6001\n");
    testsupport::WriteHostFile(usb + "product", "FT232R USB UART\n");
    testsupport::WriteHostFile(usb + "manufacturer", "FTDI\n");
    testsupport::WriteHostFile(usb + "1-1:1.0/ttyUSB0/.keep", "");
    testsupport::WriteHostFile("sys/bus/usb-serial/drivers/ftdi_sio/.keep", "");
    testsupport::WriteHostFile("sys/class/tty/ttyUSB0/.keep", "");
    const std::string host = testsupport::HostDir() + "/";
    // Relative links, laid out as sysfs has them, from the interface's driver entry to the
    // ftdi_sio driver and from the tty class entry to the device.
    ASSERT_EQ(symlink("../../../../../../bus/usb-serial/drivers/ftdi_sio", (host + usb + "1-1:1.0/ttyUSB0/driver").c_str()), 0);
    ASSERT_EQ(symlink("../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0",
                      (host + "sys/class/tty/ttyUSB0/device").c_str()),
              0);
    const MessageData response = Request(MessageData(MSG_COM_PORT_FINDER));
    EXPECT_EQ(Number(response, "status"), 0);
    // The adapter's name must contain "(COM1)" for ttyUSB0.
    EXPECT_NE(Value(response, "name").find("(COM1)"), std::string::npos) << Value(response, "name");
}
