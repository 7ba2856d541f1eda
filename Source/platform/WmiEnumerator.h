#pragma once

#include "platform/WmiObject.h"

#include <cstddef>
#include <vector>

namespace platform {

/// The rows of one WMI query, read one at a time and rewindable.
class WmiEnumerator {
public:
    explicit WmiEnumerator(std::vector<WmiObject> rows);

    /// The next row, or nullptr at the end (the position then stays at the end).
    const WmiObject* Next();

    /// Back to the first row.
    void Reset();

    /// The number of rows.
    size_t Count() const { return rows_.size(); }

private:
    std::vector<WmiObject> rows_;
    size_t position_ = 0;
};

}  // namespace platform
