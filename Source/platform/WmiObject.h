#pragma once

#include "platform/WmiValue.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// One row of a WMI result: a class name and its properties in declaration order. Names are
/// looked up without regard to case, as WMI does.
class WmiObject {
public:
    /// A row of the class with every given property present and null.
    WmiObject(std::string className, const std::vector<std::string>& properties);

    const std::string& ClassName() const { return className_; }

    /// Sets a property that the row holds; a name it does not hold is a programming error
    /// (std::out_of_range), so a provider cannot fill a property its class never declared.
    void Set(std::string_view property, WmiValue value);

    /// The property's value, or nullptr when the row has no such property.
    const WmiValue* Get(std::string_view property) const;

    /// Every property in order.
    const std::vector<std::pair<std::string, WmiValue>>& Properties() const { return properties_; }

    /// A copy that holds only the given properties (each must be one of this row's).
    WmiObject Select(const std::vector<std::string>& properties) const;

private:
    std::string className_;
    std::vector<std::pair<std::string, WmiValue>> properties_;
};

}  // namespace platform
