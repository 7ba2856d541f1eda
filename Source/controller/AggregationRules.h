#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

/// The rules a list of run steps must keep for a run to end: the section markers in place, one
/// iteration loop, only steps the running and error states send, the description taken before
/// the steps that read it, and sections that cannot loop. A list that breaks one would fail a
/// run at best and hang it or restart the machine endlessly at worst.
class AggregationRules {
public:
    using Row = std::pair<int32_t, wxString>;  // scenario id, type; in id order

    /// Every rule the rows break, one text each; empty when the list is sound.
    static wxArrayString Check(const std::vector<Row>& rows);
    /// The rows of table aggregation in id order.
    static std::vector<Row> ReadList();
    AggregationRules() = delete;
};
