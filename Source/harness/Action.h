#pragma once

#include "harness/MessageData.h"
#include "platform/LongTimer.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class StatusEvent;

namespace platform {
class MachineActions;
}

/// One step that the harness performs for the controller: built by ActionFactory from a
/// request, run once, asked for its results, given its post-work after the response has gone
/// out, and deleted.
///
/// Status: -1 not finished, 0 success, 1020 the machine slept during the action, 2002 no action
/// serves the request, 2012 halted; any other value is an error number (or a script's own exit
/// code).
///
/// The end of an action is safe against re-entry. Actions that wait for child programs or run
/// nested event loops may be halted while their own code is on the stack, so: Done takes
/// effect once; every timer made with CreateTimer stops at Done and at a halt, and a tick that
/// was already due is dropped; handlers of other events check IsFinished(); and the owner
/// deletes an action only when IsInUse() is false, asking it with FinishWhenFree() to announce
/// its end again once its code has returned. Every event that reaches the action through its
/// own ProcessEvent counts as its code running.
class Action : public wxEvtHandler {
public:
    /// An action that reports to owner (status events and its end, a menu command with id).
    Action(wxEvtHandler* owner, int32_t id);
    ~Action() override;

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// Reads the action's parameters from the request.
    virtual void ReadParameters(const MessageData& request);

    /// Writes "status" and, for a status of 1 or more, "errormessage".
    virtual void WriteResults(MessageData& response);

    /// Starts the work; the end of the work is announced by Done.
    virtual void Run() = 0;

    /// Stops the work; a status still at -1 becomes 2012. The end still comes through Done.
    virtual void Halt() = 0;

    /// Work done after the response has been sent (a reboot, for instance).
    virtual void PostWork();

    /// The work itself.
    virtual void DoWork() = 0;

    /// Announces the end of the action to its owner, once; stops its timers and lets go of
    /// keyboard and mouse. Overrides must call the base and do nothing when IsFinished().
    virtual void Done();

    /// The request type the action serves.
    int32_t GetType() const { return m_type; }

    /// Sets the status code that the response will carry.
    void SetStatus(int32_t status) { m_status = status; }
    /// The status code (-1 until the action sets one).
    int32_t GetStatus() const { return m_status; }

    /// Sets the error text sent with a failing status.
    void SetErrorMessage(const wxString& message);
    /// The error text sent with a failing status.
    wxString GetErrorMessage() const;

    /// Marks a debugging run, in which some checks skip their work.
    void SetDebug(bool debug) { m_debug = debug; }
    /// True in a debugging run.
    bool GetDebug() const { return m_debug; }

    // The status senders below raise a status event at the owner: processed at once on the GUI
    // thread, queued to the GUI thread from a worker.

    /// Reports the battery charge (a fraction) and the AC state.
    void SendBatteryStatusEvent(double charge, bool plugged);
    /// Reports the progress of the step.
    void SendProgress(int32_t progress);
    /// Reports the scenario's name.
    void SendScenario(const wxString& scenario);
    /// Reports a status line.
    void SendStatusMessage(const wxString& message);
    /// Reports the workload's own status line.
    void SendWlStatusMessage(const wxString& message);

    /// Runs a program to its end and answers its standard output (at most 4095 bytes, as
    /// UTF-8); empty when it could not be started or wrote nothing. The output is read while
    /// the program runs, so a talkative program cannot block. fileName is not used.
    wxString ExecuteCmd(const std::vector<std::string>& argv, const wxString& fileName = wxString());

    /// Blocks the calling thread for the given number of seconds.
    void Sleep(int seconds);

    /// True once Done has taken effect.
    bool IsFinished() const { return m_finished; }

    /// True while code of this action is on the stack (an event handler of it, or a call made
    /// by the owner under a Use guard).
    bool IsInUse() const { return m_useDepth > 0; }

    /// Asks the action to announce its end again as soon as no code of it is running.
    void FinishWhenFree() { m_finishWhenFree = true; }

    /// Marks the action's code as running for the life of the guard (GUI thread only).
    class Use {
    public:
        explicit Use(Action& action);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Action& m_action;
    };

    bool ProcessEvent(wxEvent& event) override;

    /// The machine actions that actions and the harness go through (recorded in a host folder).
    static platform::MachineActions& Machine();

    /// Replaces the machine actions (tests); null returns to the default.
    static void SetMachine(std::unique_ptr<platform::MachineActions> machine);

    /// Blocks or unblocks keyboard and mouse input for the whole program; asks the machine only
    /// when the state changes. Call it on the GUI thread.
    static void BlockInput(bool block);

protected:
    /// A timer of this action: it is stopped at Done and at a halt and deleted with the action.
    /// It keeps intervals of any length (a section's time-out of hours included).
    platform::LongTimer* CreateTimer(int id);

    /// Stops every timer of this action.
    void StopTimers();

    /// Shows text with 0 to 3 moving dots as the status line: first after firstDelayMs, then
    /// every 500 ms.
    void StartProgress(const wxString& text, int firstDelayMs);

    /// Changes the text of the moving progress line.
    void SetProgressText(const wxString& text);

    /// Sets a still unfinished status (-1) to the given one; answers whether it did.
    bool SetStatusIfUnfinished(int32_t status);

    wxEvtHandler* m_owner;
    int32_t m_id;
    int32_t m_type = 0;

private:
    // Raises a status event with the fields that setField sets.
    template <class SetField>
    void SendStatusEvent(SetField setField);
    void PostDoneEvent();
    void OnProgressTimer(wxTimerEvent& event);

    std::atomic<int32_t> m_status{-1};
    mutable std::mutex m_errorLock;  // the idle action's worker may set it
    wxString m_errormessage;
    bool m_debug = false;

    bool m_finished = false;
    int m_useDepth = 0;
    bool m_finishWhenFree = false;
    std::vector<std::unique_ptr<platform::LongTimer>> m_timers;

    static constexpr int kProgressTimerId = 5430;
    platform::LongTimer* m_progressTimer = nullptr;
    int32_t m_progressDots = 0;
    wxString m_progressText;
    wxMutex m_progressLock;
};
