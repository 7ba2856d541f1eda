#pragma once

#include "sysconfig/SystemConfigItem.h"

#include <memory>
#include <vector>

/// The configuration items of a project or of the template, in the order of their ids, each of
/// the kind its name picks and with its detail rows; the list owns them.
class SystemConfigItemList {
public:
    /// Reads the items of the project (id 1 or more) or of the template (any other id). Items
    /// whose Windows versions exclude the emulated Windows are left out. A failed query is
    /// logged and leaves the list as far as it got.
    void Load(int32_t projectId);

    int GetCount() const { return static_cast<int>(items_.size()); }

    /// The item at the index, or null for an index outside the list; the list keeps it.
    SystemConfigItem* GetItem(int index) const;

    /// Adds an item (the loading row callback; tests).
    void Append(std::unique_ptr<SystemConfigItem> item) { items_.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<SystemConfigItem>> items_;
};
