#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

/// Registry reads of the description's collectors, by full key path ("HKEY_LOCAL_MACHINE\...").
/// A key that cannot be opened or a value that cannot be read is logged as the registry layer
/// words it ("Can't open registry key '%s'", "Can't read value of key '%s'" for a number,
/// "Can't read value of '%s'" for a text), at verbose level: most of these keys are Windows
/// facts that a Linux machine never has, which is no error worth reporting on every run. The
/// existence tests log nothing.
class SysDesRegistry {
public:
    /// True when the key exists.
    static bool KeyExists(const wxString& key);
    /// True when the key holds the value.
    static bool ValueExists(const wxString& key, const wxString& name);
    /// A text value (an expandable one expanded); false when it cannot be read as text.
    static bool ReadString(const wxString& key, const wxString& name, wxString& text);
    /// A DWORD value; false when it cannot be read as one.
    static bool ReadDword(const wxString& key, const wxString& name, uint32_t& value);
    /// A value's bytes as Windows lays them out; false when it cannot be read.
    static bool ReadBinary(const wxString& key, const wxString& name, std::vector<uint8_t>& bytes);
    /// The key's subkey names in the registry's enumeration order; false when the key cannot
    /// be opened.
    static bool SubKeys(const wxString& key, std::vector<wxString>& names);
};
