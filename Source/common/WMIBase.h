#pragma once

#include <wx/string.h>

#include <memory>

namespace platform {
class WmiEnumerator;
class WmiObject;
class WmiServices;
}  // namespace platform

/// The base of the WMI query clients: the connection to one namespace and the rows of the
/// last query. The namespaces and classes are those our platform layer answers
/// (platform/WmiServices.h). A subclass that collects several properties per row walks the
/// rows itself in ParseResults.
class WMIBase {
public:
    /// Stores the namespace ("ROOT\CIMV2", ...); nothing is connected yet.
    explicit WMIBase(const wxString& nameSpace);
    virtual ~WMIBase();
    WMIBase(const WMIBase&) = delete;
    WMIBase& operator=(const WMIBase&) = delete;

    /// Walks the rows of the last query for a subclass; the base does nothing and gives false.
    virtual bool ParseResults();

    /// Connects to the namespace; false (logged) when there is no such namespace.
    bool Initialize();

    /// Runs a WQL query and keeps its rows, replacing those of the previous query; false
    /// (logged) when not connected or when the query fails (the previous rows are dropped).
    bool ExecQuery(const wxString& query);

    /// Drops the connection (after a failed set-up, or when done).
    void Uninitialize();

    /// A property of a row as text: strings as they are, numbers in decimal, reals "%f",
    /// booleans "true"/"false", a string array's first element; empty for a missing row,
    /// a property the row lacks or a null value.
    static wxString GetPropertyString(const platform::WmiObject* row, const wxString& property);

protected:
    /// The rows of the last successful query (null before one), positioned for reading.
    std::unique_ptr<platform::WmiEnumerator> enumerator_;
    std::unique_ptr<platform::WmiServices> services_;
    wxString namespace_;
};
