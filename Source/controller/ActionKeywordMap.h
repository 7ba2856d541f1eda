#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

/// The step keywords of the aggregation list and their request types, taken from the harness's
/// request table so that the controller and the action factory always agree.
class ActionKeywordMap {
public:
    /// Fills the map from the request table; filling again keeps the same entries.
    static void Fill();
    /// The request type of the keyword (compared exactly); 0 for anything else.
    static int32_t Lookup(const wxString& keyword);
    /// The number of entries.
    static size_t Size();
    ActionKeywordMap() = delete;
};
