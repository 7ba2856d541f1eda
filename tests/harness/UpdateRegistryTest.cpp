/*
 * Tests UpdateRegistry, which stores the current workload phase as a name in the platform's
 * registry store. Setting by index writes that phase's name. A fresh UpdateRegistry reads the name
 * back, which shows the value lives in the store and not in the object. An index out of range, or
 * a store that cannot be written, makes the call return false and log an error.
 */
#include "harness/UpdateRegistry.h"

#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(UpdateRegistry, WritesThePhaseNameAndReadsItBack)
{
    UpdateRegistry phases;
    // Before any phase has been written, the value reads as an empty string.
    EXPECT_EQ(phases.GetWorkloadStateReg(), "");

    const char* names[] = {"Benchmark Setup", "Initialize", "Active", "Screen On Idle", "Screen Off Idle", "Verify"};
    // Indexes 0 to 5 map, in order, to the six names.
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(phases.SetWorkloadStateReg(i));
        EXPECT_EQ(UpdateRegistry().GetWorkloadStateReg(), names[i]);
    }

    // Other processes (the scripts) read the value from the store itself.
    platform::RegistryStore::Value value;
    ASSERT_TRUE(platform::RegistryStore().GetValue("HKLM\\SOFTWARE\\Halvren\\Sorvane25", "SV_Workload_State", value));
    EXPECT_EQ(value.type, platform::RegistryStore::Type::String);
    EXPECT_EQ(value.text, "Verify");
}

TEST(UpdateRegistry, RefusesAnIndexOutsideThePhases)
{
    UpdateRegistry phases;
    ASSERT_TRUE(phases.SetWorkloadStateReg(UpdateRegistry::ScreenOnIdle));
    // The values -1 and 6 sit just outside the valid range 0 to 5, one on each side.
    for (int32_t bad : {-1, 6}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(phases.SetWorkloadStateReg(bad));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "UpdateRegistry::SetWorkloadStateReg: Invalid Workload State index " + std::to_string(bad)));
    }
    // A refused index leaves the earlier phase in the store.
    EXPECT_EQ(phases.GetWorkloadStateReg(), "Screen On Idle");
}

TEST(UpdateRegistry, ReportsAValueThatCannotBeWritten)
{
    // The store's folder cannot be made: a file stands where it would be.
    const std::string store = platform::RegistryStore().Folder();
    std::filesystem::remove_all(store);
    // A plain file at the folder's path makes creating the folder fail, which causes the write
    // failure this test needs.
    testsupport::WriteFile(store, "not a folder");
    testsupport::LogCapture log;
    EXPECT_FALSE(UpdateRegistry().SetWorkloadStateReg(UpdateRegistry::Active));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "UpdateRegistry::SetWorkloadStateReg: Failed to Update Workload State Registry with value Active"));
}
