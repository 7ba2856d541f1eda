#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A registry key's full name taken apart: its root (an index into the classic roots) and its
/// key names. A root has a long and a short spelling ("HKEY_LOCAL_MACHINE", "HKLM"), matched in
/// any letter case; empty components and a trailing "\" are ignored. Names compare
/// case-insensitively in ASCII letters.
struct RegistryKeyPath {
    static constexpr int kCurrentUser = 1;
    static constexpr int kLocalMachine = 2;

    int root = -1;
    std::vector<std::string> parts;

    /// The full name with the root's long spelling.
    std::string Text() const;

    /// The path of a full key name, or nothing when it does not begin with a root.
    static std::optional<RegistryKeyPath> Parse(std::string_view full);

    /// The number of roots; they are numbered from 0.
    static int RootCount();

    /// The long spelling of a root.
    static const char* RootName(int root);

    /// True for the Run keys of HKLM and HKCU, whose values start programs at log-in.
    static bool IsRunKey(int root, const std::vector<std::string>& parts);

    /// The name with ASCII capitals made small: the form names are compared in.
    static std::string Fold(std::string_view text);

    /// True when two names are the same but for the case of ASCII letters.
    static bool SameName(std::string_view a, std::string_view b);
};

}  // namespace platform
