#include "platform/HostSleepNotifier.h"

#include "platform/HostPaths.h"
#include "platform/UniqueFd.h"

#include <glib-unix.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kSuspend = "suspend";
constexpr const char* kResume = "resume";

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

}  // namespace

HostSleepNotifier::~HostSleepNotifier()
{
    Stop();
}

std::string HostSleepNotifier::FifoPath()
{
    return HostPaths::Source("sleep-notices");
}

bool HostSleepNotifier::Trigger(SleepNotice notice)
{
    // Non-blocking: with nobody reading, the open fails (ENXIO) instead of waiting.
    const std::string path = FifoPath();
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return false;
    const std::string line = std::string(notice == SleepNotice::Suspending ? kSuspend : kResume) + "\n";
    return write(fd.Get(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

bool HostSleepNotifier::Start(Handler handler)
{
    Stop();
    const std::string path = FifoPath();
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        wxLogError("HostSleepNotifier::Start: cannot make %s: %s", wxString::FromUTF8(path), ErrorText(errno));
        return false;
    }
    UniqueFd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        const int error = !fd ? errno : ENOTSUP;
        wxLogError("HostSleepNotifier::Start: cannot watch %s: %s", wxString::FromUTF8(path), ErrorText(error));
        return false;
    }
    fd_ = std::move(fd);
    handler_ = std::move(handler);
    pending_.clear();
    source_ = g_unix_fd_source_new(fd_.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(source_, G_SOURCE_FUNC(&OnReadable), this, nullptr);
    g_source_attach(source_, g_main_context_get_thread_default());
    return true;
}

void HostSleepNotifier::Stop()
{
    if (source_) {
        g_source_destroy(source_);
        g_source_unref(source_);
        source_ = nullptr;
    }
    fd_.Close();
    handler_ = nullptr;
    pending_.clear();
}

gboolean HostSleepNotifier::OnReadable(gint, GIOCondition condition, gpointer data)
{
    auto* self = static_cast<HostSleepNotifier*>(data);
    if (!self->ReadLines() || (condition & (G_IO_HUP | G_IO_ERR)) != 0) {
        wxLogError("HostSleepNotifier::OnReadable: the notice FIFO failed; no more notices");
        // The source is removed by returning G_SOURCE_REMOVE; only drop our reference.
        if (self->source_) {
            g_source_unref(self->source_);
            self->source_ = nullptr;
        }
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

bool HostSleepNotifier::ReadLines()
{
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd_.Get(), buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        return false;  // end of file cannot happen while we hold a writer; an error can
    }

    size_t end;
    while (source_ && (end = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (line == kSuspend)
            Deliver(SleepNotice::Suspending);
        else if (line == kResume)
            Deliver(SleepNotice::Resumed);
        else
            wxLogWarning("HostSleepNotifier::ReadLines: ignoring the notice '%s'", wxString::FromUTF8(line));
    }
    return true;
}

}  // namespace platform
