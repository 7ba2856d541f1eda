/*
 * Turns a child's process handle into a one-shot callback on the event loop. Start registers the
 * handle as an input source, Handler passes its readiness to Fire, and Fire or Stop remove that
 * source. Start calls Stop first, so a watch never holds two sources.
 */
#include "harness/ProcessEndWatch.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

class ProcessEndWatch::Handler : public wxEventLoopSourceHandler {
public:
    explicit Handler(ProcessEndWatch& watch) : m_watch(watch) {}
    void OnReadWaiting() override { m_watch.Fire(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    ProcessEndWatch& m_watch;
};

ProcessEndWatch::ProcessEndWatch() : m_handler(std::make_unique<Handler>(*this)) {}

ProcessEndWatch::~ProcessEndWatch()
{
    Stop();
}

bool ProcessEndWatch::Start(int pidFd, std::function<void()> onEnd)
{
    Stop();
    if (pidFd < 0)
        return false;
    m_source = wxEventLoopBase::AddSourceForFD(pidFd, m_handler.get(), wxEVENT_SOURCE_INPUT);
    if (!m_source)
        return false;
    m_onEnd = std::move(onEnd);
    return true;
}

void ProcessEndWatch::Stop()
{
    // Deleting the source takes the handle off the event loop; deleting nullptr does nothing, so
    // Stop also works on an idle watch.
    delete m_source;
    m_source = nullptr;
    m_onEnd = nullptr;
}

void ProcessEndWatch::Fire()
{
    // The handle stays readable once the child has ended: stop before the call, which may
    // end (and delete) the watch's owner.
    std::function<void()> onEnd = std::move(m_onEnd);
    delete m_source;
    m_source = nullptr;
    if (onEnd)
        onEnd();
}
