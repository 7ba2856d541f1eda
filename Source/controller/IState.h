#pragma once

#include "controller/ControllerTypes.h"

#include <wx/string.h>

#include <cstdint>

class IController;
class MessageData;

/// The base of the controller's states. The controller calls Enter after switching to a state,
/// ProcessMessage when a response has arrived (read through GetResponseMessage), ProcessTimer
/// on the state timer (2001), DialogExit when a state's window has been left (4003) and Cleanup
/// when the run is aborted; each answers the key of the next state (TRANSITION_STAY to stay).
class IState {
public:
    IState(IController* controller, wxString name) : m_controller(controller), m_name(std::move(name)) {}
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;
    virtual wxString GetName() const { return m_name; }
    virtual int32_t Enter() { return TRANSITION_STAY; }
    virtual int32_t ProcessMessage() { return TRANSITION_STAY; }
    virtual int32_t ProcessTimer() { return TRANSITION_STAY; }
    virtual int32_t DialogExit() { return TRANSITION_STAY; }
    virtual int32_t GetId() const { return m_id; }
    /// Sends the halt-and-reboot interrupt when reboot is true; true when it was sent.
    virtual bool SendReboot(bool reboot);
    /// Copies sourceFolder/file to targetFolder/file (environment references expanded),
    /// replacing the target; false (and a verbose line) when it cannot.
    virtual bool SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& file);
    virtual void Cleanup() {}
    /// Called by a stop after Cleanup, once the halt is on its way: the key of the state that
    /// ends the run when no answer of the harness is outstanding (no halted answer will come
    /// back to end it), or TRANSITION_STAY when an awaited answer will.
    virtual int32_t Stopped() { return TRANSITION_STAY; }

protected:
    /// Sends the record over the controller's channel (posted); false when it could not.
    bool Send(const MessageData& record);
    /// The run's project: state key "project_id".
    static int32_t ProjectId();
    /// Runs the install's script "<BENCHMARK_DIR>/Automation/<name>.sh" to its end when it
    /// exists; its exit code, or -1 when it does not exist or did not start.
    static int RunInstallScript(const wxString& name, bool& ran);

    IController* m_controller;
    wxString m_name;
    int32_t m_id = 0;
};
