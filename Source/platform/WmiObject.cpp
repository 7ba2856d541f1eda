/*
 * Stores a result row as an ordered list of name and value pairs. Set and Get search it linearly
 * with WmiClass::SameName. Set throws for an undeclared name, so every row stays within its
 * class's declared properties. Select builds the projected rows that ExecQuery returns for an
 * explicit column list.
 */
#include "platform/WmiObject.h"

#include "platform/WmiClass.h"

#include <stdexcept>

namespace platform {

WmiObject::WmiObject(std::string className, const std::vector<std::string>& properties)
    : className_(std::move(className))
{
    // Every declared property is present from the start, in declaration order, holding a
    // default-constructed WmiValue.
    properties_.reserve(properties.size());
    for (const std::string& name : properties)
        properties_.emplace_back(name, WmiValue());
}

void WmiObject::Set(std::string_view property, WmiValue value)
{
    // The first entry whose name matches in any case is replaced. Set never adds an entry.
    for (auto& entry : properties_) {
        if (WmiClass::SameName(entry.first, property)) {
            entry.second = std::move(value);
            return;
        }
    }
    throw std::out_of_range(className_ + " has no property " + std::string(property));
}

const WmiValue* WmiObject::Get(std::string_view property) const
{
    for (const auto& entry : properties_) {
        if (WmiClass::SameName(entry.first, property))
            return &entry.second;
    }
    return nullptr;
}

// The copy lists properties in the requested order and under the requested spellings. A name given
// twice appears twice. An unknown name throws out_of_range rather than being skipped.
WmiObject WmiObject::Select(const std::vector<std::string>& properties) const
{
    // Starts with no properties and appends only the requested ones.
    WmiObject row(className_, {});
    for (const std::string& name : properties) {
        const WmiValue* value = Get(name);
        if (!value)
            throw std::out_of_range(className_ + " has no property " + name);
        row.properties_.emplace_back(name, *value);
    }
    return row;
}

}  // namespace platform
