/*
 * Adds row reading on top of WMIBase. The constructor connects at once and drops any partial state
 * on failure; the two getters walk the last query's rows, then rewind them for the next read.
 */
#include "common/WMI.h"

#include "platform/WmiEnumerator.h"
#include "platform/WqlQuery.h"

WMI::WMI(const wxString& nameSpace) : WMIBase(nameSpace)
{
    initialised_ = Initialize();
    // Clears whatever the failed attempt left, so later queries fail at once on the missing
    // connection.
    if (!initialised_)
        Uninitialize();
}

WMI::~WMI() = default;

bool WMI::ExecQuery(const wxString& query)
{
    return WMIBase::ExecQuery(query);
}

wxString WMI::GetValue(const wxString& property)
{
    if (!enumerator_)
        return wxString();
    wxString value;
    while (const platform::WmiObject* row = enumerator_->Next()) {
        value = GetPropertyString(row, property);
        if (!value.empty())
            break;
    }
    // Rewound after a miss too: several properties are read from one query in turn.
    enumerator_->Reset();
    return value;
}

wxArrayString WMI::GetValues(const wxString& property)
{
    wxArrayString values;
    if (!enumerator_)
        return values;
    while (const platform::WmiObject* row = enumerator_->Next())
        values.Add(GetPropertyString(row, property));
    enumerator_->Reset();
    return values;
}

wxString WqlQuote(const wxString& value)
{
    return wxString::FromUTF8(platform::WqlQuery::Quote(value.utf8_string()));
}
