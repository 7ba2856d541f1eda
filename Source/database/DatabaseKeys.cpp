/*
 * Builds each key list once, on first call, as a function-local static vector that later calls
 * return by reference. Each list has to name every constant of its struct in DatabaseKeys.h. A
 * constant added there but not here is left out of the list that the seed is checked against. The
 * order of the lists does not matter to the code shown.
 */
#include "database/DatabaseKeys.h"

const std::vector<const char*>& DatabaseKeys::ProductKeys()
{
    using P = Product;
    // Initialisation of a function-local static runs once, even when the first calls come from
    // several threads, so the reference stays valid for the whole process.
    static const std::vector<const char*> keys{P::Company, P::BenchmarkName, P::BenchmarkNameNs, P::Version,
                                               P::Bitness, P::ResultsUrl,    P::UploadKey,       P::Language,
                                               P::FileKeyCheck};
    return keys;
}

const std::vector<const char*>& DatabaseKeys::UploadKeys()
{
    using U = Upload;
    static const std::vector<const char*> keys{U::ResultsPort, U::ConnectivityUrl, U::CaFile, U::ConnectTimeout,
                                               U::TransferTimeout};
    return keys;
}

const std::vector<const char*>& DatabaseKeys::SettingNames()
{
    using S = Setting;
    // Must be kept in step with the Setting struct whenever a setting name is added or removed.
    static const std::vector<const char*> names{
        S::BatteryInterval,   S::BatteryRun,          S::BatterySaverStatus, S::BatterySaverThreshold,
        S::BatteryThreshold,  S::BatteryUserEnabledIterations,               S::CommandLine,
        S::ConditioningRun,   S::ExitApplication,     S::IdleMultiplier,     S::IterationCount,
        S::MaxRetry,          S::NoAutoConfig,        S::NoReboot,           S::NoSystemInformation,
        S::PowerMeterComPort, S::PowerMeterType,      S::PowerPlan,          S::PowerSliderOverlay,
        S::PowerTest,         S::ProcessIdleTask,     S::RestoreSysconfig,   S::RetryWait,
        S::ScreenResolution,  S::SysinfoValid,        S::TotalScripts};
    return names;
}

const std::vector<const char*>& DatabaseKeys::StateKeys()
{
    using K = StateKey;
    static const std::vector<const char*> keys{
        K::Status,      K::ProjectId,   K::AggregationId,     K::CurrentIteration, K::IsIteration, K::LastCheckpoint,
        K::RetryCount,  K::ScriptCount, K::RebootScriptCount, K::ScenarioId,       K::FirstRun,
        K::VerificationStepCompleted};
    return keys;
}
