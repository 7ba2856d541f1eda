#pragma once

#include <wx/string.h>

#include <cstdint>

/// A globally unique identifier in its four fields, as power schemes and settings are named.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool IsNull() const;
};

/// The GUID as 36 lower-case hexadecimal characters in groups 8-4-4-4-12, without braces.
wxString GuidToString(const Guid& guid);

/// Reads a GUID written in groups 8-4-4-4-12, in any letter case, with or without braces;
/// false (guid untouched) for any other text.
bool GuidFromString(const wxString& text, Guid& guid);
