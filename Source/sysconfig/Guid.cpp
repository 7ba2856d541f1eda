/*
 * Converts GUIDs between their four fields and the 8-4-4-4-12 text form, and tests for the
 * all-zero value. GuidToString writes data1 to data3 as whole numbers and data4 byte by byte.
 * GuidFromString reads them back the same way, so any text it writes reads back to the same
 * fields.
 */
#include "sysconfig/Guid.h"

#include <cstdio>
#include <string>

bool Guid::IsNull() const
{
    if (data1 != 0 || data2 != 0 || data3 != 0)
        return false;
    for (uint8_t b : data4)
        if (b != 0)
            return false;
    return true;
}

wxString GuidToString(const Guid& guid)
{
    // The format always writes exactly 36 characters, which fit in 40 with the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.data1, guid.data2,
                  guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4],
                  guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool GuidFromString(const wxString& text, Guid& guid)
{
    std::string s = text.utf8_string();
    // Only a matched pair of braces is stripped; a single brace leaves 37 characters, which the
    // length check rejects.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return false;
    // The 32 digits in order, each group's dashes skipped.
    uint8_t bytes[16];
    size_t digit = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        const int value = HexDigit(s[i]);
        if (value < 0)
            return false;
        // An even digit starts a byte as its high nibble and the next odd digit completes it, so
        // "a1" gives 0xa0 and then 0xa1.
        if (digit % 2 == 0)
            bytes[digit / 2] = static_cast<uint8_t>(value << 4);
        else
            bytes[digit / 2] |= static_cast<uint8_t>(value);
        ++digit;
    }
    Guid parsed;
    // The bytes are read most significant first, so text starting "01234567-" gives data1
    // 0x01234567.
    parsed.data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    parsed.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    parsed.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        parsed.data4[i] = bytes[8 + i];
    // guid is written only here, after every character has passed, so any failure leaves it as it
    // was.
    guid = parsed;
    return true;
}
