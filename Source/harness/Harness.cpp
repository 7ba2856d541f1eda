#include "harness/Harness.h"

#include "common/BatteryDeviceList.h"
#include "common/Xml2Schema.h"
#include "harness/Action.h"
#include "harness/ActionFactory.h"
#include "harness/ActionReboot.h"
#include "harness/ActionSleep.h"
#include "harness/ErrorTable.h"
#include "harness/StatusEvent.h"
#include "platform/MachineActions.h"
#include "platform/PowerSupply.h"

#include <wx/log.h>

Harness::Harness(wxEvtHandler* application) : m_application(application)
{
    Bind(wxEVT_MENU, &Harness::OnActionDone, this, 0);
    Bind(wxEVT_SOCKET, &Harness::OnServerEvent, this, kEndpointId);
    Bind(SV_EVT_STATUS, &Harness::OnStatusEvent, this);

    m_sleepNotifier = platform::SleepNotifier::Create();
    if (!m_sleepNotifier->Start([this](platform::SleepNotice notice) { OnSleepNotice(notice); }))
        wxLogWarning("%s: suspend notices cannot be watched", "Harness::Harness");
}

Harness::~Harness()
{
    m_sleepNotifier.reset();
    Xml2Schema::Cleanup();
    HaltAction();
    delete m_current;
    delete m_endpoint;
}

void Harness::SetChannel(Message* endpoint)
{
    if (endpoint != m_endpoint)
        delete m_endpoint;
    m_endpoint = endpoint;
}

bool Harness::IsBusy() const
{
    wxCriticalSectionLocker lock(m_lock);
    return m_busy;
}

void Harness::OnServerEvent(wxSocketEvent& event)
{
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT: {
        MessageData record;
        if (m_endpoint && m_endpoint->Receive(record))
            ProcessMessage(record);
        break;
    }
    case wxSOCKET_LOST:
        wxLogStatus("%s: Connection from controller lost", "Harness::OnServerEvent");
        if (m_endpoint)
            m_endpoint->Disconnect();
        break;
    default:
        break;
    }
}

void Harness::ProcessMessage(const MessageData& record)
{
    if (record.IsRequest())
        ProcessRequestMessage(record);
    else if (record.IsInterrupt())
        ProcessInterruptMessage(record);
    else if (record.IsBattery())
        ProcessBatteryMessage(record);
    else
        wxLogError("%s: Called with invalid message type", "Harness::ProcessMessage");
}

void Harness::ProcessRequestMessage(const MessageData& record)
{
    const char* where = "Harness::ProcessRequestMessage";
    if (!record.IsRequest()) {
        wxLogError("%s: Received a non-request message", where);
        return;
    }
    // The handshake is answered even while an action runs, and builds no action.
    if (record.GetType() == MSG_HANDSHAKE) {
        MessageData answer(MSG_HANDSHAKE_RESPONSE);
        answer.SetInt("status", 0);
        if (m_endpoint)
            m_endpoint->Send(answer, true);
        return;
    }
    Action* action = ActionFactory::Create(record, this, 0, m_debug);
    if (!action) {
        wxLogError("%s: ActionFactory failed to create action for id %d", where, record.GetType());
        return;
    }
    Start(action);
}

bool Harness::Start(Action* action)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_busy) {
            wxLogError("%s: Cannot run request while another is already in progress", "Harness::Start");
            wxLogError("%s: could not start action", "Harness::ProcessRequestMessage");
            delete action;
            return false;
        }
        m_current = action;
        m_busy = true;
        m_currentType = action->GetType();
    }
    Action::Use use(*action);
    action->Run();
    return true;
}

void Harness::ProcessInterruptMessage(const MessageData& record)
{
    const char* where = "Harness::ProcessInterruptMessage";
    if (!record.IsInterrupt()) {
        wxLogError("%s: Received a non-interrupt message", where);
        return;
    }
    switch (record.GetType()) {
    case MSG_HALT:
        HaltAction();
        break;
    case MSG_HALT_AND_REBOOT:
        Reboot();
        break;
    default:
        wxLogError("%s: Called with invalid interrupt message type", where);
        break;
    }
}

void Harness::Reboot()
{
    HaltAction();
    wxLogMessage("%s: Rebooting system...", "Harness::Reboot");
    ActionReboot reboot(nullptr, 0);
    reboot.PostWork();
}

void Harness::HaltAction()
{
    Action* action = nullptr;
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_busy)
            action = m_current;
    }
    // Halted without the lock: a halt runs the action's own code (it may wait for its worker,
    // or end the action at once), and the action, in use meanwhile, is not deleted under it.
    if (action) {
        Action::Use use(*action);
        action->Halt();
    }
}

void Harness::FailAction(int32_t status)
{
    m_current->SetStatus(status);
    m_current->SetErrorMessage(ErrorTable().GetMessage(status));
    HaltAction();
}

void Harness::ProcessBatteryMessage(const MessageData& record)
{
    const char* where = "Harness::ProcessBatteryMessage";
    if (record.GetType() != MSG_BATTERY_STATUS) {
        wxLogError("%s: Called with invalid interrupt message type", where);
        return;
    }
    wxLogStatus("%s: Received battery status request", where);
    SendBatteryStatus(record);
}

void Harness::SendBatteryStatus(MessageData request)
{
    bool batteryRun = false;
    request.GetBool("batteryrun", batteryRun);
    MessageData answer(request.GetType());

    BatteryDeviceList batteries;
    batteries.SetOnAC(false);
    batteries.Update();
    const double charge = batteries.GetChargeRatio(0);
    // The mains supply decides when it can be asked; otherwise the batteries' own state does.
    const bool plugged = platform::PowerSupply::AcOnline().value_or(false) || batteries.IsOnAC();

    answer.SetDouble("percent", charge);
    answer.SetBool("plugged", plugged);
    answer.SetBool("battery", batteries.HasBattery());
    answer.SetInt("status", 0);

    if (!batteries.IsValid()) {
        answer.SetInt("status", ErrorTable::BatteryStatusFailed);
        if (m_current)
            FailAction(ErrorTable::BatteryStatusFailed);
    }
    if (batteryRun && plugged) {
        answer.SetInt("status", ErrorTable::AcPowerDuringBatteryRun);
        if (m_current)
            FailAction(ErrorTable::AcPowerDuringBatteryRun);
    }
    if (m_endpoint)
        m_endpoint->Send(answer, true);
}

void Harness::OnStatusEvent(StatusEvent& event)
{
    MessageData record(MSG_STATUS_UPDATE);
    record.SetBool("statusmessageValid", event.IsStatusMessageValid());
    record.SetBool("progressValid", event.IsProgressValid());
    record.SetBool("scenarioValid", event.IsScenarioValid());
    record.SetBool("wlstatusmessageValid", event.IsWlStatusMessageValid());
    record.SetBool("projectValid", event.IsProjectValid());
    record.SetBool("batterypercentValid", event.IsBatteryPercentValid());
    record.SetBool("ispluggedValid", event.IsPluggedValid());
    record.SetString("statusmessage", event.GetStatusMessage());
    record.SetInt("progress", event.GetProgress());
    record.SetString("scenario", event.GetScenario());
    record.SetString("wlstatusmessage", event.GetWlStatusMessage());
    record.SetString("project", event.GetProject());
    record.SetDouble("batterypercent", event.GetBatteryPercent());
    record.SetBool("isplugged", event.IsPlugged());
    // Handled by the controller before the action goes on (on the GUI thread; from a worker
    // the channel hands it to the GUI thread).
    if (m_endpoint)
        m_endpoint->Send(record, false);
}

void Harness::ProcessResponseMsg(MessageData& response)
{
    Action::Use use(*m_current);
    response.SetType(MessageData::RequestToResponse(m_current->GetType()));
    m_current->WriteResults(response);
}

void Harness::OnActionDone(wxCommandEvent& event)
{
    if (m_shuttingDown || !m_current || m_finishing)
        return;
    // Only the end of the current action counts; a stale one of an action gone is ignored.
    if (event.GetEventObject() != m_current)
        return;
    // Its code is still on the stack (a nested event loop inside its work): finish once it
    // has returned, so that nothing of it runs after it is deleted.
    if (m_current->IsInUse()) {
        m_current->FinishWhenFree();
        return;
    }

    m_finishing = true;
    MessageData response;
    ProcessResponseMsg(response);
    if (m_endpoint)
        m_endpoint->Send(response, true);

    Action* action = nullptr;
    int32_t type = 0;
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_busy) {
            action = m_current;
            type = m_currentType;
        }
    }
    if (action) {
        // The controller sees the lost connection after the response, as expected.
        if (MessageData::IsPowerAction(type) && m_endpoint)
            m_endpoint->Disconnect();
        // The post-work (a sleep waits in a nested loop) runs without the lock; the harness
        // stays busy meanwhile, so no request starts another action under it.
        {
            Action::Use use(*action);
            action->PostWork();
        }
        if (m_endpoint && !m_endpoint->IsConnected())
            m_endpoint->Connect();
        {
            wxCriticalSectionLocker lock(m_lock);
            m_busy = false;
            m_currentType = 0;
            m_current = nullptr;
        }
        delete action;
    }
    m_finishing = false;
}

void Harness::OnSleepNotice(platform::SleepNotice notice)
{
    // During a sleep request's post-work the machine sleeps because the run asked it to: the
    // notices belong to that sleep, which waits for the return, and fail nothing. Nor do they
    // power the machine off on a low battery: it wakes by itself, and a later suspend of the
    // system's own is still caught below.
    if (m_finishing) {
        if (auto* sleep = dynamic_cast<ActionSleep*>(m_current)) {
            sleep->OnSleepNotice(notice);
            return;
        }
    }
    if (notice == platform::SleepNotice::Suspending)
        OnSuspend();
    else
        wxLogStatus("%s: system resumed operation", "Harness::OnSleepNotice");
}

void Harness::OnSuspend()
{
    const char* where = "Harness::OnSuspend";
    BatteryDeviceList batteries;
    batteries.Update();
    const double charge = batteries.GetChargeRatio(0);

    wxLogStatus("%s: system is suspending operation", where);
    if (batteries.HasBattery()) {
        wxLogStatus("%s: current battery level is %s", where, wxString::FromCDouble(charge, 2));
        if (charge < kShutdownCharge) {
            wxLogStatus("%s: shutting down the system", where);
            if (Action::Machine().PowerOff()) {
                HaltAction();
                m_shuttingDown = true;
                return;
            }
            wxLogStatus("%s: unable to shutdown the system", where);
        }
    }
    if (m_current)
        FailAction(ErrorTable::SleptDuringBatteryRun);
}
