/*
 * Turns lines written into the host folder's sleep-notices FIFO into suspend and resume notices
 * for one handler. Start first stops any earlier watch, then begins a new one. ReadLines gathers
 * the FIFO's chunks in pending_ and passes on each complete line. Stop, which the destructor also
 * calls, ends the watch and drops the handler and any partial line.
 */
#include "platform/HostSleepNotifier.h"

#include "platform/HostPaths.h"

#include <wx/log.h>

#include <string>

namespace platform {

namespace {

constexpr const char* kSuspend = "suspend";
constexpr const char* kResume = "resume";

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
    // Writes one newline-terminated line holding the same word that ReadLines matches.
    return FifoWatch::Send(FifoPath(), std::string(notice == SleepNotice::Suspending ? kSuspend : kResume) + "\n");
}

bool HostSleepNotifier::Start(Handler handler)
{
    Stop();
    const std::string path = FifoPath();
    std::string error;
    if (!fifo_.Start(path, "HostSleepNotifier::OnReadable", [this](std::string_view data) { ReadLines(data); },
                     error)) {
        wxLogError("HostSleepNotifier::Start: %s", wxString::FromUTF8(error));
        return false;
    }
    handler_ = std::move(handler);
    pending_.clear();
    return true;
}

void HostSleepNotifier::Stop()
{
    fifo_.Stop();
    handler_ = nullptr;
    pending_.clear();
}

void HostSleepNotifier::ReadLines(std::string_view data)
{
    pending_.append(data);
    size_t end;
    // A chunk may split a line, so text after the last newline waits in pending_ for the next
    // chunk. IsWatching is checked on every pass, so no further line is delivered once the watch
    // has stopped.
    while (fifo_.IsWatching() && (end = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (line == kSuspend)
            Deliver(SleepNotice::Suspending);
        else if (line == kResume)
            Deliver(SleepNotice::Resumed);
        else
            wxLogWarning("HostSleepNotifier::ReadLines: ignoring the notice '%s'", wxString::FromUTF8(line));
    }
}

}  // namespace platform
