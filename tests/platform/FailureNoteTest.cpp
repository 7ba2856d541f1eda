// The note of a run's failure is written over room taken ahead of need: on a file system with
// no room left (a small one of a private mount namespace, or, where none can be made, a process
// that may not grow any file), it is still written whole and read back.
#include "platform/FailureNote.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

const char* const kCause = "2007\nFailed to save Controller state file: database or disk is full";

// In a child: leaves no room for anything new in folder, then writes the note there. 0 when
// the note was written while a new file could not grow.
int WriteWithNoRoomLeft(const std::string& folder)
{
    const platform::FailureNote note(folder + "/db-failure");
    bool mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!note.Reserve())
        return 2;
    const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (filler < 0)
        return 3;
    char block[4096] = {};
    if (mounted) {
        while (write(filler, block, sizeof block) > 0) {
        }
    } else {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    if (write(filler, block, sizeof block) > 0)
        return 4;  // there was room after all
    if (!note.Write(kCause))
        return 5;
    return note.Read() == kCause ? 0 : 6;
}

}  // namespace

TEST(FailureNote, IsWrittenInItsRoomWhenTheDiskHasNoneLeft)
{
    const std::string folder = testsupport::ScratchDir() + "/full";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(WriteWithNoRoomLeft(folder));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FailureNote, HoldsOneCauseUntilRemoved)
{
    const platform::FailureNote note(testsupport::ScratchDir() + "/db-failure");
    // No room taken: nothing is written, nothing is read.
    EXPECT_FALSE(note.Write(kCause));
    EXPECT_EQ(note.Read(), "");
    ASSERT_TRUE(note.Reserve());
    EXPECT_EQ(note.Read(), "");
    ASSERT_TRUE(note.Write(kCause));
    // Taking the room again keeps the cause; a second cause replaces the first whole.
    ASSERT_TRUE(note.Reserve());
    EXPECT_EQ(note.Read(), kCause);
    ASSERT_TRUE(note.Write("2007\nshort"));
    EXPECT_EQ(note.Read(), "2007\nshort");
    // A text longer than the room is cut to it.
    ASSERT_TRUE(note.Write(std::string(platform::FailureNote::Size + 10, 'x')));
    EXPECT_EQ(note.Read().size(), platform::FailureNote::Size);
    EXPECT_TRUE(note.Remove());
    EXPECT_TRUE(note.Remove());
    EXPECT_EQ(note.Read(), "");
}
