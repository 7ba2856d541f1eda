#pragma once

#include <wx/string.h>

#include <cstdint>

/// The named run settings (table settings): one global row per name (project id 0 here, NULL
/// in the table) with its value and default, and each started project's own copy. Values are
/// text; reads convert them in the C locale. Nothing is cached.
class Settings {
public:
    virtual ~Settings() = default;

    /// The value of the setting for the project (0: the global row); empty when there is no
    /// such row or the read fails.
    static wxString GetValue(const wxString& name, int32_t projectId);

    /// True exactly when the value is "1" or "TRUE".
    static bool GetBool(const wxString& name, int32_t projectId);

    /// The value as a decimal integer (text that is no number reads 0); -1 when empty.
    static int32_t GetInt(const wxString& name, int32_t projectId);

    /// The value as a decimal real with "." as decimal point (no number reads 0.0); -1.0 when empty.
    static double GetDouble(const wxString& name, int32_t projectId);

    /// Changes the setting's value for the project (0: the global row); 0, or -1 when the
    /// statement fails. A name without a row changes nothing and is no failure.
    static int SetValue(const wxString& name, const wxString& value, int32_t projectId);

    /// SetValue of the integer in decimal.
    static int SetInt(const wxString& name, int32_t value, int32_t projectId);

    /// SetValue of "1" or "0".
    static int SetBool(const wxString& name, bool value, int32_t projectId);

    /// Gives the project its own copy of every global row (current value and default); 0, or
    /// -1 when the statement fails (also when the project already has a copy).
    static int CopyDefaultsToProject(int32_t projectId);

    /// Puts every global value back to its default; the projects' copies stay. 0 or -1.
    static int ResetToDefaults();

    /// Replaces the instance; 0.
    static int Initialize();

private:
    static Settings* instance;
};
