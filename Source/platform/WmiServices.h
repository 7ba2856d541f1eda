#pragma once

#include "platform/WmiClass.h"
#include "platform/WmiEnumerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Our stand-in for a WMI namespace connection: it answers WQL queries on the classes that the
/// platform layer provides (WmiBatteryClasses, WmiNetworkClasses, WmiStorageClasses,
/// WmiSystemClasses, WmiPnPClasses), each filled from the machine when it is asked.
/// Failures carry WMI's own result codes, so callers log what a WMI client would.
class WmiServices {
public:
    static constexpr int32_t kInvalidNamespace = static_cast<int32_t>(0x8004100E);
    static constexpr int32_t kInvalidClass = static_cast<int32_t>(0x80041010);
    static constexpr int32_t kInvalidQuery = static_cast<int32_t>(0x80041017);

    /// A connection to a namespace ("ROOT\CIMV2", "root\wmi", ...; case and a leading
    /// "\\.\" do not matter); nullptr with *result = kInvalidNamespace when we have no such one.
    static std::unique_ptr<WmiServices> Connect(std::string_view nameSpace, int32_t* result);

    /// Runs a query; its rows, or nullptr with *result set (kInvalidQuery for a text that is no
    /// query of ours or names a property the class lacks, kInvalidClass for an unknown class).
    std::unique_ptr<WmiEnumerator> ExecQuery(std::string_view wql, int32_t* result) const;

    /// Every class the layer provides.
    static const std::vector<WmiClass>& Classes();

    /// The namespace in the form used to compare it: lower case, "\" separators, no host.
    static std::string NormalizeNamespace(std::string_view nameSpace);

private:
    explicit WmiServices(std::string nameSpace);
    std::string namespace_;  // normalized
};

}  // namespace platform
