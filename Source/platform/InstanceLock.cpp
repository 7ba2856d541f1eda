#include "platform/InstanceLock.h"

#include "platform/UserFolders.h"

#include <glib-unix.h>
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
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        wxLogError("InstanceLock::Acquire: '%s' is no plain file name", wxString::FromUTF8(name));
        return Result::Failed;
    }
    if (UserFolders::Runtime().empty()) {
        wxLogError("InstanceLock::Acquire: no runtime folder");
        return Result::Failed;
    }
    const std::string path = LockPath(name);
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        wxLogError("InstanceLock::Acquire: cannot open %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return Result::Failed;
    }
    while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Result::HeldElsewhere;
        wxLogError("InstanceLock::Acquire: cannot lock %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return Result::Failed;
    }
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
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        wxLogError("InstanceLock::Watch: cannot make %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return false;
    }
    // Held open for writing as well, so that a writer that comes and goes never leaves the
    // FIFO hung up (which would wake the loop endlessly).
    UniqueFd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        wxLogError("InstanceLock::Watch: cannot watch %s", wxString::FromUTF8(path));
        return false;
    }
    fifo_ = std::move(fd);
    onRaise_ = std::move(onRaise);
    source_ = g_unix_fd_source_new(fifo_.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(source_, G_SOURCE_FUNC(&OnReadable), this, nullptr);
    g_source_attach(source_, g_main_context_get_thread_default());
    return true;
}

void InstanceLock::Release()
{
    if (source_) {
        g_source_destroy(source_);
        g_source_unref(source_);
        source_ = nullptr;
    }
    fifo_.Close();
    onRaise_ = nullptr;
    lock_.Close();  // closing the descriptor releases the lock
    name_.clear();
}

bool InstanceLock::AskToRaise(const std::string& name)
{
    // Non-blocking: with nobody reading, the open fails (ENXIO) instead of waiting.
    const std::string path = FifoPath(name);
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    static const char line[] = "raise\n";
    return write(fd.Get(), line, sizeof line - 1) == static_cast<ssize_t>(sizeof line - 1);
}

gboolean InstanceLock::OnReadable(gint fd, GIOCondition condition, gpointer data)
{
    auto* self = static_cast<InstanceLock*>(data);
    bool request = false;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Any line counts as one request; several pending ones are answered once.
            request = request || std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if ((condition & G_IO_ERR) != 0) {
        wxLogError("InstanceLock::OnReadable: the hand-over FIFO failed; no more requests");
        g_source_unref(self->source_);
        self->source_ = nullptr;
        return G_SOURCE_REMOVE;
    }
    if (request) {
        const std::function<void()> handler = self->onRaise_;  // a handler may release the lock
        if (handler)
            handler();
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace platform
