#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The machine's running processes, as the process file system lists them.
class ProcessList {
public:
    /// The id of the lowest-numbered running process whose executable name equals the argument
    /// exactly (case-sensitive), or 0.
    static uint32_t FindByName(const std::string& executable);
};

}  // namespace platform
