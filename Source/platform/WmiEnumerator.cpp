/*
 * Gives a query's rows one at a time. The enumerator owns the rows, so the returned pointers stay
 * valid until it is destroyed.
 */
#include "platform/WmiEnumerator.h"

namespace platform {

WmiEnumerator::WmiEnumerator(std::vector<WmiObject> rows) : rows_(std::move(rows)) { }

const WmiObject* WmiEnumerator::Next()
{
    if (position_ >= rows_.size())
        return nullptr;
    return &rows_[position_++];
}

void WmiEnumerator::Reset()
{
    position_ = 0;
}

}  // namespace platform
