// A write that fails because the storage failed (the disk full) leaves its cause and the file it
// was writing as the process's storage fault, which a run stops on; a write refused for any other
// reason does not.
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

#include <unistd.h>

using platform::AtomicFile;
using platform::StorageFault;

namespace {

// "" when the first storage fault is the full disk met by a write of file (any when empty), else
// what it is.
std::string DiskFullNoted(const char* what, const std::string& file = "")
{
    const StorageFault fault = StorageFault::First();
    if (fault.code == ENOSPC && fault.text == "No space left on device" && (file.empty() || fault.what == file))
        return "";
    return std::string(what) + ": the fault noted is " + std::to_string(fault.code) + " \"" + fault.text +
           "\" of " + fault.what;
}

}  // namespace

TEST(StorageFault, AFullDiskIsNotedByTheWritesOfFilesFoldersAndCopiesAndOnlyThen)
{
    const std::string folder = testsupport::MakeTempDir("small");
    const std::string big = testsupport::WriteFile(testsupport::MakeTempDir("outside") + "/big", std::string(256 * 1024, 'b'));
    // 64 KiB of room and a handful of inodes: data fills first, then names.
    const std::string answer = testsupport::InSmallFileSystem(folder, "64k", 8, [&]() -> std::string {
        std::string error;
        const std::string large(128 * 1024, 'f');
        struct Case {
            const char* what;
            std::function<bool()> write;
            std::string file;  // the file named when the write fails because the disk is full
        };
        const std::vector<Case> cases = {
            {"a folder that does not exist", [&] { return AtomicFile::Write(folder + "/none/file", "x", error); }, ""},
            {"a name that is taken", [&] { return AtomicFile::WriteNoReplace(folder, "x", error); }, ""},
            // Named by the file it was to be, not by the temporary file that took no more.
            {"a file larger than the room", [&] { return AtomicFile::Write(folder + "/file", large, error); },
             folder + "/file"},
            {"a copy larger than the room", [&] { return AtomicFile::Copy(big, folder + "/copy", error); },
             folder + "/copy"},
            {"a stream larger than the room beside its file", [&] {
                 std::string temp;
                 platform::UniqueFd fd = AtomicFile::CreateBeside(folder + "/stream", ".part", temp, error);
                 const bool wrote = fd && AtomicFile::WriteAll(fd.Get(), large.data(), large.size());
                 ::unlink(temp.c_str());
                 return wrote;
             }, folder + "/stream"},
            {"bytes appended", [&] {
                 const platform::UniqueFd fd = AtomicFile::CreateNew(folder + "/appended", 0600, error);
                 const bool wrote = fd && AtomicFile::WriteAll(fd.Get(), large.data(), large.size());
                 ::unlink((folder + "/appended").c_str());
                 return wrote;
             }, folder + "/appended"},
            {"temporary folders until no inode is left", [&] {
                 setenv("TMPDIR", folder.c_str(), 1);
                 for (int made = 0; made < 16; ++made)
                     if (platform::UserFolders::CreatePrivateFolder("sv-", error).empty())
                         return false;
                 return true;
             }, folder + "/sv-XXXXXX"},
        };
        for (const Case& test : cases) {
            StorageFault::Clear();
            error.clear();
            if (test.write())
                return std::string(test.what) + ": the write held";
            if (test.file.empty() && StorageFault::First())
                return std::string(test.what) + ": noted as a storage failure: " + StorageFault::First().text;
            if (!test.file.empty() && !DiskFullNoted(test.what, test.file).empty())
                return DiskFullNoted(test.what, test.file) + " (" + error + ")";
        }
        // What a failed copy or write leaves: nothing of itself.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("sv-", 0) != 0)
                return "left behind: " + entry.path().string();
        // The first failure is kept, not the last.
        StorageFault::Clear();
        StorageFault::NoteError(ENOSPC, "first");
        StorageFault::NoteError(EIO, "second");
        return DiskFullNoted("two failures", "first");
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
