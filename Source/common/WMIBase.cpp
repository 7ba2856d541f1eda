/*
 * Holds a WMI connection and the rows of the last query through the platform layer. Initialize
 * must succeed before ExecQuery, and each query replaces the row enumerator that subclasses read.
 */
#include "common/WMIBase.h"

#include "platform/WmiEnumerator.h"
#include "platform/WmiServices.h"

#include <wx/log.h>

WMIBase::WMIBase(const wxString& nameSpace) : namespace_(nameSpace) { }

WMIBase::~WMIBase() = default;

bool WMIBase::ParseResults()
{
    // False because the base collects no per-row properties of its own.
    return false;
}

bool WMIBase::Initialize()
{
    int32_t result = 0;
    services_ = platform::WmiServices::Connect(namespace_.utf8_string(), &result);
    if (!services_) {
        wxLogVerbose("Cannot connect to WMI server: %d", static_cast<int>(result));
        return false;
    }
    return true;
}

bool WMIBase::ExecQuery(const wxString& query)
{
    wxLogVerbose("Executing WMI Query: %s", query);
    if (!services_) {
        wxLogVerbose("WMI not initialized: location is NULL");
        return false;
    }
    int32_t result = 0;
    // Assigned even when null, so a failed query discards the rows of the previous one.
    enumerator_ = services_->ExecQuery(query.utf8_string(), &result);
    if (!enumerator_) {
        wxLogVerbose("Failed to execute WMI Query: %s: %d", query, static_cast<int>(result));
        return false;
    }
    wxLogVerbose("Done executing WMI Query");
    return true;
}

void WMIBase::Uninitialize()
{
    // The rows are released first, then the connection.
    enumerator_.reset();
    services_.reset();
}

wxString WMIBase::GetPropertyString(const platform::WmiObject* row, const wxString& property)
{
    if (!row)
        return wxString();
    const platform::WmiValue* value = row->Get(property.utf8_string());
    return value ? wxString::FromUTF8(value->Text()) : wxString();
}
