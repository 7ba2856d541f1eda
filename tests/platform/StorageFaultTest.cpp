// A write that fails because the storage failed (the disk full) leaves its cause as the
// process's storage fault, which a run stops on; a write refused for any other reason does not.
// The full disk is a small file system of a private mount namespace of a child process.
#include "platform/AtomicFile.h"
#include "platform/StorageFault.h"
#include "platform/UniqueFd.h"
#include "platform/UserFolders.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using platform::AtomicFile;
using platform::StorageFault;

namespace {

// "" when the first storage fault is the full disk, else what it is.
std::string DiskFullNoted(const char* what)
{
    const StorageFault fault = StorageFault::First();
    if (fault.code == ENOSPC && fault.text == "No space left on device")
        return "";
    return std::string(what) + ": the fault noted is " + std::to_string(fault.code) + " \"" + fault.text + "\"";
}

}  // namespace

TEST(StorageFault, AFullDiskIsNotedByTheWritesOfFilesFoldersAndCopiesAndOnlyThen)
{
    const std::string folder = testsupport::MakeTempDir("small");
    const std::string big = testsupport::WriteFile(testsupport::MakeTempDir("outside") + "/big", std::string(256 * 1024, 'b'));
    // 64 KiB of room and a handful of inodes: data fills first, then names.
    const std::string answer = testsupport::InSmallFileSystem(folder, "64k", 8, [&]() -> std::string {
        std::string error;
        struct Case {
            const char* what;
            std::function<bool()> write;
            bool storage;  // the write fails because the disk is full
        };
        const std::vector<Case> cases = {
            {"a folder that does not exist", [&] { return AtomicFile::Write(folder + "/none/file", "x", error); }, false},
            {"a name that is taken", [&] { return AtomicFile::WriteNoReplace(folder, "x", error); }, false},
            {"a file larger than the room", [&] { return AtomicFile::Write(folder + "/file", std::string(128 * 1024, 'f'), error); }, true},
            {"a copy larger than the room", [&] { return AtomicFile::Copy(big, folder + "/copy", error); }, true},
            {"temporary folders until no inode is left", [&] {
                 setenv("TMPDIR", folder.c_str(), 1);
                 for (int made = 0; made < 16; ++made)
                     if (platform::UserFolders::CreatePrivateFolder("sv-", error).empty())
                         return false;
                 return true;
             }, true},
        };
        for (const Case& test : cases) {
            StorageFault::Clear();
            error.clear();
            if (test.write())
                return std::string(test.what) + ": the write held";
            if (!test.storage && StorageFault::First())
                return std::string(test.what) + ": noted as a storage failure: " + StorageFault::First().text;
            if (test.storage && !DiskFullNoted(test.what).empty())
                return DiskFullNoted(test.what) + " (" + error + ")";
        }
        // What a failed copy or write leaves: nothing of itself.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("sv-", 0) != 0)
                return "left behind: " + entry.path().string();
        // The first failure is kept, not the last.
        StorageFault::Clear();
        StorageFault::NoteError(ENOSPC);
        StorageFault::NoteError(EIO);
        return DiskFullNoted("two failures");
    });
    if (testsupport::SkippedForNoSmallFileSystem(answer))
        GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer, "");
}

// Room comes back (a run's old files removed) and the writes go on: the failure that a run stops
// on is still the first, whichever writer succeeds after it.
TEST(StorageFault, TheFirstFailureIsKeptThroughTheWritesThatSucceedAfterIt)
{
    const std::string folder = testsupport::MakeTempDir("small");
    const std::string small = testsupport::WriteFile(testsupport::MakeTempDir("outside") + "/small", "s");
    const std::string answer = testsupport::InSmallFileSystem(folder, "64k", 0, [&]() -> std::string {
        std::string error;
        StorageFault::Clear();
        if (AtomicFile::Write(folder + "/large", std::string(128 * 1024, 'l'), error))
            return "a file larger than the disk was written";
        if (!DiskFullNoted("the full disk").empty())
            return DiskFullNoted("the full disk");
        setenv("TMPDIR", folder.c_str(), 1);
        struct Case {
            const char* what;
            std::function<bool()> write;
        };
        const std::vector<Case> cases = {
            {"a file written", [&] { return AtomicFile::Write(folder + "/file", "x", error); }},
            {"a file written beside none", [&] { return AtomicFile::WriteNoReplace(folder + "/new", "x", error); }},
            {"a new file", [&] { return AtomicFile::WriteNew(folder + "/newer", "x", error); }},
            {"a copy", [&] { return AtomicFile::Copy(small, folder + "/copy", error); }},
            {"bytes appended", [&] {
                 const platform::UniqueFd fd = AtomicFile::CreateNew(folder + "/appended", 0600, error);
                 return fd && AtomicFile::WriteAll(fd.Get(), "x", 1);
             }},
            {"a temporary file", [&] { return !platform::UserFolders::CreateTempFile("sv-", ".tmp", error).empty(); }},
            {"a private folder", [&] { return !platform::UserFolders::CreatePrivateFolder("sv-", error).empty(); }},
        };
        for (const Case& test : cases) {
            if (!test.write())
                return std::string(test.what) + ": the write failed: " + error;
            if (!DiskFullNoted(test.what).empty())
                return DiskFullNoted(test.what) + " after it succeeded";
        }
        return "";
    });
    if (testsupport::SkippedForNoSmallFileSystem(answer))
        GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer, "");
}
