#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/// Number of register steps of every keyed value. Fixed for good: changing it would make every
/// signature made so far fail to verify.
constexpr int kShiftRegisterSteps = 384;

/// Derives the keyed value of a hexadecimal key with the install's register constants (key file
/// entries register_start and register_taps): 64 lower-case digits when algorithm is exactly
/// "SHA256", otherwise 40. False, with keyed empty, when the constants are missing or malformed.
bool ShiftRegisterSign(wxString& keyed, const wxString& data, const wxString& algorithm);

/// Runs the 256-bit register (constants cut to 64 digits) for steps steps, feeding the data's
/// bits in as it goes; out gets 64 lower-case digits. False when the cut constants differ in
/// length or are empty.
bool ShiftRegisterSign256W(wxString& out, const wxString& data, const wxString& start,
                           const wxString& taps, int steps);

/// The 160-bit form of ShiftRegisterSign256W: constants cut to 40 digits, 40 digits out.
bool ShiftRegisterSign160W(wxString& out, const wxString& data, const wxString& start,
                           const wxString& taps, int steps);

/// Four bits per character, most significant first; a character that is not a hexadecimal
/// digit (either case) counts as 0000. Always true.
bool HexToBitsW(std::vector<uint8_t>& bits, const wxString& hex);

/// The first count bits (at most as many as there are) as count / 4 lower-case hexadecimal
/// digits; trailing bits short of a whole digit are ignored. Always true.
bool BitsToHexW(wxString& out, const std::vector<uint8_t>& bits, size_t count);
