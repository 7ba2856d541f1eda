/*
 * Keeps a keyword-to-request-type map in a function-local static, filled from the request table,
 * with one mutex guarding every access. Rows without a keyword are skipped, and a repeated keyword
 * takes the type of its last row.
 */
#include "controller/ActionKeywordMap.h"

#include "harness/RequestTable.h"

#include <map>
#include <mutex>

namespace {

std::map<wxString, int32_t>& Map()
{
    static std::map<wxString, int32_t> map;
    return map;
}

std::mutex g_lock;

}  // namespace

void ActionKeywordMap::Fill()
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (const RequestTable::Row* row = RequestTable::begin(); row != RequestTable::end(); ++row) {
        if (row->keyword)
            Map()[wxString::FromUTF8(row->keyword)] = row->type;
    }
}

int32_t ActionKeywordMap::Lookup(const wxString& keyword)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = Map().find(keyword);
    return found == Map().end() ? 0 : found->second;
}

size_t ActionKeywordMap::Size()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return Map().size();
}
