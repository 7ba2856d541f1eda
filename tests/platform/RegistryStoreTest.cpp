/*
 * Tests RegistryStore through the files it keeps, one .reg file per root in its folder. The
 * default store is built on the test folder and seed, while the two-argument form takes a folder
 * and a seed path. Each new store object reads the files again, so a second object, a forked
 * process or a byte-level edit of a file shows what is really on disk. The tests cover how each
 * value type is written back, case rules, root spellings, key operations, two writers at once,
 * damaged files, the end line, stale temporary files under the .lock file, seeding, and %NAME%
 * expansion.
 */
#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using platform::RegistryStore;
using Value = RegistryStore::Value;
using Status = RegistryStore::Status;

namespace {

const char* kKey = "HKLM\\SOFTWARE\\Halvren\\Sorvane25\\Test";

// For example, "HKEY_LOCAL_MACHINE" gives <folder>/HKEY_LOCAL_MACHINE.reg, always under the long
// root name.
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
    // The list includes empty strings, an empty multi-string, empty binary data, the empty name
    // (the default value), and a name holding quotes, a backslash and a newline.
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
        // Value names come back in the order the values were created, not sorted.
        EXPECT_EQ(names[i], values[i].first);  // creation order
        Value read;
        ASSERT_TRUE(reopened.GetValue(oddKey, values[i].first, read)) << values[i].first;
        EXPECT_TRUE(read == values[i].second) << values[i].first;
    }
    // Expansion happens only on request: ExpandedText replaces %BENCHMARK_DIR% with the install
    // folder.
    EXPECT_EQ(Value::ExpandString("%BENCHMARK_DIR%/bin").ExpandedText(), testsupport::InstallDir() + "/bin");
}

TEST(RegistryStore, NamesAreCaseInsensitiveAndKeepTheirCase)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue("HKLM\\Software\\Halvren\\Sorvane25\\MixedCase", "ValueName",
                               Value::String("one"), true));
    // The key already exists under another spelling, so this write needs no create flag. It
    // replaces the value "one" but keeps the names as they were first spelt.
    ASSERT_TRUE(store.SetValue("hkey_local_machine\\SOFTWARE\\HALVREN\\sorvane25\\mixedcase", "VALUENAME",
                               Value::String("two")));

    Value read;
    // A trailing backslash on the key is ignored.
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
        // CanonicalKey turns the short root into the long one, collapses the doubled backslash and
        // drops the trailing one, so "HKCU\A\\B\" becomes "HKEY_CURRENT_USER\A\B".
        EXPECT_EQ(RegistryStore::CanonicalKey(shortName + "\\A\\\\B\\"), longName + "\\A\\B");
    }
    // An unknown root, or a path with no root at all, gives no canonical key, and writes to such a
    // path fail.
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

    // CreateKey also creates the keys in between, here b.
    ASSERT_TRUE(store.CreateKey(key + "\\b\\deep"));
    ASSERT_TRUE(store.CreateKey(key + "\\C"));
    ASSERT_TRUE(store.CreateKey(key + "\\a"));
    ASSERT_TRUE(store.SetValue(key + "\\b\\deep", "v", Value::Dword(1)));
    std::vector<std::string> names;
    ASSERT_TRUE(store.SubKeys(key, names));
    // Subkeys are sorted without regard to case, so a, b and C come back in that order.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));

    EXPECT_EQ(store.DeleteValue(key, "missing").code, Status::NotFound);
    EXPECT_EQ(store.DeleteKey(key + "\\missing").code, Status::NotFound);
    // A root cannot be deleted; this reports Failed and not NotFound.
    EXPECT_EQ(store.DeleteKey("HKLM").code, Status::Failed);
    EXPECT_EQ(store.SubKeys(key + "\\missing", names).code, Status::NotFound);

    // "B" matches the key b, and deleting it takes b\deep with it.
    ASSERT_TRUE(store.DeleteKey(key + "\\B"));
    EXPECT_FALSE(store.KeyExists(key + "\\b\\deep"));
    EXPECT_TRUE(store.KeyExists(key + "\\a"));
    // HKCC was never written, yet it exists, because every root exists.
    EXPECT_TRUE(store.KeyExists("HKCC"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerWriter = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // Both forked writers change the same key in the same root file. A write that read the
        // file and then overwrote another writer's changes would lose values, and the count would
        // drop below 300.
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            const RegistryStore store;
            bool ok = true;
            for (int i = 0; i < kPerWriter; ++i)
                ok = store.SetValue(kKey, "w" + std::to_string(w) + "_" + std::to_string(i),
                                    Value::Dword(static_cast<uint32_t>(i)), true) && ok;
            // _exit ends the forked child without running the test framework's exit handling.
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
    // The appended line is a DWORD whose data cannot be parsed.
    const std::string damaged = testsupport::ReadFile(RootFile("HKEY_LOCAL_MACHINE")) + "\"x\"=dword:banana\n";
    testsupport::WriteFile(RootFile("HKEY_LOCAL_MACHINE"), damaged);

    const Status status = store.SetValue(kKey, "w", Value::String("new"));
    EXPECT_EQ(status.code, Status::Failed);
    EXPECT_NE(status.message.find("damaged"), std::string::npos) << status.message;
    // The write is refused, and the damaged file is left byte for byte as it was.
    EXPECT_EQ(testsupport::ReadFile(RootFile("HKEY_LOCAL_MACHINE")), damaged);
    // Other roots keep working.
    EXPECT_TRUE(store.SetValue("HKCU\\Software\\Halvren", "v", Value::String("x"), true));
}

TEST(RegistryStore, AFileEmptiedOrCutAtALineIsDamagedAndKept)
{
    const RegistryStore store;
    ASSERT_TRUE(store.SetValue(kKey, "a", Value::String("first"), true));
    ASSERT_TRUE(store.SetValue(kKey, "b", Value::Dword(2)));
    const std::string path = RootFile("HKEY_LOCAL_MACHINE");
    const std::string whole = testsupport::ReadFile(path);

    // Emptied, blank, and every cut at a line boundary before the last line.
    std::vector<std::string> cuts{"", "\n \n"};
    // end + 1 < size stops before the final newline, so every prefix that ends at a line boundary
    // is tried except the whole file.
    for (size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
        cuts.push_back(whole.substr(0, end + 1));
    ASSERT_GT(cuts.size(), 6u);
    for (const auto& cut : cuts) {
        SCOPED_TRACE("file: [" + cut + "]");
        testsupport::WriteFile(path, cut);
        Value read;
        const Status got = store.GetValue(kKey, "a", read);
        // A cut file must read as damaged, so data lost to a cut never looks like a missing value.
        EXPECT_EQ(got.code, Status::Failed);  // never "not found"
        EXPECT_NE(got.message.find("damaged"), std::string::npos) << got.message;
        EXPECT_EQ(store.SetValue(kKey, "c", Value::Dword(3), true).code, Status::Failed);
        EXPECT_EQ(testsupport::ReadFile(path), cut);
    }
    // Writing the whole text back makes the store readable again, so the last line is what marks a
    // file as complete.
    testsupport::WriteFile(path, whole);
    Value read;
    ASSERT_TRUE(store.GetValue(kKey, "a", read));
    EXPECT_EQ(read.text, "first");
}

TEST(RegistryStore, AFileOfTheFirstFormatLoadsAndGetsItsEndLineWhenTheStoreIsOpened)
{
    // The store gets a fresh folder and an empty seed path.
    const RegistryStore store(testsupport::MakeTempDir("reg"), "");
    const std::string path = store.Folder() + "/HKEY_LOCAL_MACHINE.reg";
    // The text has no end line, as in the first format, and must still load.
    testsupport::WriteFile(path, "# Registry store of the benchmark: one root per file. Written by the program;\n"
                                 "# edit only while no benchmark process runs.\n"
                                 "\n[HKEY_LOCAL_MACHINE]\n"
                                 "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvren\\Sorvane25\\Test]\n"
                                 "\"old\"=sz:\"kept\"\n");
    Value read;
    ASSERT_TRUE(store.GetValue(kKey, "old", read));
    EXPECT_EQ(read.text, "kept");

    // From now on a cut is seen in it too.
    const std::string written = testsupport::ReadFile(path);
    const std::string endLine = "# End of the registry store file.\n";
    ASSERT_GE(written.size(), endLine.size());
    // Opening the store rewrote the file with the end line added.
    EXPECT_EQ(written.substr(written.size() - endLine.size()), endLine);
    testsupport::WriteFile(path, written.substr(0, written.size() - endLine.size()));
    // Once the end line is gone, the file counts as cut and reads as Failed.
    EXPECT_EQ(store.GetValue(kKey, "old", read).code, Status::Failed);
}

TEST(RegistryStore, StaleTemporaryFilesGoWhenNoWriterHoldsTheLock)
{
    const RegistryStore store(testsupport::MakeTempDir("reg"), "");
    const std::string folder = store.Folder();
    // Names the store counts as its own temporary files: a root file name or ".seeded", followed
    // by a dot and six letters or digits. The names in others differ in suffix length, base name
    // or character, and must be left alone.
    const std::vector<std::string> ours{"HKEY_LOCAL_MACHINE.reg.Ab3xY9", ".seeded.q1W2e3"};
    const std::vector<std::string> others{"HKEY_LOCAL_MACHINE.reg.tmp", "notes.Ab3xY9", "HKEY_LOCAL_MACHINE.reg.Ab3-Y9"};
    for (const auto& name : ours)
        testsupport::WriteFile(folder + "/" + name, std::string(4096, 'x'));
    for (const auto& name : others)
        testsupport::WriteFile(folder + "/" + name, "not ours");
    const std::string target = testsupport::WriteFile(folder + "/target", "kept");
    // A symlink that matches the pattern survives, and so does its target.
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/HKEY_CURRENT_USER.reg.zzzzzz").c_str()), 0);
    const auto exists = [&](const std::string& name) { return ::access((folder + "/" + name).c_str(), F_OK) == 0; };

    // A writer at work: its temporary file may be the one in use.
    {
        const int fd = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Holding the exclusive lock stands in for a writer at work. KeyExists still returns while
        // the lock is held, and all the temporary files stay.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_FALSE(store.KeyExists(kKey));
        for (const auto& name : ours)
            EXPECT_TRUE(exists(name)) << name;
        ::close(fd);
    }
    // With the lock released, the next call removes only the store's own temporary files.
    EXPECT_FALSE(store.KeyExists(kKey));
    for (const auto& name : ours)
        EXPECT_FALSE(exists(name)) << name;
    for (const auto& name : others)
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists("HKEY_CURRENT_USER.reg.zzzzzz"));
    EXPECT_EQ(testsupport::ReadFile(target), "kept");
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
    // The changed seed is applied to the existing folder. It adds the key and value that were
    // missing and keeps the 7200 written above.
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
    // A %NAME% whose name is unset, empty or absent stays as written. The opening % is kept, and
    // the closing % may start the next reference. So "%REG_TEST_UNSET%REG_TEST_A%" gives
    // "%REG_TEST_UNSET" followed by "alpha".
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
