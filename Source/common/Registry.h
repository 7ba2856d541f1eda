#pragma once

#include <wx/string.h>

#include <functional>

/// Reads a registry value as text, by the full key name ("HKLM\\SOFTWARE\\...", either root
/// spelling); an expandable string comes back with its %NAME% references expanded. A missing
/// key or value gives an empty text and no log line; other failures give an empty text and log.
wxString ReadRegistryString(const wxString& key, const wxString& valueName);

/// Reads a DWORD registry value as signed decimal text ("-1" for all bits set); an empty text
/// when it is missing or not a DWORD.
wxString ReadRegistryNumber(const wxString& key, const wxString& valueName);

/// Writes a string (REG_SZ) registry value, creating the key and its parents when they are
/// missing; false (and a log line) when it cannot be written.
bool WriteRegistryString(const wxString& key, const wxString& valueName, const wxString& text);

/// Tells the registry helpers how to read a product setting ("company", "benchmark_name_ns");
/// the application passes the product-settings reader of the database. Until then the
/// power-meter component key is unknown and SetComponentValue fails.
void SetProductSettingReader(std::function<wxString(const wxString& key)> reader);

/// Sets one string value of the power-meter component key
/// (HKLM "SOFTWARE\<company>\<benchmark_name_ns>\Component", which must exist); true when the
/// value then reads back equal to the text.
bool SetComponentValue(const wxString& valueName, const wxString& text);

/// Puts the four power-meter component values back to their idle state ("0", "0", "0" and an
/// empty dump file); stops at the first that fails and gives false.
bool ResetPowerMeterComponent();
