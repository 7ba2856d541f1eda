/*
 * Splits a backslash-separated registry key name into a root index and its key names, and turns
 * the pair back into text. Parse matches the first component against the long and short spellings
 * in kRoots, and Text rebuilds the name from the long spelling. Fold lowercases ASCII letters
 * only, and SameName and IsRunKey compare names in that folded form. The index that Parse stores
 * in root is the same index RootName and Text look up, so kRoots' order fixes the numbering,
 * including kCurrentUser and kLocalMachine.
 */
#include "platform/RegistryKeyPath.h"

namespace platform {

namespace {

// The two spellings of one root; a root's index in kRoots is its number.
struct RootName {
    const char* longName;
    const char* shortName;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR"},       {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_LOCAL_MACHINE", "HKLM"},      {"HKEY_USERS", "HKU"},
    {"HKEY_PERFORMANCE_DATA", "HKPD"},   {"HKEY_CURRENT_CONFIG", "HKCC"},
    {"HKEY_DYN_DATA", "HKDD"},
};
constexpr int kRootCount = sizeof(kRoots) / sizeof(kRoots[0]);

}  // namespace

std::string RegistryKeyPath::Fold(std::string_view text)
{
    std::string folded(text);
    // Only ASCII capitals change, so non-ASCII bytes of UTF-8 names compare exactly.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool RegistryKeyPath::SameName(std::string_view a, std::string_view b)
{
    // The size test skips both folds when the lengths differ, and Fold never changes a length.
    return a.size() == b.size() && Fold(a) == Fold(b);
}

int RegistryKeyPath::RootCount()
{
    return kRootCount;
}

const char* RegistryKeyPath::RootName(int root)
{
    // Indexes kRoots directly, so root must be between 0 and RootCount() - 1.
    return kRoots[root].longName;
}

std::string RegistryKeyPath::Text() const
{
    // Uses root as an index without a check, so it expects a path whose root Parse has set.
    std::string text = kRoots[root].longName;
    for (const auto& part : parts)
        text += '\\' + part;
    return text;
}

std::optional<RegistryKeyPath> RegistryKeyPath::Parse(std::string_view full)
{
    std::vector<std::string> components;
    size_t start = 0;
    // Empty stretches are skipped, so "HKLM\\Software\\\\Run\\" gives HKLM, Software and Run; an
    // empty text gives no component and nothing is returned.
    while (start <= full.size()) {
        size_t end = full.find('\\', start);
        if (end == std::string_view::npos)
            end = full.size();
        if (end > start)
            components.emplace_back(full.substr(start, end - start));
        start = end + 1;
    }
    if (components.empty())
        return std::nullopt;
    RegistryKeyPath path;
    // Both spellings of each root are tried in any case; root stays -1 when none matches.
    for (int i = 0; i < kRootCount; ++i)
        if (SameName(components[0], kRoots[i].longName) || SameName(components[0], kRoots[i].shortName))
            path.root = i;
    if (path.root < 0)
        return std::nullopt;
    path.parts.assign(components.begin() + 1, components.end());
    return path;
}

bool RegistryKeyPath::IsRunKey(int root, const std::vector<std::string>& parts)
{
    static const std::vector<std::vector<std::string>> kRunPaths = {
        {"software", "microsoft", "windows", "currentversion", "run"},
        {"software", "wow6432node", "microsoft", "windows", "currentversion", "run"},
    };
    // Only HKLM and HKCU have Run keys; every other root gives false.
    if (root != kLocalMachine && root != kCurrentUser)
        return false;
    for (const auto& run : kRunPaths) {
        // The length must match exactly, so a subkey below Run does not count.
        if (run.size() != parts.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < run.size() && same; ++i)
            same = Fold(parts[i]) == run[i];
        if (same)
            return true;
    }
    return false;
}

}  // namespace platform
