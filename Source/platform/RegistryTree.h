#pragma once

#include "platform/RegistryStore.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// One key of the registry in memory with its values and subkeys; the key of a root holds the
/// root's whole tree. Names keep the case they were created with and are looked up
/// case-insensitively.
struct RegistryTree {
    std::string name;
    std::vector<std::pair<std::string, RegistryStore::Value>> values;  // creation order
    std::map<std::string, std::unique_ptr<RegistryTree>> children;     // by folded name

    /// The direct subkey of that name, or null.
    RegistryTree* Child(std::string_view childName) const;

    /// The direct subkey of that name, created when missing.
    RegistryTree* AddChild(const std::string& childName);

    /// The value of that name, or null.
    RegistryStore::Value* FindValue(std::string_view valueName);

    /// The key below this one that parts name, or null.
    RegistryTree* Find(const std::vector<std::string>& parts);

    /// The key below this one that parts name, created with its parents when missing (created
    /// is then set).
    RegistryTree* FindOrCreate(const std::vector<std::string>& parts, bool& created);

    /// Adds the keys and values of from that this tree lacks; true when something was added.
    bool MergeMissing(const RegistryTree& from);
};

}  // namespace platform
