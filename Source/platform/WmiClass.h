#pragma once

#include "platform/WmiObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One WMI class that the platform layer answers: its namespace, name, declared properties
/// and the provider that makes its rows from the machine. Every row a provider makes holds
/// every declared property (null where the machine does not tell).
class WmiClass {
public:
    using Provider = std::function<std::vector<WmiObject>(const WmiClass&)>;

    WmiClass(std::string nameSpace, std::string name, std::vector<std::string> properties,
             Provider provider);

    /// The namespace in its usual spelling, e.g. "ROOT\CIMV2".
    const std::string& Namespace() const { return namespace_; }
    const std::string& Name() const { return name_; }
    const std::vector<std::string>& Properties() const { return properties_; }

    /// The declared spelling of a property named in any case; nullopt when not declared.
    std::optional<std::string> PropertyName(std::string_view name) const;

    /// A new row with every declared property null.
    WmiObject NewRow() const;

    /// The rows as the machine gives them now.
    std::vector<WmiObject> Rows() const;

    /// WMI's comparison of class, property and namespace names: ASCII letters without case.
    static bool SameName(std::string_view a, std::string_view b);

private:
    std::string namespace_;
    std::string name_;
    std::vector<std::string> properties_;
    Provider provider_;
};

}  // namespace platform
