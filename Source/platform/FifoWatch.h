#pragma once

#include "platform/UniqueFd.h"

#include <glib.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// A named pipe that other processes write short notes into, watched from the GLib main
/// context of the thread that starts the watch (the GUI thread's, which wxGTK runs): nothing
/// polls. The FIFO is held open for writing as well, so a writer that comes and goes never
/// leaves it hung up (which would wake the loop endlessly).
class FifoWatch {
public:
    using Handler = std::function<void(std::string_view data)>;

    FifoWatch() = default;
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    /// Makes the FIFO at path (mode 0600) unless one is there, and hands everything written
    /// into it to handler; false with the reason in error when it cannot be watched. Whoever
    /// calls names itself in origin for the log line of a later failure.
    bool Start(const std::string& path, const char* origin, Handler handler, std::string& error);

    /// Stops watching; a handler may call it. Also done by the destructor.
    void Stop();

    bool IsWatching() const { return source_ != nullptr; }

    /// Writes text into the FIFO at path without waiting; false when nobody watches it.
    static bool Send(const std::string& path, std::string_view text);

private:
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);

    UniqueFd fd_;
    GSource* source_ = nullptr;
    Handler handler_;
    std::string origin_;
};

}  // namespace platform
