/*
 * Stores one key of an in-memory registry tree. Subkeys are owned through a map keyed by folded
 * name, so Child and AddChild find a key whatever case the caller uses, while the stored name
 * keeps its first spelling. Find and FindOrCreate walk a path one part at a time through Child,
 * and MergeMissing copies from another tree only what this one lacks.
 */
#include "platform/RegistryTree.h"

#include "platform/RegistryKeyPath.h"

namespace platform {

RegistryTree* RegistryTree::Child(std::string_view childName) const
{
    const auto it = children.find(RegistryKeyPath::Fold(childName));
    return it == children.end() ? nullptr : it->second.get();
}

RegistryTree* RegistryTree::AddChild(const std::string& childName)
{
    auto& slot = children[RegistryKeyPath::Fold(childName)];
    // An existing key keeps its original spelling; only a new key takes childName's spelling.
    if (!slot) {
        slot = std::make_unique<RegistryTree>();
        slot->name = childName;
    }
    return slot.get();
}

RegistryStore::Value* RegistryTree::FindValue(std::string_view valueName)
{
    // A linear scan in creation order, comparing names with SameName.
    for (auto& entry : values)
        if (RegistryKeyPath::SameName(entry.first, valueName))
            return &entry.second;
    return nullptr;
}

RegistryTree* RegistryTree::Find(const std::vector<std::string>& parts)
{
    // Empty parts give this key itself.
    RegistryTree* node = this;
    for (const auto& part : parts) {
        node = node->Child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

RegistryTree* RegistryTree::FindOrCreate(const std::vector<std::string>& parts, bool& created)
{
    RegistryTree* node = this;
    for (const auto& part : parts) {
        RegistryTree* child = node->Child(part);
        if (!child) {
            child = node->AddChild(part);
            // Never reset to false, so the caller must start it false.
            created = true;
        }
        node = child;
    }
    return node;
}

bool RegistryTree::MergeMissing(const RegistryTree& from)
{
    bool changed = false;
    for (const auto& entry : from.values) {
        // Values already present here win over those in from.
        if (!FindValue(entry.first)) {
            values.push_back(entry);
            changed = true;
        }
    }
    for (const auto& child : from.children) {
        RegistryTree* target = Child(child.second->name);
        if (!target) {
            target = AddChild(child.second->name);
            changed = true;
        }
        // The recursive call comes first so that it still runs when changed is already true.
        changed = target->MergeMissing(*child.second) || changed;
    }
    return changed;
}

}  // namespace platform
