#pragma once

#include <string>

namespace platform {

/// The machine's first keyboard layout (XKBLAYOUT of etc/default/keyboard below the host
/// root) as a Windows keyboard layout id such as "00000409".
class KeyboardLayout {
public:
    /// The id of the first layout; empty when the layout is unknown or not set.
    static std::string FirstLayoutId();

    /// The id of an XKB layout name ("us" -> "00000409"); empty when the table lacks it.
    static std::string IdOf(const std::string& xkbLayout);
};

}  // namespace platform
