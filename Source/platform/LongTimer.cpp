#include "platform/LongTimer.h"

#include <algorithm>

namespace platform {

// The toolkit's timer of one stretch. It reports to the LongTimer's owner under its id, so the
// event that it finally raises is the one a plain wxTimer would have raised.
class LongTimer::Stretch : public wxTimer {
public:
    Stretch(LongTimer& timer, wxEvtHandler* owner, int id) : wxTimer(owner, id), m_timer(timer) {}

    void Notify() override { m_timer.OnStretchEnded(); }

    // Raises the timer's event at the owner.
    void Raise() { wxTimer::Notify(); }

private:
    LongTimer& m_timer;
};

LongTimer::LongTimer(wxEvtHandler* owner, int id, std::chrono::milliseconds longestStretch)
    : m_stretch(std::make_unique<Stretch>(*this, owner, id)),
      m_longestStretch(std::clamp(longestStretch, std::chrono::milliseconds(1), kChunk))
{
}

LongTimer::~LongTimer()
{
    Stop();
}

int LongTimer::GetId() const
{
    return m_stretch->GetId();
}

bool LongTimer::Start(int64_t milliseconds, bool oneShot)
{
    Stop();
    if (milliseconds != -1)
        m_interval = std::max<int64_t>(milliseconds, 0);
    m_oneShot = oneShot;
    const Clock::time_point now = Clock::now();
    m_due = now + std::chrono::milliseconds(m_interval);
    m_running = true;
    Arm(now);
    return true;
}

void LongTimer::Stop()
{
    m_running = false;
    m_stretch->Stop();
}

int LongTimer::NextStretch(Clock::duration remaining, std::chrono::milliseconds longest)
{
    if (remaining <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining);
    return static_cast<int>(std::min(ms, longest).count());
}

void LongTimer::Arm(Clock::time_point now)
{
    m_stretch->StartOnce(NextStretch(m_due - now, m_longestStretch));
}

void LongTimer::OnStretchEnded()
{
    if (!m_running)
        return;
    const Clock::time_point now = Clock::now();
    if (now < m_due) {
        Arm(now);
        return;
    }
    // Set up what follows before the owner's handler runs, so that the handler may stop or
    // restart the timer.
    if (m_oneShot) {
        m_running = false;
    } else {
        m_due = now + std::chrono::milliseconds(m_interval);
        Arm(now);
    }
    m_stretch->Raise();
}

}  // namespace platform
