#pragma once

#include <wx/string.h>

#include <cstdint>

/// The AC display, disk and sleep time-outs of the active power scheme, for the actions that
/// read and change them. Which path reads and writes them follows the emulated Windows
/// version (common/WindowsVersion.h): the numbered schemes of Windows XP, the setting GUIDs of Windows Vista and 7; on
/// every other version Get gives zeros and Set changes nothing. Both paths work on the
/// machine's power-scheme store (platform::PowerSchemeStore). Time-outs are in seconds; 0 means
/// that the event never happens.
///
/// Callers read with Get, change one time-out with its setter and write back with Set, so the
/// other two time-outs are written back unchanged.
class PowerScheme {
public:
    /// A record of empty texts and zeros.
    PowerScheme();

    /// Clears the record, then reads the active scheme by the path of the Windows version.
    void Get();

    /// Writes the record's three time-outs into the active scheme by the version's path.
    void Set();

    /// Reads the active numbered scheme (Windows XP).
    void XP_Get();

    /// Writes the time-outs into the active numbered scheme (Windows XP).
    void XP_Set();

    /// Reads the active scheme's settings (Windows Vista and 7).
    void Vista_Get();

    /// Writes the time-outs into the active scheme's settings and applies it (Vista and 7).
    void Vista_Set();

    /// The number of the active scheme in the machine's list of schemes; -1 when there is none.
    int32_t XP_GetCurrentScheme();

    /// The AC display time-out.
    uint32_t GetMonitorTimeout() const { return monitorTimeout_; }
    /// The AC disk time-out.
    uint32_t GetDiskTimeout() const { return diskTimeout_; }
    /// The AC sleep time-out.
    uint32_t GetSleepTimeout() const { return sleepTimeout_; }
    /// Changes the AC display time-out of the record (Set writes it).
    void SetMonitorTimeout(uint32_t seconds) { monitorTimeout_ = seconds; }
    /// Changes the AC disk time-out of the record (Set writes it).
    void SetDiskTimeout(uint32_t seconds) { diskTimeout_ = seconds; }
    /// Changes the AC sleep time-out of the record (Set writes it).
    void SetSleepTimeout(uint32_t seconds) { sleepTimeout_ = seconds; }

    /// The scheme's name (XP path only).
    const wxString& GetName() const { return name_; }
    /// The scheme's description (XP path only).
    const wxString& GetDescription() const { return description_; }
    /// The processor throttle policy on AC (XP path only).
    uint8_t GetThrottle() const { return throttle_; }
    /// The optimize-for-power flag on AC (XP path only).
    uint8_t GetOptimizeForPower() const { return optimizeForPower_; }
    /// The AC time-out before hibernation.
    uint32_t GetHibernateTimeout() const { return hibernateTimeout_; }
    /// True when the XP path read a scheme.
    bool IsValid() const { return valid_; }

private:
    void Clear();
    void XP_Set32();
    void XP_Set64();

    wxString name_;
    wxString description_;
    uint8_t throttle_;
    uint32_t monitorTimeout_;
    uint32_t diskTimeout_;
    uint32_t sleepTimeout_;
    uint8_t optimizeForPower_;
    uint32_t hibernateTimeout_;
    bool valid_;
};
