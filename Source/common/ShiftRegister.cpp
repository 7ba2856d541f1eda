/*
 * Derives a keyed hexadecimal value with a linear feedback shift register whose start state and
 * tap mask come from the key file, mixing in one data bit per step. ShiftRegisterSign checks the
 * constants and picks the width. Both widths share RunRegister, which turns hex into one bit per
 * byte with HexToBitsW, steps the register, and turns the state back into hex with BitsToHexW.
 */
#include "common/ShiftRegister.h"

#include "common/KeyFile.h"

#include <wx/log.h>

#include <algorithm>
#include <string>

namespace {

int HexDigitValue(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v >= '0' && v <= '9')
        return static_cast<int>(v - '0');
    if (v >= 'a' && v <= 'f')
        return static_cast<int>(v - 'a' + 10);
    if (v >= 'A' && v <= 'F')
        return static_cast<int>(v - 'A' + 10);
    return -1;
}

// A register constant of the key file: exactly 64 hexadecimal digits, either case.
bool IsRegisterConstant(const std::string& text)
{
    // Checked before use, so the cut in RunRegister always yields 64 or 40 valid digits.
    return text.size() == 64 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Shared by both widths: the constants are cut to `digits` characters first.
bool RunRegister(wxString& out, const wxString& data, const wxString& start,
                 const wxString& taps, int steps, size_t digits)
{
    out.clear();
    const wxString startCut = start.Left(digits);
    const wxString tapsCut = taps.Left(digits);
    // An empty register has no last position to feed, so it cannot give a value.
    if (startCut.length() != tapsCut.length() || startCut.empty())
        return false;

    std::vector<uint8_t> s, t, d;
    HexToBitsW(s, startCut);
    HexToBitsW(t, tapsCut);
    HexToBitsW(d, data);
    const size_t n = s.size();

    for (int i = 0; i < steps; ++i) {
        // Each step's feedback bit is the parity of the state bits picked by the taps, XORed with
        // data bit i while the data lasts; after the data runs out, only the taps feed back.
        uint8_t f = 0;
        for (size_t j = 0; j < n; ++j)
            f ^= s[j] & t[j];
        if (static_cast<size_t>(i) < d.size())
            f ^= d[i];
        // Shifts every bit one place toward the front and drops bit 0; the feedback enters at the
        // end. For example, state 1,0,1,1 with feedback 0 becomes 0,1,1,0.
        std::copy(s.begin() + 1, s.end(), s.begin());
        s[n - 1] = f;
    }
    // n is four bits per digit, so the whole state comes out as n / 4 digits.
    return BitsToHexW(out, s, n);
}

}  // namespace

bool HexToBitsW(std::vector<uint8_t>& bits, const wxString& hex)
{
    bits.clear();
    bits.reserve(hex.length() * 4);
    for (const wxUniChar c : hex) {
        // Non-digits map to 0 here, so "g" contributes 0000.
        const int value = std::max(HexDigitValue(c), 0);
        for (int b = 3; b >= 0; --b)
            bits.push_back(static_cast<uint8_t>((value >> b) & 1));
    }
    return true;
}

bool BitsToHexW(wxString& out, const std::vector<uint8_t>& bits, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    count = std::min(count, bits.size());
    out.clear();
    out.reserve(count / 4);
    for (size_t i = 0; i + 4 <= count; i += 4) {
        // For example, bits 1,0,1,0 give 8 + 2 = 10, written "a".
        const int value = (bits[i] & 1) << 3 | (bits[i + 1] & 1) << 2 | (bits[i + 2] & 1) << 1 |
                          (bits[i + 3] & 1);
        out += kDigits[value];
    }
    return true;
}

bool ShiftRegisterSign256W(wxString& out, const wxString& data, const wxString& start,
                           const wxString& taps, int steps)
{
    return RunRegister(out, data, start, taps, steps, 64);
}

bool ShiftRegisterSign160W(wxString& out, const wxString& data, const wxString& start,
                           const wxString& taps, int steps)
{
    return RunRegister(out, data, start, taps, steps, 40);
}

bool ShiftRegisterSign(wxString& keyed, const wxString& data, const wxString& algorithm)
{
    keyed.clear();
    const std::string start = KeyFile::Get(KeyFile::RegisterStart);
    const std::string taps = KeyFile::Get(KeyFile::RegisterTaps);
    if (!IsRegisterConstant(start) || !IsRegisterConstant(taps)) {
        wxLogError("ShiftRegisterSign: the key file has no valid register constants (%s, %s)",
                   KeyFile::RegisterStart, KeyFile::RegisterTaps);
        return false;
    }
    const wxString startText = wxString::FromUTF8(start);
    const wxString tapsText = wxString::FromUTF8(taps);
    // Any other algorithm text, including lower-case "sha256", takes the 160-bit path.
    if (algorithm == "SHA256")
        return ShiftRegisterSign256W(keyed, data, startText, tapsText, kShiftRegisterSteps);
    return ShiftRegisterSign160W(keyed, data, startText, tapsText, kShiftRegisterSteps);
}
