#pragma once

#include "controller/IState.h"
#include "controller/MessageWindow.h"
#include "controller/WaitWindow.h"

#include <memory>

class MessageData;

/// Opens the battery phase of a battery run: asks the harness for the power state, refuses a
/// machine without a battery, has the user unplug the power supply (the wait window closes when
/// the harness reports the unplug), warns once when the battery saver would cut the run short,
/// records the power mode in the project's description and starts the controller's battery poll.
class BatteryState : public IState {
public:
    BatteryState(IController* controller, wxString name);
    ~BatteryState() override;
    int32_t Enter() override;
    int32_t ProcessMessage() override;
    int32_t DialogExit() override;
    void Cleanup() override;
    int32_t Stopped() override;

    /// The power mode that RecordPowerState writes into the description.
    struct PowerMode {
        wxString powerType;       // "AC" or "DC"
        wxString sliderPosition;  // e.g. "Better Battery", "Not Applicable"; empty when none was read
        wxString planMode;        // "Balanced", "High Performance", "Power Saver" or "Unknown"
    };
    /// The power mode of the machine for the active scheme (lower-case GUID) and power state.
    static PowerMode ReadPowerMode(const wxString& activeScheme, bool saverOn, bool plugged);
    bool HasWaitWindow() const { return m_waitWindow != nullptr; }
    bool HasSaverWindow() const { return m_saverWindow != nullptr; }

private:
    int32_t ProcessBatteryMessage(const MessageData& response);
    int32_t SendBatteryStatusMessage(bool waitForUnplug);
    int32_t SaverCheck();
    void StartBatteryTimer();
    void RecordPowerState(bool saverOn, bool plugged);
    void CloseWindows(bool force);
    /// Records the cancel (CancelledByUser) and answers the error state, which puts the machine back.
    int32_t Cancelled(const char* where);

    std::unique_ptr<WaitWindow> m_waitWindow;
    std::unique_ptr<MessageWindow> m_saverWindow;
    bool m_currentIsWait = false;  // which window the next DialogExit is about
    bool m_recordPending = true;
    bool m_awaiting = false;       // a power-state request is unanswered
    bool m_saverChecked = false;   // the saver warning is shown at most once per run
};
