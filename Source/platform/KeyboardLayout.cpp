/*
 * Maps the first XKB layout in the host's etc/default/keyboard to a Windows keyboard layout id
 * through a fixed table.
 */
#include "platform/KeyboardLayout.h"

#include "platform/HostPaths.h"
#include "platform/SysFiles.h"

#include <sstream>

namespace platform {

std::string KeyboardLayout::IdOf(const std::string& xkbLayout)
{
    static const struct {
        const char* layout;
        const char* id;
    } table[] = {
        {"us", "00000409"}, {"gb", "00000809"}, {"de", "00000407"}, {"fr", "0000040c"},
        {"es", "0000040a"}, {"it", "00000410"}, {"jp", "00000411"}, {"kr", "00000412"},
        {"cn", "00000804"}, {"br", "00000416"}, {"pt", "00000816"}, {"nl", "00000413"},
        {"ch", "00000807"}, {"at", "00000c07"}, {"be", "0000080c"}, {"se", "0000041d"},
        {"no", "00000414"}, {"dk", "00000406"}, {"fi", "0000040b"}, {"pl", "00000415"},
        {"ru", "00000419"}, {"cz", "00000405"},
    };
    // A linear search with an exact, case-sensitive match, so "US" gives empty.
    for (const auto& entry : table) {
        if (xkbLayout == entry.layout)
            return entry.id;
    }
    return std::string();
}

std::string KeyboardLayout::FirstLayoutId()
{
    // An unreadable file reads as empty text, which holds no line and gives empty.
    std::istringstream in(
        SysFiles::ReadText(HostPaths::Source("etc/default/keyboard")).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("XKBLAYOUT=", 0) != 0)
            continue;
        // Drops the ten characters of "XKBLAYOUT=", strips surrounding quotes and looks up only
        // the part before the first comma. Only the first XKBLAYOUT line counts. Example:
        // XKBLAYOUT="de,us" looks up "de".
        std::string value = line.substr(10);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return IdOf(value.substr(0, value.find(',')));
    }
    return std::string();
}

}  // namespace platform
