#pragma once

#include "common/Xml2Node.h"

#include <cstddef>
#include <memory>
#include <vector>

/// The ordered result of a multi-node selection: handles that refer to the selected nodes.
/// Clearing or destroying the array drops the handles, never the nodes.
class Xml2NodeArray {
public:
    Xml2NodeArray() = default;
    Xml2NodeArray(Xml2NodeArray&&) noexcept = default;
    Xml2NodeArray& operator=(Xml2NodeArray&&) noexcept = default;
    Xml2NodeArray(const Xml2NodeArray&) = delete;
    Xml2NodeArray& operator=(const Xml2NodeArray&) = delete;

    /// Appends a handle that refers to the node.
    void Add(xmlNodePtr node);

    /// The number of handles.
    size_t GetCount() const { return items_.size(); }

    /// True when the array holds no handle.
    bool IsEmpty() const { return items_.empty(); }

    /// The handle at that index (which must be below GetCount()).
    const Xml2Node& Item(size_t index) const { return *items_[index]; }
    const Xml2Node& operator[](size_t index) const { return Item(index); }

    /// Drops every handle.
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<Xml2Node>> items_;
};
