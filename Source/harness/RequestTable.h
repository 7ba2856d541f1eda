#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

/// The one table of the requests the harness serves: each request type with the step keyword
/// of the aggregation list that names it (if any) and the action class that serves it. The
/// controller turns step keywords into request types through it, and the action factory
/// builds actions from it, so the two can never disagree.
class Action;

class RequestTable {
public:
    /// Builds the action of a row for owner, with the end-event id, the request type and the
    /// debug flag.
    using Creator = Action* (*)(wxEvtHandler* owner, int32_t id, int32_t type, bool debug);

    struct Row {
        int32_t type;           // the request type (MessageType)
        const char* keyword;    // the step keyword, or nullptr when no step names the request
        const char* className;  // the action class that serves the request
        Creator create;         // nullptr while that class is not part of the program
    };

    /// Every row, in ascending type order.
    static const Row* begin();
    static const Row* end();
    static size_t size();

    /// The row of a request type; nullptr for a type outside the table.
    static const Row* Find(int32_t type);

    /// The request type of a step keyword (compared exactly); 0 for an unknown keyword.
    static int32_t TypeOfKeyword(const wxString& keyword);

    /// The number of step keywords in the table.
    static size_t KeywordCount();
};
