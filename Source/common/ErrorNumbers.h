#pragma once

#include <cstdint>

/// The run's error numbers that the program itself reports, named after what happened: the
/// numbers are what the database stores, what travels on the channel between harness and
/// controller, and what the controller shows. They live at the bottom of the program so that
/// every layer that records or reads one (the database's validity rules, the harness, the
/// controller, the application) names it the same way; ErrorTable gives their texts.
struct ErrorNumbers {
    enum Number : int32_t {
        UnknownHarnessError = 1000,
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
        WirelessAdapterNotFound = 1023,
        WirelessNotConnected = 1024,
        WirelessBadGateway = 1025,
        WirelessGatewayUnreachable = 1026,
        VolumeNotFound = 1027,
        DimmingNotDisabled = 1028,
        DimmingNotEnabled = 1029,
        StandbyNotStarted = 1030,
        StandbyTimeDiffers = 1031,
        ScreenResolutionUnreadable = 1032,
        EncryptionRowsUnreadable = 1033,
        DigestRowsUnreadable = 1034,
        ScriptEndedUnexpectedly = 1035,
        BatteryLogGap = 1036,
        SystemConfigNotRestored = 1037,
        UnknownControllerError = 2000,
        InvalidMessageId = 2002,
        LostHarnessConnection = 2003,
        InvalidResponse = 2004,
        UnexpectedResponse = 2005,
        SendFailed = 2006,
        RunStateNotSaved = 2007,
        ResultsNotSaved = 2008,
        ReconnectFailed = 2010,
        CancelledByUser = 2012,
        BatteryRunWithoutBattery = 2013,
        AcPowerDuringBatteryPhase = 2016,
        PowerMeterSetupFailed = 2017,
        UnexpectedReboot = 2018,
        SystemDescriptionFailed = 2019,
        ScoreFailed = 2020,
        SystemConfigUnreadable = 2022,
        ShutdownNeverCame = 3002,
        ScenarioTimeout = 4001,
        ScriptTimeout = 4002,
    };

    /// The numbers from FirstFatal to LastFatal are the program's own failures and the
    /// scripts' reported errors: they end the run through the fatal section and are never
    /// retried. Script time-outs (4000 on) and other script exit codes are retried.
    static constexpr int32_t FirstFatal = 1000;
    static constexpr int32_t LastFatal = 3999;
};
