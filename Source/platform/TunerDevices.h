#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The machine's broadcast tuners: the frontends of sys/class/dvb below the host root, each
/// named by its driver through the frontend device's information request.
class TunerDevices {
public:
    /// One name per frontend, in natural order ("UnspecifiedName" when the device does not say);
    /// nothing when the machine has no tuner class at all.
    static std::optional<std::vector<std::string>> Names();
};

}  // namespace platform
