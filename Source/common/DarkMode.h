#pragma once

#include <wx/string.h>

// The dark themes of the user's interface, the PDF reader and the office suite, as their
// registry values under HKEY_CURRENT_USER say.

/// Writes the dark-theme values of the interface, the PDF reader and the office suite,
/// creating their keys; reports nothing.
void SetDarkMode();

/// "Enabled" when all four are dark, "Disabled" when neither the PDF reader nor the office
/// suite is, "Invalid" for any other mixture.
wxString GetDarkModeStatus();

/// True when the system theme is dark.
bool IsSystemDarkMode();

/// True when the applications' theme is dark.
bool IsAppsDarkMode();

/// True on Windows 10 1903 or later when both the system and the applications' theme are dark.
bool IsWindowsDarkMode();

/// True when the PDF reader's theme is exactly "DarkTheme".
bool IsAdobeDarkMode();

/// True when the office suite's theme and its roaming copy are both dark.
bool GetOfficeDarkModeStatus();
