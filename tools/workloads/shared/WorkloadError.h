#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace workload {

/// A failure of a workload step. Number 0 lets the program take the number of the section it
/// runs in (Workload::Main); an explicit number (error::Broken, ...) says otherwise.
class WorkloadError : public std::runtime_error {
public:
    explicit WorkloadError(const std::string& message, int32_t number = 0)
        : std::runtime_error(message), number_(number)
    {
    }

    /// The script-error number, or 0 for the section's own.
    int32_t Number() const { return number_; }

private:
    int32_t number_;
};

}  // namespace workload
