/*
 * Keeps one running copy per name with an exclusive flock on a file in the runtime folder, and
 * lets later copies reach the holder through a FIFO beside it. Watch does nothing until Acquire
 * has succeeded. Release stops the watch before closing the lock descriptor, and it also runs at
 * the start of Acquire and in the destructor.
 */
#include "platform/InstanceLock.h"

#include "platform/UserFolders.h"

#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

}  // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

std::string InstanceLock::LockPath(const std::string& name)
{
    return UserFolders::Runtime() + "/" + name + ".lock";
}

std::string InstanceLock::FifoPath(const std::string& name)
{
    return UserFolders::Runtime() + "/" + name + ".raise";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name)
{
    Release();
    // Rejects names that would leave the runtime folder or name a folder, since the name becomes
    // part of both paths.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        wxLogError("InstanceLock::Acquire: '%s' is no plain file name", wxString::FromUTF8(name));
        return Result::Failed;
    }
    if (UserFolders::Runtime().empty()) {
        wxLogError("InstanceLock::Acquire: no runtime folder");
        return Result::Failed;
    }
    const std::string path = LockPath(name);
    // O_NOFOLLOW makes the open fail on a symbolic link at the lock path, and O_CLOEXEC closes the
    // descriptor in programs this process executes. A missing file is created with mode 0600.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        wxLogError("InstanceLock::Acquire: cannot open %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return Result::Failed;
    }
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of waiting; an interrupted
    // call is retried.
    while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Result::HeldElsewhere;
        wxLogError("InstanceLock::Acquire: cannot lock %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return Result::Failed;
    }
    // name_ and lock_ are set only on success, so a failed Acquire leaves the object released.
    name_ = name;
    lock_ = std::move(fd);
    return Result::Acquired;
}

bool InstanceLock::Watch(std::function<void()> onRaise)
{
    if (!lock_)
        return false;
    const std::string path = FifoPath(name_);
    struct stat info {};
    // A leftover of another kind (not a FIFO) would swallow the requests: replace it.
    if (lstat(path.c_str(), &info) == 0 && !S_ISFIFO(info.st_mode))
        unlink(path.c_str());
    std::string error;
    // Every line is one request; several pending ones are answered once.
    const bool watching = fifo_.Start(
        path, "InstanceLock::Watch",
        [onRaise](std::string_view data) {
            // onRaise is captured by value, so the callback stays valid after Watch returns; a
            // chunk without a newline calls nothing.
            if (data.find('\n') != std::string_view::npos && onRaise)
                onRaise();
        },
        error);
    if (!watching)
        wxLogError("InstanceLock::Watch: %s", wxString::FromUTF8(error));
    return watching;
}

void InstanceLock::Release()
{
    fifo_.Stop();
    lock_.Close();  // closing the descriptor releases the lock
    name_.clear();
}

bool InstanceLock::AskToRaise(const std::string& name)
{
    // Writes the one line the holder's watch reacts to; the FIFO path comes from the name alone.
    return FifoWatch::Send(FifoPath(name), "raise\n");
}

}  // namespace platform
