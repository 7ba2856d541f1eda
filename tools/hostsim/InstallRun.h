#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hostsim {

/// The simulator's dealings with the install copy's database and with the report that a run
/// leaves: the run's settings chosen before the first start, as a person would choose them in
/// the settings window, and what the finished run says of itself.
class InstallRun {
public:
    /// A scenario's score in the report.
    struct Score {
        std::string name;
        std::string performance;
    };

    /// What the report of the run's last project says.
    struct Report {
        int projectId = 0;
        std::string projectName;
        std::string path;            ///< the PDF, empty when none was written
        std::string attachment;      ///< its embedded results document
        bool attachmentValid = false;  ///< well-formed, of the results schema, signature matches
        std::string valid;           ///< the document's values, as written
        std::string errorCode;
        std::string errorMessage;
        std::string overallPerformance;
        std::string batteryLife;     ///< minutes, empty for a run on AC
        std::string performanceIndex;
        std::vector<Score> scenarios;
        std::vector<std::string> errors;  ///< the failures the run recorded: "number (iteration i, retry r): message"
        std::string projectError;    ///< the project's failure, "number: message"; "0: " when none
        std::string why;             ///< why there is no report, or no valid attachment
    };

    explicit InstallRun(std::string install) : install_(std::move(install)) {}

    /// Copies an assembled install (with its database and program) to a new folder.
    static bool Copy(const std::string& from, const std::string& to, std::string& error);

    /// The run's choices, as the global settings that the start of a run copies into its project.
    struct Choices {
        bool batteryRun = true;
        int batteryIntervalSeconds = 0;  ///< how often the run reads the battery; 0 keeps the install's
        int idleMultiplier = -1;         ///< the scripts' idle pauses times this; -1 keeps the install's
        std::string batteryThreshold;    ///< the charge ending a battery run's loop ("0.5"); empty keeps the install's
    };

    bool ChooseSettings(const Choices& choices, std::string& error) const;

    /// The last project's report, read after the program has ended. The database and key file
    /// are the install's (BENCHMARK_DIR must name the install for the signature check).
    Report ReadReport() const;

private:
    bool Open(std::string& error) const;

    std::string install_;
};

}  // namespace hostsim
