#pragma once

// Questions about the Windows the benchmark runs on. The answers come from the emulated Windows
// identity (platform::WindowsIdentity), kept in the registry store; none of them fails loudly.

/// True on Windows XP and Server 2003 (version 5.1 or 5.2).
bool IsWindowsXP();

/// True on Windows Vista (version 6.0).
bool IsWindowsVista();

/// True on Windows 7 (version 6.1).
bool IsWindows7();

/// True when the registry's "CurrentMajorVersionNumber" is 10 (Windows 10 and 11).
bool IsWindows10();

/// True on Windows 10 version 1903 or later (by the release id; a missing one counts as 0).
bool IsWindows10V1903OrLater();

/// True when the Windows is 64-bit.
bool IsWindows64Bit();

/// True when the process has administrator rights (its effective user is root). Never throws.
bool IsUserInAdminGroup();

/// True when the antivirus's tamper protection is on (Windows 10 1903 or later only).
bool IsTamperProtectionOn();

/// True when the antivirus service is neither stopped nor stopping; false when it cannot be
/// queried.
bool IsDefenderServiceRunning();

/// False only when the security centre service is disabled; true when its state cannot be read.
bool IsSecurityCenterEnabled();
