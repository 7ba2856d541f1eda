#pragma once

#include <cstdint>

/// The display's idle time-outs of the active power scheme, for both power sources: saved
/// before an idle pause shortens them so that the monitor goes off on time, and given back
/// afterwards.
class DisplayTimeouts {
public:
    /// Remembers the active scheme's time-outs (0 when there is no active scheme).
    void Save();

    /// Writes the time-outs (seconds) into the active scheme and applies the one of the power
    /// source the machine runs on.
    void Write(uint32_t ac, uint32_t dc);

    /// Writes back what Save remembered.
    void Restore();

    /// True while Write has changed the time-outs and Restore has not yet given them back.
    bool Changed() const { return m_changed; }

private:
    uint32_t m_savedAc = 0;
    uint32_t m_savedDc = 0;
    bool m_changed = false;
};
