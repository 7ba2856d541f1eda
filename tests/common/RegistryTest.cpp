/*
 * Tests the registry helpers against the emulated RegistryStore: ReadRegistryNumber,
 * ReadRegistryString, WriteRegistryString, SetComponentValue and ResetPowerMeterComponent. The
 * readers return empty text without logging when a key or value is absent, and log an error when a
 * value has the wrong type. ComponentFixture installs a product-setting reader that gives the
 * company and product name matching the Component key's path. The test without the fixture shows
 * that SetComponentValue fails without these settings. The reset sets three power-meter values to
 * "0" and never creates a missing Component key.
 */
#include "common/Registry.h"

#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::RegistryStore;
using Value = RegistryStore::Value;
using testsupport::LogCapture;

namespace {

// The full root name, while kComponentKey uses the short HKLM form; both reach keys under the same
// product path.
const char* kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvren\\Sorvane25";
const char* kComponentKey = "HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Component";

// The product settings as the application hands them over from the database.
class ComponentFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Any key other than these two gives empty text.
        SetProductSettingReader([](const wxString& key) {
            if (key == "company")
                return wxString("Halvren");
            if (key == "benchmark_name_ns")
                return wxString("Sorvane25");
            return wxString();
        });
    }
    // nullptr removes the reader, so later tests run without product settings.
    void TearDown() override { SetProductSettingReader(nullptr); }

    static wxString Component(const char* name) { return ReadRegistryString(kComponentKey, name); }
};

}  // namespace

TEST(Registry, ReadersGiveEmptyTextsForWhatIsNotThere)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(kKey, "AllBits", Value::Dword(0xffffffffu)));
    ASSERT_TRUE(store.SetValue(kKey, "Seven", Value::Dword(7)));
    ASSERT_TRUE(store.SetValue(kKey, "Big", Value::Qword(7)));
    ASSERT_TRUE(store.SetValue(kKey, "Path", Value::ExpandString("%BENCHMARK_DIR%/bin")));

    // The DWORD 0xffffffff reads as "-1", so the value is treated as a signed 32-bit number.
    EXPECT_EQ(ReadRegistryNumber(kKey, "AllBits"), "-1");
    // Key and value names match regardless of case, and HKLM stands for HKEY_LOCAL_MACHINE.
    EXPECT_EQ(ReadRegistryNumber("hklm\\software\\halvren\\sorvane25", "seven"), "7");
    // An expand-string value comes back with %BENCHMARK_DIR% replaced by the install folder.
    EXPECT_EQ(ReadRegistryString(kKey, "Path"), wxString::FromUTF8(testsupport::InstallDir() + "/bin"));
    {
        LogCapture log;
        EXPECT_EQ(ReadRegistryString("HKLM\\SOFTWARE\\No\\Such\\Key", "Value"), "");
        EXPECT_EQ(ReadRegistryString(kKey, "NoSuchValue"), "");
        EXPECT_EQ(ReadRegistryNumber(kKey, "NoSuchValue"), "");
        // Absent keys and values produce no log record at all.
        EXPECT_TRUE(log.Records().empty());
    }
    LogCapture log;
    EXPECT_EQ(ReadRegistryNumber(kKey, "Big"), "");  // only a DWORD reads as a number
    // A DWORD read as text also gives empty text; both type mismatches log an error.
    EXPECT_EQ(ReadRegistryString(kKey, "Seven"), "");
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ReadRegistryNumber: "));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "ReadRegistryString: "));
}

TEST(Registry, WriteCreatesTheKeyPath)
{
    const wxString key = "HKCU\\Software\\Halvren\\Brand\\New";
    // The key does not exist beforehand, so the write must create the whole path.
    ASSERT_FALSE(RegistryStore().KeyExists(key.utf8_string()));
    // Non-ASCII UTF-8 text round-trips, and the read with a lower-case value name finds it.
    EXPECT_TRUE(WriteRegistryString(key, "Phase", wxString::FromUTF8("Active \xc3\xa9")));
    EXPECT_EQ(ReadRegistryString(key, "phase"), wxString::FromUTF8("Active \xc3\xa9"));

    LogCapture log;
    // An unknown root fails and logs an error.
    EXPECT_FALSE(WriteRegistryString("NOROOT\\Software", "Phase", "x"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "WriteRegistryString: "));
}

TEST_F(ComponentFixture, EnergyValuesAreSetAndResetUnderTheProductKey)
{
    EXPECT_TRUE(SetComponentValue("POWER_COMPORT", wxString::Format("%i", 3)));
    EXPECT_TRUE(SetComponentValue("POWER_MINMEM", "7200"));
    // Empty text is accepted as a value.
    EXPECT_TRUE(SetComponentValue("POWER_DUMPFILE", ""));
    EXPECT_EQ(Component("POWER_COMPORT"), "3");

    EXPECT_TRUE(ResetPowerMeterComponent());
    for (const char* name : {"POWER_COMPORT", "POWER_METER_TYPE", "POWER_MINMEM"})
        EXPECT_EQ(Component(name), "0") << name;
    // The reset leaves POWER_DUMPFILE in place, still empty.
    EXPECT_TRUE(RegistryStore().ValueExists(kComponentKey, "POWER_DUMPFILE"));
    EXPECT_EQ(Component("POWER_DUMPFILE"), "");
}

TEST_F(ComponentFixture, AMissingComponentKeyIsNeverCreated)
{
    ASSERT_TRUE(RegistryStore().DeleteKey(kComponentKey));
    LogCapture log;
    // Without the Component key the reset fails and does not create the key.
    EXPECT_FALSE(ResetPowerMeterComponent());
    EXPECT_FALSE(RegistryStore().KeyExists(kComponentKey));
    // The reset stopped at its first value: one failed write, nothing else.
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "POWER_COMPORT"));
    // Success is judged by what reads back, so an empty text "sets" fine without the key.
    EXPECT_TRUE(SetComponentValue("POWER_DUMPFILE", ""));
}

TEST(Registry, ComponentValuesNeedTheProductSettings)
{
    LogCapture log;
    // No product-setting reader is installed here, so the call fails with a logged error.
    EXPECT_FALSE(SetComponentValue("POWER_COMPORT", "0"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "SetComponentValue: "));
}
