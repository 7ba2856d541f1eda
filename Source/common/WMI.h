#pragma once

#include "common/WMIBase.h"

#include <wx/arrstr.h>
#include <wx/string.h>

/// A WMI query client: construct it for a namespace, run one query, then read properties of
/// the result rows as text. Failures are logged at verbose level and read as empty results.
class WMI : public WMIBase {
public:
    /// Connects to the namespace at once; see IsInitialized.
    explicit WMI(const wxString& nameSpace);
    ~WMI() override;

    /// True when the connection to the namespace was made.
    bool IsInitialized() const { return initialised_; }

    /// Runs a WQL query (see WMIBase::ExecQuery).
    bool ExecQuery(const wxString& query);

    /// The first non-empty value of the property over the rows of the last query; empty when
    /// no row has one. The rows are rewound afterwards, found or not, so each call reads them
    /// all.
    wxString GetValue(const wxString& property);

    /// The property's value of every row in order, empty ones included; rewinds the rows.
    wxArrayString GetValues(const wxString& property);

private:
    bool initialised_ = false;
};

/// Escapes a value for pasting between the quotes of a WQL text literal ('...' or "..."):
/// backslashes and quote characters get a backslash, so the value stays data whatever it
/// holds. (It does not escape LIKE wildcards.)
wxString WqlQuote(const wxString& value);
