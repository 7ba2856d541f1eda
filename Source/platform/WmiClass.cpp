/*
 * Holds one class's namespace, name, declared properties and row provider. It also supplies the
 * case-insensitive name comparison that WmiObject and WmiServices use for every lookup.
 */
#include "platform/WmiClass.h"

namespace platform {

namespace {

// Folds only ASCII A–Z, so any other byte, including a non-ASCII one, must match exactly.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

WmiClass::WmiClass(std::string nameSpace, std::string name, std::vector<std::string> properties,
                   Provider provider)
    : namespace_(std::move(nameSpace)), name_(std::move(name)), properties_(std::move(properties)),
      provider_(std::move(provider))
{
}

// Returns the declared spelling, so "caption" resolves to "Caption" and later Get and Select calls
// see the declared name.
std::optional<std::string> WmiClass::PropertyName(std::string_view name) const
{
    for (const std::string& p : properties_) {
        if (SameName(p, name))
            return p;
    }
    return std::nullopt;
}

WmiObject WmiClass::NewRow() const
{
    return WmiObject(name_, properties_);
}

std::vector<WmiObject> WmiClass::Rows() const
{
    // A class built with an empty provider has no rows instead of throwing from an empty
    // std::function.
    return provider_ ? provider_(*this) : std::vector<WmiObject>();
}

bool WmiClass::SameName(std::string_view a, std::string_view b)
{
    // Names of different length can never match, which also keeps the indexed loop inside both
    // views.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

}  // namespace platform
