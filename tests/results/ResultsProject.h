#pragma once

// A finished project for the results tests: project 1, "R&D \"<1>\"", scenarios PR and CR,
// three iterations, scores of every kind, settings, configuration items and a small stored
// system description; switches for the cases the tests vary.

#include <string>

namespace resultstest {

struct ProjectOptions {
    std::string name = "R&D \"<1>\"";
    bool battery = true;
    bool energy = true;
    bool valid = true;
    int iterations = 3;
    std::string scenarios = "PR,CR";
    int errorNumber = 0;
    std::string errorMessage;
    bool description = true;
    std::string endTime = "2026-03-01 19:00:59";
};

/// A small msinfo32 description: summary rows, a motherboard, two processors, one fixed and
/// one removable disk, a display adapter, one battery and the operating system's facts.
std::string SampleDescription();

/// Stores the project (id 1) in the open database.
void StoreProject(const ProjectOptions& options = ProjectOptions());

/// Removes what StoreProject stored, then stores the project anew with the options.
void ReplaceProject(const ProjectOptions& options);

}  // namespace resultstest
