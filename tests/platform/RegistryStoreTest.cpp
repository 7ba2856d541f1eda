#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using platform::RegistryStore;
using Value = RegistryStore::Value;
using Status = RegistryStore::Status;

namespace {

const char* kKey = "HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Test";

std::string RootFile(const char* root)
{
    return RegistryStore().Folder() + "/" + root + ".reg";
}

}  // namespace

TEST(RegistryStore, EveryValueTypeSurvivesANewStoreObject)
{
    // Texts that the file format must escape, and names that it must keep.
    const std::string awkward = std::string("quote \" back\\slash\nnew line\ttab \x01 %PATH% ]end \xc3\xa9") +
                                std::string(1, '\0') + "after nul";
    const std::vector<std::pair<std::string, Value>> values = {
        {"Text", Value::String(awkward)},
        {"Empty", Value::String("")},
        {"Expand", Value::ExpandString("%BENCHMARK_DIR%/bin")},
        {"Multi", Value::MultiString({"first", "", "th\"ird\n"})},
        {"NoStrings", Value::MultiString({})},
        {"AllBits", Value::Dword(0xffffffffu)},
        {"Big", Value::Qword(0xfedcba9876543210ull)},
        {"Bytes", Value::Binary({0x04, 0x00, 0xff, 0x0a})},
        {"NoBytes", Value::Binary({})},
        {"", Value::String("the default value")},
        {"name \"with\" \\ odd\ncharacters", Value::Dword(7)},
    };
    const std::string oddKey = std::string(kKey) + "\\50% ]odd[ key\nname";
    {
        const RegistryStore store;
        for (const auto& [name, value] : values)
            ASSERT_TRUE(store.SetValue(oddKey, name, value, true)) << name;
    }
    const RegistryStore reopened;
    std::vector<std::string> names;
    ASSERT_TRUE(reopened.ValueNames(oddKey, names));
    ASSERT_EQ(names.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(names[i], values[i].first);  // creation order
        Value read;
        ASSERT_TRUE(reopened.GetValue(oddKey, values[i].first, read)) << values[i].first;
        EXPECT_TRUE(read == values[i].second) << values[i].first;
    }
    EXPECT_EQ(Value::ExpandString("%BENCHMARK_DIR%/bin").ExpandedText(), testsupport::InstallDir() + "/bin");
}

TEST(RegistryStore, NamesAreCaseInsensitiveAndKeepTheirCase)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue("HKLM\\Software\\Halvren\\Sorvane25\\MixedCase", "ValueName",
                               Value::String("one"), true));
    ASSERT_TRUE(store.SetValue("hkey_local_machine\\SOFTWARE\\HALVREN\\sorvane25\\mixedcase", "VALUENAME",
                               Value::String("two")));

    Value read;
    ASSERT_TRUE(store.GetValue("HKLM\\software\\halvren\\sorvane25\\MIXEDCASE\\", "valuename", read));
    EXPECT_EQ(read.text, "two");
    std::vector<std::string> names;
    ASSERT_TRUE(store.ValueNames("HKLM\\SOFTWARE\\Halvren\\Sorvane25\\MixedCase", names));
    EXPECT_EQ(names, std::vector<std::string>{"ValueName"});
    ASSERT_TRUE(store.SubKeys("HKLM\\SOFTWARE\\Halvren\\Sorvane25", names));
    EXPECT_NE(std::find(names.begin(), names.end(), "MixedCase"), names.end());
    // The seed spelt the parent "SOFTWARE"; writing "Software" does not rename it.
    ASSERT_TRUE(store.SubKeys("HKLM", names));
    EXPECT_NE(std::find(names.begin(), names.end(), "SOFTWARE"), names.end());
}

TEST(RegistryStore, BothRootSpellingsNameTheSameRoot)
{
    const std::vector<std::pair<std::string, std::string>> roots = {
        {"HKEY_CLASSES_ROOT", "hkcr"},   {"HKEY_CURRENT_USER", "HKCU"},  {"HKEY_LOCAL_MACHINE", "hklm"},
        {"HKEY_USERS", "HKU"},           {"HKEY_PERFORMANCE_DATA", "HKPD"},
        {"HKEY_CURRENT_CONFIG", "Hkcc"}, {"HKEY_DYN_DATA", "hkdd"},
    };
    const RegistryStore store;
    for (const auto& [longName, shortName] : roots) {
        ASSERT_TRUE(store.SetValue(shortName + "\\Halvren Test", "v", Value::String(shortName), true)) << shortName;
        Value read;
        ASSERT_TRUE(store.GetValue(longName + "\\halvren test", "V", read)) << longName;
        EXPECT_EQ(read.text, shortName);
        EXPECT_EQ(RegistryStore::CanonicalKey(shortName + "\\A\\\\B\\"), longName + "\\A\\B");
    }
    EXPECT_FALSE(RegistryStore::CanonicalKey("HKEY_NOWHERE\\A"));
    EXPECT_FALSE(RegistryStore::CanonicalKey("SOFTWARE\\Halvren"));
    EXPECT_FALSE(store.SetValue("SOFTWARE\\Halvren", "v", Value::String("x"), true));
}

TEST(RegistryStore, KeyOperationsAndTheirFailures)
{
    const RegistryStore store;
    const std::string key = std::string(kKey) + "\\Parent";

    // A value needs its key unless the writer asks for it to be created.
    Status status = store.SetValue(key, "v", Value::Dword(1));
    EXPECT_EQ(status.code, Status::NotFound);
    EXPECT_FALSE(store.KeyExists(key));

    ASSERT_TRUE(store.CreateKey(key + "\\b\\deep"));
    ASSERT_TRUE(store.CreateKey(key + "\\C"));
    ASSERT_TRUE(store.CreateKey(key + "\\a"));
    ASSERT_TRUE(store.SetValue(key + "\\b\\deep", "v", Value::Dword(1)));
    std::vector<std::string> names;
    ASSERT_TRUE(store.SubKeys(key, names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));

    EXPECT_EQ(store.DeleteValue(key, "missing").code, Status::NotFound);
    EXPECT_EQ(store.DeleteKey(key + "\\missing").code, Status::NotFound);
    EXPECT_EQ(store.DeleteKey("HKLM").code, Status::Failed);
    EXPECT_EQ(store.SubKeys(key + "\\missing", names).code, Status::NotFound);

    ASSERT_TRUE(store.DeleteKey(key + "\\B"));
    EXPECT_FALSE(store.KeyExists(key + "\\b\\deep"));
    EXPECT_TRUE(store.KeyExists(key + "\\a"));
    EXPECT_TRUE(store.KeyExists("HKCC"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerWriter = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            const RegistryStore store;
            bool ok = true;
            for (int i = 0; i < kPerWriter; ++i)
                ok = store.SetValue(kKey, "w" + std::to_string(w) + "_" + std::to_string(i),
                                    Value::Dword(static_cast<uint32_t>(i)), true) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    ASSERT_TRUE(RegistryStore().ValueNames(kKey, names));
    EXPECT_EQ(names.size(), 2u * kPerWriter);
    Value read;
    ASSERT_TRUE(RegistryStore().GetValue(kKey, "w1_149", read));
    EXPECT_EQ(read.number, 149u);
}

TEST(RegistryStore, ADamagedFileIsNeverOverwritten)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(kKey, "v", Value::String("kept"), true));
    const std::string damaged = testsupport::ReadFile(RootFile("HKEY_LOCAL_MACHINE")) + "\"x\"=dword:banana\n";
    testsupport::WriteFile(RootFile("HKEY_LOCAL_MACHINE"), damaged);

    const Status status = store.SetValue(kKey, "w", Value::String("new"));
    EXPECT_EQ(status.code, Status::Failed);
    EXPECT_NE(status.message.find("damaged"), std::string::npos) << status.message;
    EXPECT_EQ(testsupport::ReadFile(RootFile("HKEY_LOCAL_MACHINE")), damaged);
    // Other roots keep working.
    EXPECT_TRUE(store.SetValue("HKCU\\Software\\Halvren", "v", Value::String("x"), true));
}

TEST(RegistryStore, TheSeedIsAppliedOnceAndAgainOnlyWhenItChanges)
{
    const std::string component = "HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Component";
    const RegistryStore store;
    ASSERT_TRUE(store.ValueExists(component, "POWER_COMPORT"));
    ASSERT_TRUE(store.DeleteValue(component, "POWER_COMPORT"));
    ASSERT_TRUE(store.SetValue(component, "POWER_MINMEM", Value::String("7200")));

    // A second store on the same folder, with its own seed bookkeeping, finds the seed applied.
    const RegistryStore other(store.Folder(), testsupport::InstallDir() + "/Config/registry.seed");
    EXPECT_FALSE(other.ValueExists(component, "POWER_COMPORT"));

    // A new install's seed adds what is missing and changes nothing present.
    const std::string seed = testsupport::InstallDir() + "/Config/registry.seed";
    testsupport::WriteFile(seed, testsupport::ReadFile(seed) +
                                     "\n[HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Added]\n\"New\"=dword:5\n");
    const RegistryStore updated(store.Folder(), seed);
    Value read;
    ASSERT_TRUE(updated.GetValue("HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Added", "New", read));
    EXPECT_EQ(read.number, 5u);
    ASSERT_TRUE(updated.GetValue(component, "POWER_MINMEM", read));
    EXPECT_EQ(read.text, "7200");
}

TEST(RegistryStore, ExpandsReferencesAsWindowsDoes)
{
    testsupport::ScopedEnv a("REG_TEST_A", "alpha");
    testsupport::ScopedEnv unset("REG_TEST_UNSET");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%REG_TEST_A%/x", "alpha/x"},
        {"%REG_TEST_UNSET%/x", "%REG_TEST_UNSET%/x"},
        {"100% of %REG_TEST_A%", "100% of alpha"},  // "% of %" names no variable
        {"%REG_TEST_UNSET%REG_TEST_A%", "%REG_TEST_UNSETalpha"},
        {"50%", "50%"},
        {"%%", "%%"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(RegistryStore::ExpandReferences(text), expanded) << text;
}
