#pragma once

#include "common/ErrorNumbers.h"

#include <wx/string.h>

#include <cstdint>
#include <unordered_map>

/// The English texts of the run's error numbers: 1000-1039 found by the harness, 2000-2022 by
/// the controller, 3000-3001 reported by a workload script and 4000-4002 script time-outs.
/// It lives with the harness, the lowest layer that shows these texts, so that the controller
/// and the application above it share the one table. Build one where a text is
/// needed and drop it; its contents never change. The numbers' names come from ErrorNumbers,
/// so that ErrorTable::CancelledByUser and ErrorNumbers::CancelledByUser are one.
class ErrorTable : public ErrorNumbers {
public:
    /// A table filled with every number that has a text.
    ErrorTable();

    /// The number's text; empty for a number without one (1004 and 2017, for instance, are
    /// used as error numbers but have none).
    wxString GetMessage(int32_t number) const;

    /// True when the number has a text.
    bool Contains(int32_t number) const;

private:
    std::unordered_map<int32_t, wxString> m_texts;
};
