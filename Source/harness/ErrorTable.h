#pragma once

#include <wx/string.h>

#include <cstdint>
#include <unordered_map>

/// The English texts of the run's error numbers: 1000-1039 found by the harness, 2000-2022 by
/// the controller, 3000-3001 reported by a workload script and 4000-4002 script time-outs.
/// It lives with the harness, the lowest layer that reports these numbers, so that the
/// controller and the application above it share the one table. Build one where a text is
/// needed and drop it; its contents never change.
class ErrorTable {
public:
    /// The error numbers that the program itself reports, named after what happened; the
    /// numbers are what the database stores and the controller shows.
    enum Number : int32_t {
        ScriptNotLaunched = 1001,
        LoggerNotLoaded = 1003,
        LoggerNotConfigured = 1004,
        UnknownScript = 1006,
        IdleTasksNotLaunched = 1007,
        IdleTasksFailed = 1008,
        SystemConfigFailed = 1009,
        IntegrityCheckFailed = 1010,
        DecryptionFailed = 1011,
        ResolutionMismatch = 1015,
        PowerPlanMismatch = 1016,
        PowerSliderMismatch = 1017,
        BatteryStatusFailed = 1018,
        AcPowerDuringBatteryRun = 1019,
        SleptDuringBatteryRun = 1020,
        DimmingNotDisabled = 1028,
        DimmingNotEnabled = 1029,
        StandbyNotStarted = 1030,
        StandbyTimeDiffers = 1031,
        WirelessAdapterNotFound = 1023,
        WirelessNotConnected = 1024,
        WirelessBadGateway = 1025,
        VolumeNotFound = 1027,
        ScreenResolutionUnreadable = 1032,
        EncryptionRowsUnreadable = 1033,
        DigestRowsUnreadable = 1034,
        ScriptEndedUnexpectedly = 1035,
        SystemConfigNotRestored = 1037,
        InvalidMessageId = 2002,
        CancelledByUser = 2012,
        SystemDescriptionFailed = 2019,
        ScenarioTimeout = 4001,
        ScriptTimeout = 4002,
    };

    /// A table filled with every number that has a text.
    ErrorTable();

    /// The number's text; empty for a number without one (1004 and 2017, for instance, are
    /// used as error numbers but have none).
    wxString GetMessage(int32_t number) const;

    /// True when the number has a text.
    bool Contains(int32_t number) const;

private:
    std::unordered_map<int32_t, wxString> m_texts;
};
