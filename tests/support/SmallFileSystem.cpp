/*
 * Gives a test a file system that fills without touching anyone else's mounts. A forked child
 * makes a mount namespace of its own, mounts a small tmpfs there and runs the work, then sends
 * back its text through a pipe that the parent reads to the end before reaping the child. When a
 * test must mount where the program itself looks, a fresh copy of the executable runs in a new
 * namespace, marked by an environment variable.
 */
#include "support/SmallFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// The variable that tells a test program it was started in a mount namespace of its own.
constexpr const char kOwnMounts[] = "SV_TEST_OWN_MOUNTS";

std::string InChild(const std::string& folder, const std::string& size, int inodes,
                    const std::function<std::string()>& work)
{
    // Remounting the whole tree private after the unshare keeps the tmpfs below from propagating
    // back to the parent's namespace through shared mounts.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: no mount namespace of the test's own: ") + std::strerror(errno);
    // For example, size "8k" with inodes 16 gives "size=8k,mode=755,nr_inodes=16", and inodes 0
    // leaves the count to tmpfs.
    std::string options = "size=" + size + ",mode=755";
    if (inodes > 0)
        options += ",nr_inodes=" + std::to_string(inodes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("skip: no tmpfs can be mounted: ") + std::strerror(errno);
    return work();
}

}  // namespace

std::string InSmallFileSystem(const std::string& folder, const std::string& size, int inodes,
                              const std::function<std::string()>& work)
{
    std::fflush(stdout);  // what is buffered is printed once, not by both processes
    std::fflush(stderr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "no child process";
    // The child leaves with _exit, so static destructors and exit handlers inherited from the
    // parent do not run a second time.
    if (child == 0) {
        close(ends[0]);
        const std::string text = InChild(folder, size, inodes, work);
        // A write may take only part of the text, so the loop goes on from there; a failed write
        // exits with status 1.
        for (size_t done = 0; done < text.size();) {
            const ssize_t wrote = write(ends[1], text.data() + done, text.size() - done);
            if (wrote <= 0)
                _exit(1);
            done += static_cast<size_t>(wrote);
        }
        _exit(0);
    }
    // Unless this copy of the write end is closed, the read below would never see end of file.
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(ends[0]);
    int status = 0;
    // A death by signal or a non-zero exit answers the raw wait status and any partial text, never
    // a plain answer.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended without its answer (status " + std::to_string(status) + "): " + text;
    return text;
}

bool SkippedForNoSmallFileSystem(const std::string& answer)
{
    return answer.rfind("skip: ", 0) == 0;
}

int RunInOwnMountNamespace(const std::string& filter)
{
    // Everything the child needs is made before the fork: it only makes its namespace and
    // replaces itself.
    std::vector<std::string> texts = {program_invocation_short_name, "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=" + filter};
    std::vector<char*> arguments;
    for (std::string& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry)
        variables.emplace_back(*entry);
    // The copy finds this variable set to "1", which is how InOwnMountNamespace tells it apart
    // from its parent.
    variables.push_back(std::string(kOwnMounts) + "=1");
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        // /proc/self/exe runs this very executable whatever the working folder, and argv[0] is
        // only the short name.
        execve("/proc/self/exe", arguments.data(), environment.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool InOwnMountNamespace()
{
    const char* own = std::getenv(kOwnMounts);
    return own != nullptr && std::string(own) == "1";
}

int FillWithAFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    // The loop stops at the first write that takes nothing, and its errno is read before close can
    // change it.
    const int full = errno;
    close(fd);
    return full;
}

}  // namespace testsupport
