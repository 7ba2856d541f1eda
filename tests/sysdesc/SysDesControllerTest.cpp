// The collection of a description: the writer protocol with its retries (fake writers, no real
// pauses), the reader choice, the amendments of a stored description.
#include "common/Xml2Document.h"
#include "support/TestSupport.h"
#include "sysdesc/MSInfo32.h"
#include "sysdesc/SysDesController.h"
#include "sysdesc/SysDesParseNULL.h"
#include "sysdesc/SysdescFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kReport =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><MsInfo><Category name=\"System Summary\">"
    "<Data><Item><![CDATA[OS Name]]></Item><Value><![CDATA[Test OS]]></Value></Data>"
    "</Category><Last/></MsInfo>";

// A controller whose writer is a shell script and whose pauses are only counted.
class TestController : public SysDesController {
public:
    std::string script;              // run as: sh -c script sh FILE
    std::vector<std::string> argv;   // used instead of the script when not empty
    std::vector<int> sleeps;
    std::function<void(size_t)> onSleep;  // gets the number of pauses so far
    mutable int runningFor = 0;  // WriterRunning answers true this many times
    mutable std::string file;

protected:
    std::vector<std::string> WriterCommand(const wxString& tmp) const override
    {
        file = tmp.utf8_string();
        if (!argv.empty())
            return argv;
        return {"/bin/sh", "-c", script, "sh", file};
    }

    void Sleep(int seconds) override
    {
        sleeps.push_back(seconds);
        if (onSleep)
            onSleep(sleeps.size());
    }

    bool WriterRunning() const override { return runningFor-- > 0; }
};

std::string ReportFile()
{
    return testsupport::WriteFile(testsupport::MakeTempDir("report") + "/report.xml", kReport);
}

// The names of the root's children after the report's last child ("Last").
std::vector<std::string> OwnElements(const std::string& xml)
{
    Xml2Document doc;
    EXPECT_TRUE(doc.LoadFromString(wxString::FromUTF8(xml)));
    std::vector<std::string> names;
    bool after = false;
    for (Xml2Node c = doc.GetRootNode().GetChildren(); c.IsOk(); c = c.GetNext()) {
        if (after)
            names.push_back(c.GetName().utf8_string());
        if (c.GetName() == "Last")
            after = true;
    }
    return names;
}

// Collects with the installed writer and checks that a run accepts the description; the reader
// (owned by the controller), null when the collection failed.
MSInfo32* CollectValid(SysDesController& controller)
{
    EXPECT_TRUE(controller.QuerySysDesc(true));
    auto* reader = dynamic_cast<MSInfo32*>(controller.GetParser());
    testsupport::LogCapture log;
    EXPECT_TRUE(reader && reader->HasValidMinimumSystemInformation());
    for (const auto& record : log.Records())
        ADD_FAILURE() << record.text;
    return reader;
}

}  // namespace

TEST(SysDesController, CollectionSwitchedOffGivesAnEmptyRoot)
{
    testsupport::LogCapture log;
    SysDesController controller;
    EXPECT_EQ(controller.GetXml(), "");
    EXPECT_TRUE(controller.QuerySysDesc(false));
    EXPECT_EQ(controller.GetXml(), "<?xml version=\"1.0\"?>\n<MsInfo/>\n");
    EXPECT_EQ(controller.GetParser(), nullptr);
    EXPECT_TRUE(log.Contains("SysDesController::QuerySysDesc: system description complete (empty)"));

    // A controller that had a reader drops it with its old document.
    Xml2Document stored;
    ASSERT_TRUE(stored.LoadFromString("<MsInfo><Category name=\"System Summary\"/></MsInfo>"));
    SysDesController amended(stored.GetRootNode());
    ASSERT_NE(amended.GetParser(), nullptr);
    EXPECT_TRUE(amended.QuerySysDesc(false));
    EXPECT_EQ(amended.GetParser(), nullptr);
    EXPECT_EQ(amended.GetMemory(), "");
}

TEST(SysDesController, LoadsAReportAndAppendsTheCollectorsInOrder)
{
    TestController controller;
    controller.script = "sleep 0.2; cat '" + ReportFile() + "' > \"$1\"";  // a slow writer
    testsupport::LogCapture log;
    ASSERT_TRUE(controller.QuerySysDesc(true));
    EXPECT_TRUE(controller.sleeps.empty());
    EXPECT_TRUE(log.Contains("SysDesController::QuerySysDesc: system description complete"));
    EXPECT_NE(dynamic_cast<MSInfo32*>(controller.GetParser()), nullptr);
    // The private report file is gone once it is loaded.
    EXPECT_FALSE(std::filesystem::exists(controller.file));

    const std::string xml = controller.GetXml().utf8_string();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // An empty host: no batteries and no encryptable volumes, and without display rows in the
    // report no graphics either; the rest always, in this order.
    const std::vector<std::string> expected = {
        "HDVideoCapture", "keyboard", "DirectX", "DotNet", "ScreenResolution",
        "BrightnessProfiler", "VisualEffects", "ProcessorScheduling", "DiskDrivePolicies",
        "InternetProxy", "OSLanguage", "Motherboard", "PowerPolicy", "DisplayInfo",
        "OSInformation", "TamperProtection", "WindowsDefenderAntivirus", "WindowsSecurityCenter",
        "MemoryInfo", "MemoryIntegrity"};
    EXPECT_EQ(OwnElements(xml), expected);
    // Windows facts that this machine lacks are written as their fixed texts, not reported as
    // errors on every run.
    for (const auto& record : log.Records())
        EXPECT_GT(record.level, wxLOG_Warning) << record.text;
}

TEST(SysDesController, RetriesADamagedReportUntilItParses)
{
    const std::string good = ReportFile();
    TestController controller;
    controller.script = "printf '<MsInfo><Category' > \"$1\"";
    controller.onSleep = [&](size_t count) {
        if (count == 2)
            std::filesystem::copy_file(good, controller.file,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    ASSERT_TRUE(controller.QuerySysDesc(true));
    EXPECT_EQ(controller.sleeps, (std::vector<int>{5, 5}));
    EXPECT_EQ(controller.GetParser()->GetOSName(), "Test OS");
}

TEST(SysDesController, GivesUpAfterTwoMinutesOfRetries)
{
    TestController controller;
    controller.script = "exit 0";  // never writes
    testsupport::LogCapture log;
    EXPECT_FALSE(controller.QuerySysDesc(true));
    EXPECT_EQ(controller.sleeps, std::vector<int>(24, 5));
    EXPECT_TRUE(log.Contains(wxLOG_Status,
                             "SysDesController::QuerySysDesc: system description returned invalid results"));
    EXPECT_EQ(controller.GetXml(), "");
    EXPECT_EQ(controller.GetParser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(controller.file));
}

TEST(SysDesController, AWriterThatCannotStartFailsAtOnce)
{
    TestController controller;
    controller.argv = {testsupport::ScratchDir() + "/no-such-writer"};
    testsupport::LogCapture log;
    EXPECT_FALSE(controller.QuerySysDesc(true));
    EXPECT_TRUE(controller.sleeps.empty());
    EXPECT_TRUE(log.Contains("system description returned invalid results"));
}

TEST(SysDesController, WaitsForAnotherWriterInSecondSteps)
{
    TestController controller;
    controller.script = "cat '" + ReportFile() + "' > \"$1\"";
    controller.runningFor = 3;
    ASSERT_TRUE(controller.QuerySysDesc(true));
    EXPECT_EQ(controller.sleeps, (std::vector<int>{1, 1, 1}));

    // One that never ends is waited for a bounded time only.
    TestController stuck;
    stuck.script = controller.script;
    stuck.runningFor = 1 << 30;
    ASSERT_TRUE(stuck.QuerySysDesc(true));
    EXPECT_EQ(stuck.sleeps.size(), static_cast<size_t>(SysDesController::kLingerLimitSeconds));
}

TEST(SysDesController, AReportWithAnotherRootGetsTheNullReader)
{
    TestController controller;
    controller.script = "printf '<Report><Item/></Report>' > \"$1\"";
    ASSERT_TRUE(controller.QuerySysDesc(true));
    EXPECT_NE(dynamic_cast<SysDesParseNULL*>(controller.GetParser()), nullptr);
    EXPECT_EQ(controller.GetXml(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report>\n  <Item/>\n</Report>\n");
}

// The installed writer and the collectors together give every simulated machine a description
// that a run accepts.
TEST(SysDesController, EveryMachineGetsAValidDescription)
{
    for (void (*write)() : {sysdesc_test::WriteDesktop, sysdesc_test::WriteVirtualMachine}) {
        std::filesystem::remove_all(testsupport::HostDir());
        std::filesystem::create_directories(testsupport::HostDir());
        write();
        SysDesController controller;
        MSInfo32* reader = CollectValid(controller);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetDriveUserWriteCache(0), "Disabled");
        std::vector<BatteryInfoRecord*> batteries;
        reader->GetBatteries(batteries);
        EXPECT_TRUE(batteries.empty());
    }
}

TEST(SysDesController, TheInstalledWriterGivesAValidDescription)
{
    sysdesc_test::WriteNotebook();
    SysDesController controller;
    MSInfo32* reader = CollectValid(controller);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetMemory(), "16.0 GB, 2 Channel, 2400 MHz");
    EXPECT_EQ(controller.GetMemory(), reader->GetMemory());
    EXPECT_EQ(controller.GetAvailablePhysicalMemory(), "9.87 GB");
    EXPECT_EQ(reader->GetDriveUserWriteCache(0), "Enabled");
    EXPECT_EQ(reader->GetDrivePowerProtected(0), "Default");
    EXPECT_EQ(reader->GetDriveUserWriteCache(1), "Disabled");
    std::vector<BatteryInfoRecord*> batteries;
    reader->GetBatteries(batteries);
    ASSERT_EQ(batteries.size(), 1u);
    EXPECT_EQ(batteries[0]->CycleCount, "121");
    EXPECT_EQ(batteries[0]->FullChargedCapacity, "45000");
    delete batteries[0];

    // The stored text reads back the same: the report's literal texts survive.
    Xml2Document stored;
    ASSERT_TRUE(stored.LoadFromString(controller.GetXml()));
    MSInfo32 again(&stored);
    EXPECT_TRUE(again.HasValidMinimumSystemInformation());
    EXPECT_EQ(again.GetBIOSVersion(),
              wxString::FromUTF8(sysdesc_test::kNotebookBiosVendor) + " 1.21.0, 10/24/2023");
}

TEST(SysDesController, AmendsACopyOfAStoredDescription)
{
    Xml2Document stored;
    ASSERT_TRUE(stored.LoadFromString("<MsInfo><Category name=\"System Summary\"/></MsInfo>"));
    const wxString before = stored.ToString(false);
    SysDesController controller(stored.GetRootNode());
    ASSERT_NE(dynamic_cast<MSInfo32*>(controller.GetParser()), nullptr);

    struct Case {
        const char *status, *windows, *apps, *state;
    };
    const Case cases[] = {
        {"Enabled", "True", "True", "Enabled/Enabled"},
        {"Invalid", "True", "False", "Invalid/Custom; Windows Mode: Dark; App Mode: Light"},
        {"Invalid", "False", "True", "Invalid/Custom; Windows Mode: Light; App Mode: Dark"},
        {"Disabled", "true", "False", "Disabled/Disabled"},  // only "True" counts
        {"Enabled", "", "", "Enabled/Not Available"},        // the desktop's theme was not read
        {"Disabled", "True", "", "Disabled/Not Available"},
    };
    for (const Case& c : cases)
        controller.AddDarkModeInfo(c.status, c.windows, c.apps, "R&D", "False");
    controller.AddActiveOverlayPowerScheme("DC", "Better Battery", "Balanced");

    Xml2Document amended;
    ASSERT_TRUE(amended.LoadFromString(controller.GetXml()));
    const Xml2NodeArray states = amended.SelectDocumentNodes("/MsInfo/DarkMode/State");
    ASSERT_EQ(states.GetCount(), std::size(cases));
    for (size_t i = 0; i < states.GetCount(); ++i)
        EXPECT_EQ(states[i].GetContent().utf8_string(), cases[i].state);
    EXPECT_EQ(amended.GetNode("/MsInfo/DarkMode/AcrobatUsesDarkTheme").GetContent(), "R&D");
    EXPECT_EQ(amended.GetNode("/MsInfo/ActiveOverlayPowerScheme/PowerPlanName").GetChildCount(), 0);
    EXPECT_NE(controller.GetXml().Find("<PowerPlanName/>"), wxNOT_FOUND);
    MSInfo32 reader(&amended);
    EXPECT_EQ(reader.GetDarkModeState(), "Enabled/Enabled");
    EXPECT_EQ(reader.GetPowerSliderPosition(), "Better Battery");
    EXPECT_EQ(stored.ToString(false), before);  // the caller's document is not touched
}

TEST(SysDesController, AStoredDescriptionWithoutRootIsLeftAlone)
{
    SysDesController empty{Xml2Node()};
    EXPECT_NE(dynamic_cast<SysDesParseNULL*>(empty.GetParser()), nullptr);
    empty.AddDarkModeInfo("Enabled", "True", "True", "True", "True");
    empty.AddActiveOverlayPowerScheme("AC", "x", "y");
    EXPECT_EQ(empty.GetXml(), "<?xml version=\"1.0\"?>\n");

    Xml2Document other;
    ASSERT_TRUE(other.LoadFromString("<Report/>"));
    SysDesController foreign(other.GetRootNode());
    EXPECT_NE(dynamic_cast<SysDesParseNULL*>(foreign.GetParser()), nullptr);
    foreign.AddDarkModeInfo("Enabled", "True", "True", "True", "True");
    EXPECT_EQ(foreign.GetXml(), "<?xml version=\"1.0\"?>\n<Report/>\n");
}
