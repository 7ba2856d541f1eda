#include "controller/TimerFactory.h"

#include "platform/LongTimer.h"

namespace {

// A toolkit timer: it sleeps in the event loop until it is due, whatever the interval (a battery
// interval may be set longer than the console loop's timers can hold).
class ToolkitTimer : public ControllerTimer {
public:
    ToolkitTimer(wxEvtHandler* owner, int32_t id) : m_timer(owner, id) {}
    bool Start(int32_t milliseconds) override { return m_timer.StartOnce(milliseconds); }
    void Stop() override { m_timer.Stop(); }
    bool IsRunning() const override { return m_timer.IsRunning(); }
    int32_t GetId() const override { return m_timer.GetId(); }

private:
    platform::LongTimer m_timer;
};

class ToolkitTimerFactory : public TimerFactory {
public:
    std::unique_ptr<ControllerTimer> Create(wxEvtHandler* owner, int32_t id) override
    {
        return std::make_unique<ToolkitTimer>(owner, id);
    }
};

}  // namespace

std::shared_ptr<TimerFactory> TimerFactory::Toolkit()
{
    return std::make_shared<ToolkitTimerFactory>();
}
