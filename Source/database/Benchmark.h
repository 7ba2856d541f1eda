#pragma once

#include <wx/string.h>

/// The product's own key/value settings (table benchmark): maker, product name, version,
/// bitness, results server and the last interface language. Reads the database on every call.
class Benchmark {
public:
    virtual ~Benchmark() = default;

    /// The value of a product setting; empty when the key is missing or the read fails.
    static wxString GetValue(const wxString& key);

    /// Changes an existing product setting; 0, or -1 when the statement fails. A missing key
    /// changes nothing (no row is added) and is no failure.
    static int SetValue(const wxString& key, const wxString& value);

    /// Replaces the instance; 0.
    static int Initialize();

private:
    static Benchmark* instance;
};
