#pragma once

#include <vector>

/// The names of every row that the program reads or writes by key: product settings, run
/// settings and run-state keys. The shipped database must hold a row for each (a write to a
/// missing row is silently lost), and a test checks the seed against these lists, so code
/// should name its keys through these constants.
class DatabaseKeys {
public:
    /// Keys of table benchmark.
    struct Product {
        static constexpr const char* Company = "company";
        static constexpr const char* BenchmarkName = "benchmark_name";
        static constexpr const char* BenchmarkNameNs = "benchmark_name_ns";
        static constexpr const char* Version = "version";
        static constexpr const char* Bitness = "bitness";
        static constexpr const char* ResultsUrl = "benchmark_results_url";
        /// The results server's upload key (a shared value that the server expects, kept out of
        /// the program text).
        static constexpr const char* UploadKey = "benchmark_upload_key";
        static constexpr const char* Language = "language";
        /// The key check value of the pass-phrases the workload files were sealed with
        /// (FileKeyCheckValue); its row is written when the install is assembled, with the
        /// sealed files' rows, not by the seed.
        static constexpr const char* FileKeyCheck = "file_key_check";
    };

    /// Product settings of the results upload (table benchmark, from Config/upload.sql): the
    /// server's port, the address of the connectivity check, the trusted certificate file
    /// (empty: the system's store) and the time limits in seconds.
    struct Upload {
        static constexpr const char* ResultsPort = "benchmark_results_port";
        static constexpr const char* ConnectivityUrl = "benchmark_connectivity_url";
        static constexpr const char* CaFile = "benchmark_results_ca_file";
        static constexpr const char* ConnectTimeout = "benchmark_upload_connect_timeout";
        static constexpr const char* TransferTimeout = "benchmark_upload_timeout";
    };

    /// Names of table settings.
    struct Setting {
        static constexpr const char* BatteryInterval = "battery_interval";
        static constexpr const char* BatteryRun = "battery_run";
        static constexpr const char* BatterySaverStatus = "battery_saver_status";
        static constexpr const char* BatterySaverThreshold = "battery_saver_threshold";
        static constexpr const char* BatteryThreshold = "battery_threshold";
        static constexpr const char* BatteryUserEnabledIterations = "battery_user_enabled_iterations";
        static constexpr const char* CommandLine = "command_line";
        static constexpr const char* ConditioningRun = "conditioning_run";
        static constexpr const char* ExitApplication = "exit_application";
        static constexpr const char* IdleMultiplier = "idle_multiplier";
        static constexpr const char* IterationCount = "iteration_count";
        static constexpr const char* MaxRetry = "max_retry";
        static constexpr const char* NoAutoConfig = "no_auto_config";
        static constexpr const char* NoReboot = "no_reboot";
        static constexpr const char* NoSystemInformation = "no_system_information";
        static constexpr const char* PowerMeterComPort = "power_meter_com_port";
        static constexpr const char* PowerMeterType = "power_meter_type";
        static constexpr const char* PowerPlan = "power_plan";
        static constexpr const char* PowerSliderOverlay = "power_slider_overlay";
        static constexpr const char* PowerTest = "power_test";
        static constexpr const char* ProcessIdleTask = "process_idle_task";
        static constexpr const char* RestoreSysconfig = "restore_sysconfig";
        static constexpr const char* RetryWait = "retry_wait";
        static constexpr const char* ScreenResolution = "screen_resolution";
        static constexpr const char* SysinfoValid = "sysinfo_valid";
        static constexpr const char* TotalScripts = "total_scripts";
    };

    /// Keys of table state.
    struct StateKey {
        static constexpr const char* Status = "status";
        static constexpr const char* ProjectId = "project_id";
        static constexpr const char* AggregationId = "aggregation_id";
        static constexpr const char* CurrentIteration = "current_iteration";
        static constexpr const char* IsIteration = "is_iteration";
        static constexpr const char* LastCheckpoint = "last_checkpoint";
        static constexpr const char* RetryCount = "retry_count";
        static constexpr const char* ScriptCount = "script_count";
        static constexpr const char* RebootScriptCount = "reboot_script_count";
        static constexpr const char* ScenarioId = "scenario_id";
        static constexpr const char* FirstRun = "first_run";
        static constexpr const char* VerificationStepCompleted = "verification_step_completed";
    };

    /// Every product setting key above.
    static const std::vector<const char*>& ProductKeys();
    /// Every upload setting key above.
    static const std::vector<const char*>& UploadKeys();
    /// Every run setting name above.
    static const std::vector<const char*>& SettingNames();
    /// Every run-state key above.
    static const std::vector<const char*>& StateKeys();
};
