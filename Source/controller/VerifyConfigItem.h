#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

/// One row of the verification window: its result (0 PASS, 1 WARNING, 2 FAIL, also the index
/// of its icon), its line in the list and its texts.
struct VerifyConfigItem {
    int result = 0;
    long line = 0;
    wxString title;
    wxString text;
};

/// The rows in the order they were added.
using VerifyConfigItemList = std::vector<std::unique_ptr<VerifyConfigItem>>;
