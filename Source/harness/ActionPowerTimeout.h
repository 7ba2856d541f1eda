#pragma once

#include "harness/ActionNormal.h"

/// One time-out of the machine, in seconds, read or written by a request: the active power
/// scheme's AC sleep, display or disk time-out, or the screen saver's. The named get and set
/// actions of the request table are this action with their kind and direction.
///
/// The power scheme is our power-scheme store on every Windows version the machine reports, so
/// the values are read and written there directly; the screen saver is the X server's.
class ActionPowerTimeout : public ActionNormal {
public:
    enum class Kind { Sleep, Monitor, Disk, Screensaver };

    /// An action of the given request type; set true writes "timeout", false reads it.
    ActionPowerTimeout(wxEvtHandler* owner, int32_t id, int32_t type, Kind kind, bool set,
                       const char* where);

    /// A set action reads "timeout".
    void ReadParameters(const MessageData& request) override;
    /// A get action adds "timeout".
    void WriteResults(MessageData& response) override;
    void DoWork() override;

    /// The seconds read or to be written.
    int32_t GetTimeout() const { return m_timeout; }

private:
    void Read();
    void Write();

    Kind m_kind;
    bool m_set;
    const char* m_where;
    int32_t m_timeout = 0;
    bool m_hasTimeout = false;
};
