#pragma once

#include "harness/ActionNormal.h"

/// Restarts the machine. It answers first; the restart itself is its post-work, done after the
/// response has gone out and the harness has dropped its side of the channel. The harness
/// also uses a default-made one for the halt-and-reboot interrupt.
class ActionReboot : public ActionNormal {
public:
    ActionReboot(wxEvtHandler* owner, int32_t id);

    /// Reads "noreboot" and "debug" (both false when missing).
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;
    /// Restarts the machine, unless "noreboot" and "debug" were both given.
    void PostWork() override;

private:
    bool m_noReboot = false;
    bool m_debugReboot = false;
};
