#pragma once

// What the tests of the application object and of the program both ask of a run's traces.

#include <string>

namespace apptest {

/// The number of log rows of the open database whose message holds the fragment; -1 when
/// the query fails.
int CountLogLines(const std::string& fragment);

/// The autostart entry of a run's auto-start value.
std::string RunEntry();

}  // namespace apptest
