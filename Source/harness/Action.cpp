#include "harness/Action.h"

#include "harness/StatusEvent.h"
#include "platform/MachineActions.h"
#include "platform/Process.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

std::mutex g_machineLock;
std::unique_ptr<platform::MachineActions> g_machine;
std::atomic<bool> g_inputBlocked{false};

// At most this much of a command's output is used, as a 4096-byte buffer with its
// terminating zero would hold.
constexpr size_t kMaxCommandOutput = 4095;

// The longest prefix of text that ends on a whole UTF-8 sequence, so that cutting the output
// short never turns it into invalid UTF-8.
size_t WholeUtf8Prefix(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

}  // namespace

Action::Action(wxEvtHandler* owner, int32_t id) : m_owner(owner), m_id(id) {}

Action::~Action()
{
    StopTimers();
}

void Action::ReadParameters(const MessageData&) {}

void Action::WriteResults(MessageData& response)
{
    response.SetInt("status", GetStatus());
    if (GetStatus() >= 1)
        response.SetString("errormessage", GetErrorMessage());
}

void Action::PostWork() {}

void Action::Done()
{
    if (m_finished)
        return;
    m_finished = true;
    StopTimers();
    BlockInput(false);
    PostDoneEvent();
}

void Action::PostDoneEvent()
{
    if (!m_owner)
        return;
    auto* event = new wxCommandEvent(wxEVT_MENU, m_id);
    event->SetInt(m_type);
    event->SetEventObject(this);
    m_owner->QueueEvent(event);
}

void Action::SetErrorMessage(const wxString& message)
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    m_errormessage = message;
}

wxString Action::GetErrorMessage() const
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_errormessage;
}

bool Action::SetStatusIfUnfinished(int32_t status)
{
    int32_t unfinished = -1;
    return m_status.compare_exchange_strong(unfinished, status);
}

template <class SetField>
void Action::SendStatusEvent(SetField setField)
{
    if (!m_owner)
        return;
    StatusEvent event(0, SV_EVT_STATUS);
    setField(event);
    // On the GUI thread it is processed at once: the owner has handled it (and forwarded it)
    // when the sender returns. A worker's status goes to the GUI thread instead, where the
    // harness and the controller live: handled on the worker, a halt that it causes would wait
    // for the very thread it runs on.
    if (wxThread::IsMain())
        m_owner->ProcessEvent(event);
    else
        m_owner->QueueEvent(event.Clone());
}

void Action::SendBatteryStatusEvent(double charge, bool plugged)
{
    SendStatusEvent([&](StatusEvent& e) { e.SetBattery(charge, plugged); });
}

void Action::SendProgress(int32_t progress)
{
    SendStatusEvent([&](StatusEvent& e) { e.SetProgress(progress); });
}

void Action::SendScenario(const wxString& scenario)
{
    SendStatusEvent([&](StatusEvent& e) { e.SetScenario(scenario); });
}

void Action::SendStatusMessage(const wxString& message)
{
    SendStatusEvent([&](StatusEvent& e) { e.SetStatusMessage(message); });
}

void Action::SendWlStatusMessage(const wxString& message)
{
    SendStatusEvent([&](StatusEvent& e) { e.SetWlStatusMessage(message); });
}

wxString Action::ExecuteCmd(const std::vector<std::string>& argv, const wxString&)
{
    const char* where = "Action::ExecuteCmd";
    if (argv.empty())
        return wxString();
    wxLogStatus("%s: ExecuteCmd %s", where, wxString::FromUTF8(argv[0]));
    platform::Process::Options options;
    options.output = platform::Process::Stream::Pipe;
    options.error = platform::Process::Stream::Null;
    const platform::Process::Result result = platform::Process::Run(argv, options);
    if (!result.status.Started()) {
        wxLogStatus("%s: ExecuteCmd could not start %s", where, wxString::FromUTF8(argv[0]));
        return wxString();
    }
    const std::string bytes = result.output.substr(0, WholeUtf8Prefix(result.output, kMaxCommandOutput));
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty() && !bytes.empty())
        text = wxString::From8BitData(bytes.data(), bytes.size());
    wxLogStatus("%s: ExecuteCmd ReadFromPipe %s", where, text);
    return text;
}

void Action::Sleep(int seconds)
{
    if (wxThread::IsMain())
        wxSleep(seconds);
    else
        wxThread::Sleep(static_cast<unsigned long>(seconds) * 1000);
}

Action::Use::Use(Action& action) : m_action(action)
{
    ++m_action.m_useDepth;
}

Action::Use::~Use()
{
    if (--m_action.m_useDepth == 0 && m_action.m_finishWhenFree) {
        m_action.m_finishWhenFree = false;
        m_action.PostDoneEvent();
    }
}

bool Action::ProcessEvent(wxEvent& event)
{
    Use use(*this);
    // A tick that fell due before the action ended must not restart its work.
    if (m_finished && event.GetEventType() == wxEVT_TIMER)
        return true;
    return wxEvtHandler::ProcessEvent(event);
}

platform::LongTimer* Action::CreateTimer(int id)
{
    m_timers.push_back(std::make_unique<platform::LongTimer>(this, id));
    return m_timers.back().get();
}

void Action::StopTimers()
{
    for (const auto& timer : m_timers)
        timer->Stop();
}

void Action::StartProgress(const wxString& text, int firstDelayMs)
{
    {
        wxMutexLocker lock(m_progressLock);
        m_progressText = text;
        m_progressDots = 0;
    }
    if (!m_progressTimer) {
        m_progressTimer = CreateTimer(kProgressTimerId);
        Bind(wxEVT_TIMER, &Action::OnProgressTimer, this, kProgressTimerId);
    }
    m_progressTimer->StartOnce(firstDelayMs);
}

void Action::SetProgressText(const wxString& text)
{
    wxMutexLocker lock(m_progressLock);
    m_progressText = text;
}

void Action::OnProgressTimer(wxTimerEvent&)
{
    wxString message;
    {
        wxMutexLocker lock(m_progressLock);
        if (m_progressDots == 4)
            m_progressDots = 0;
        message = m_progressText + wxString('.', m_progressDots);
        ++m_progressDots;
    }
    // The next tick is set up before the status goes out: the handlers it reaches may halt
    // the action, which stops the timer for good, and they run without the progress lock,
    // which the halted work may need.
    if (m_progressTimer->IsOneShot())
        m_progressTimer->Start(500, wxTIMER_CONTINUOUS);
    SendStatusMessage(message);
}

platform::MachineActions& Action::Machine()
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    if (!g_machine)
        g_machine = platform::MachineActions::Create();
    return *g_machine;
}

void Action::SetMachine(std::unique_ptr<platform::MachineActions> machine)
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    g_machine = std::move(machine);
    g_inputBlocked = false;
}

void Action::BlockInput(bool block)
{
    if (g_inputBlocked.exchange(block) == block)
        return;
    if (!Machine().BlockInput(block))
        wxLogWarning("%s: unable to %s keyboard and mouse input", "Action::BlockInput",
                     block ? "block" : "unblock");
}
