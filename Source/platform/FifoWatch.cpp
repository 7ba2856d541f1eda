/*
 * Watches a named pipe from the thread-default GLib main context. Start creates the FIFO, opens it
 * read-write and non-blocking, and attaches an fd source whose callback OnReadable drains
 * everything available into one string for the handler. Stop destroys the source and closes the
 * descriptor, and the destructor runs it. Send is a one-shot, non-blocking writer for other
 * processes.
 */
#include "platform/FifoWatch.h"

#include <glib-unix.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FifoWatch::~FifoWatch()
{
    Stop();
}

bool FifoWatch::Start(const std::string& path, const char* origin, Handler handler, std::string& error)
{
    // Stopping first lets Start be called on a running watch without keeping the earlier source or
    // descriptor.
    Stop();
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    // Opening read-write returns at once even with no writer present, and O_NONBLOCK lets the
    // drain loop in OnReadable end at EAGAIN instead of blocking.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        // A path that exists but is not a FIFO is reported with ENOTSUP's message.
        error = "cannot watch " + path + ": " + std::strerror(!fd ? errno : ENOTSUP);
        return false;
    }
    fd_ = std::move(fd);
    handler_ = std::move(handler);
    origin_ = origin;
    source_ = g_unix_fd_source_new(fd_.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    // The source holds a raw pointer to this object with no destroy notify, so the object must
    // outlive the attached source; the destructor runs Stop, which destroys the source first.
    g_source_set_callback(source_, G_SOURCE_FUNC(&OnReadable), this, nullptr);
    g_source_attach(source_, g_main_context_get_thread_default());
    return true;
}

void FifoWatch::Stop()
{
    if (source_) {
        g_source_destroy(source_);
        g_source_unref(source_);
        source_ = nullptr;
    }
    fd_.Close();
    handler_ = nullptr;
}

bool FifoWatch::Send(const std::string& path, std::string_view text)
{
    // Non-blocking: with nobody reading, the open fails (ENXIO) instead of waiting.
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    // A partial write returns false; POSIX makes pipe writes of up to PIPE_BUF bytes atomic.
    return write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

gboolean FifoWatch::OnReadable(gint fd, GIOCondition condition, gpointer data)
{
    auto* self = static_cast<FifoWatch*>(data);
    std::string received;
    bool failed = false;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // End of file cannot happen while we hold a writer; an error can.
        failed = !(n < 0 && errno == EAGAIN);
        break;
    }
    if (!received.empty()) {
        // Stop resets handler_ while the call runs, so the call goes through a copy. Afterwards a
        // null source_ means Stop already destroyed the source.
        const Handler handler = self->handler_;  // the handler may stop the watch
        if (handler)
            handler(received);
        if (!self->source_)
            return G_SOURCE_REMOVE;
    }
    // An error read or a hang-up condition ends the watch for good, and later notes go unheard
    // until Start is called again.
    if (failed || (condition & (G_IO_HUP | G_IO_ERR)) != 0) {
        wxLogError("%s: the FIFO failed; nothing more is heard from it", wxString::FromUTF8(self->origin_));
        // The source is removed by returning G_SOURCE_REMOVE; only drop our reference.
        g_source_unref(self->source_);
        self->source_ = nullptr;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace platform
