/*
 * Seeds project 1 for the results document tests. StoreProject inserts the project row from
 * ProjectOptions, copies the default settings and the sysconfig template, and overrides three
 * settings. It then stores overall, scenario and iteration scores for scenarios 1 and 2, plus four
 * battery samples. When o.description is set, it also stores the parsed SampleDescription as
 * sysinfo. ReplaceProject clears these rows first so a test can store a differently configured
 * project in the same database.
 */
#include "ResultsProject.h"

#include "DatabaseFixture.h"

#include "common/Xml2Document.h"
#include "database/Measure.h"
#include "database/Settings.h"
#include "database/Sysconfig.h"
#include "database/Sysinfo.h"

#include <gtest/gtest.h>

namespace resultstest {

// The description holds an escaped "&amp; &lt;spare&gt;" value, repeated Item names and a Product
// value with trailing blanks.
std::string SampleDescription()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<MsInfo>
  <Category name="System Summary">
    <Data><Item>OS Name</Item><Value>Debian GNU/Linux 12 (bookworm)</Value></Data>
    <Data><Item>Version</Item><Value>12.5 Build 6.1.0-18-amd64</Value></Data>
    <Data><Item>Processor</Item><Value>Intel(R) Core(TM) i7-1165G7 @ 2.80GHz, 4 Core(s)</Value></Data>
    <Data><Item>Processor</Item><Value>Second &amp; &lt;spare&gt; CPU</Value></Data>
    <Data><Item>BIOS Version/Date</Item><Value>LENOVO R1CET63W(1.32), 5/5/2023</Value></Data>
    <Data><Item>Secure Boot State</Item><Value>On</Value></Data>
    <Data><Item>Installed Physical Memory (RAM)</Item><Value>16.0 GB</Value></Data>
    <Data><Item>Total Virtual Memory</Item><Value>17.9 GB</Value></Data>
    <Data><Item>Available Virtual Memory</Item><Value>12.1 GB</Value></Data>
    <Category name="Components">
      <Category name="Display">
        <Data><Item>Name</Item><Value>Intel Iris Xe</Value></Data>
        <Data><Item>Driver Version</Item><Value>i915 6.1.0</Value></Data>
      </Category>
      <Category name="Storage">
        <Category name="Disks">
          <Data><Item>Description</Item><Value>Disk drive</Value></Data>
          <Data><Item>Manufacturer</Item><Value>Samsung</Value></Data>
          <Data><Item>Model</Item><Value>SAMSUNG MZVL2512</Value></Data>
          <Data><Item>Media Type</Item><Value>Fixed hard disk media</Value></Data>
          <Data><Item>Size</Item><Value>476.94 GB (512,110,190,592 bytes)</Value></Data>
          <Data><Item>Description</Item><Value>USB stick</Value></Data>
          <Data><Item>Model</Item><Value>Stick</Value></Data>
          <Data><Item>Media Type</Item><Value>Removable media</Value></Data>
          <Data><Item>Size</Item><Value>7.5 GB</Value></Data>
        </Category>
      </Category>
    </Category>
  </Category>
  <Motherboard><Product>20XWCTO1WW  </Product></Motherboard>
  <MemoryInfo><Channels>2</Channels><Channel Id="1"><ConfiguredClockSpeed>3200 MHz</ConfiguredClockSpeed></Channel></MemoryInfo>
  <ScreenResolution>1920 x 1200 x 60 hertz</ScreenResolution>
  <DisplayInfo><NormalBrightness>40</NormalBrightness></DisplayInfo>
  <DiskDrivePolicies><Disk Index="0"><UserWriteCacheSetting>Enabled</UserWriteCacheSetting><CacheIsPowerProtected>Disabled</CacheIsPowerProtected></Disk></DiskDrivePolicies>
  <BatteryInfo><ManufactureName>SMP</ManufactureName><DeviceName>5B10W13975</DeviceName><UniqueID>1234SMP</UniqueID><DesignedCapacity>57000</DesignedCapacity><FullChargedCapacity>55575</FullChargedCapacity></BatteryInfo>
  <PowerPolicy><Active>Balanced</Active></PowerPolicy>
  <OSInformation><Kernel>Linux 6.1.0-18-amd64</Kernel><Architecture>x86_64</Architecture></OSInformation>
  <TamperProtection><State>Not Available</State></TamperProtection>
</MsInfo>
)";
}

void StoreProject(const ProjectOptions& o)
{
    using dbtest::Sql;
    // Doubles every single quote. After inserting at at, the original quote sits at at + 1, so the
    // search resumes at at + 2: "it's" becomes 'it''s'.
    const auto quote = [](std::string text) {
        for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
            text.insert(at, "'");
        return "'" + text + "'";
    };
    // An empty endTime is stored as NULL rather than as an empty string.
    Sql("INSERT INTO project (id, name, iterations, scenario_list, start_time, end_time, energy_test, battery_test, "
        "valid, error_number, error_message) VALUES (1, "
        + quote(o.name) + ", " + std::to_string(o.iterations) + ", " + quote(o.scenarios)
        + ", '2026-03-01 09:00:00', " + (o.endTime.empty() ? std::string("NULL") : quote(o.endTime)) + ", "
        + (o.energy ? "1" : "0") + ", " + (o.battery ? "1" : "0") + ", " + (o.valid ? "1" : "0") + ", "
        + std::to_string(o.errorNumber) + ", " + quote(o.errorMessage) + ")");
    // An ASSERT in this void function only returns from StoreProject, and the test then fails.
    ASSERT_EQ(0, Settings::CopyDefaultsToProject(1));
    // These settings read in the document as systemconditioning true, processidletask false and
    // the quoted command line.
    Sql("UPDATE settings SET value = '1' WHERE project_id = 1 AND name = 'conditioning_run'");
    Sql("UPDATE settings SET value = '0' WHERE project_id = 1 AND name = 'process_idle_task'");
    Sql("UPDATE settings SET value = '--auto --name \"R&D\"' WHERE project_id = 1 AND name = 'command_line'");
    ASSERT_EQ(0, Sysconfig::CopyTemplateToProject(1));

    // Scores: overall, per scenario and per iteration, for PR (1) and CR (2).
    std::string scores = "INSERT INTO scores (project_id, scenario_id, subscenario_id, iteration, score, "
                         "performance, energy, battery, scenario_score, overall_score) VALUES "
                         "(1, NULL, NULL, NULL, 1500, 1, 0, 0, 0, 1), (1, NULL, NULL, NULL, 18.25, 0, 1, 0, 0, 1), "
                         "(1, NULL, NULL, NULL, 359.9, 0, 0, 1, 0, 1)";
    for (int s = 1; s <= 2; ++s) {
        // Scenario rows: s = 1 gives 1500.4 and 9.25; s = 2 gives 1600.4 and 10.25.
        scores += ", (1, " + std::to_string(s) + ", NULL, NULL, " + std::to_string(1400 + 100 * s) + ".4, 1, 0, 0, 1, 0)";
        scores += ", (1, " + std::to_string(s) + ", NULL, NULL, " + std::to_string(8 + s) + ".25, 0, 1, 0, 1, 0)";
        // Three iterations are always stored, whatever o.iterations says. Performance rows use
        // subscenario 0 (s = 2, i = 2 gives 1592.6), and energy rows use NULL with 4.5 or 5.5.
        for (int i = 1; i <= 3; ++i) {
            scores += ", (1, " + std::to_string(s) + ", 0, " + std::to_string(i) + ", "
                + std::to_string(1390 + 100 * s + i) + ".6, 1, 0, 0, 0, 0)";
            scores += ", (1, " + std::to_string(s) + ", NULL, " + std::to_string(i) + ", "
                + std::to_string(3 + s) + ".5, 0, 1, 0, 0, 0)";
        }
    }
    Sql(scores);
    // Battery samples ten hours and 59 seconds apart.
    const wxDateTime start(1, wxDateTime::Mar, 2026, 9, 0, 0);
    const struct {
        int scenario, iteration, minutes;
        double level;
    } samples[] = {{1, 1, 0, 1.0}, {2, 1, 180, 0.7}, {1, 2, 360, 0.4}, {2, 3, 600, 0.05}};
    for (const auto& s : samples)
        ASSERT_EQ(0, Measure::InsertBattery(1, s.scenario, s.iteration, start + wxTimeSpan::Minutes(s.minutes)
                                                                           + wxTimeSpan::Seconds(s.minutes == 600 ? 59 : 0),
                                            s.level));
    if (o.description) {
        Xml2Document description;
        description.LoadFromString(wxString::FromUTF8(SampleDescription()), false);
        ASSERT_TRUE(description.IsOk());
        ASSERT_EQ(0, Sysinfo::Insert(1, description, "english", wxString()));
    }
}

void ReplaceProject(const ProjectOptions& options)
{
    // Projects, scores, battery samples and sysinfo are cleared entirely, while settings and
    // sysconfig are cleared only for project 1.
    dbtest::Sql("DELETE FROM project; DELETE FROM settings WHERE project_id = 1; DELETE FROM scores; "
                "DELETE FROM sysconfig WHERE project_id = 1; DELETE FROM measure_battery; DELETE FROM sysinfo");
    StoreProject(options);
}

}  // namespace resultstest
