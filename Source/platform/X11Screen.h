#pragma once

#include <cstdint>
#include <optional>

namespace platform {

/// The primary screen of the X session the program runs in (the DISPLAY variable), for the
/// system description. Each call opens its own connection and closes it again.
class X11Screen {
public:
    struct Mode {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refresh = 0;  ///< hertz; 0 when the server does not say
    };

    /// The screen's size and refresh rate; nothing when there is no display.
    static std::optional<Mode> PrimaryMode();

    /// Whether a compositing manager runs on the screen (it owns the _NET_WM_CM_S<n>
    /// selection); nothing when there is no display.
    static std::optional<bool> IsComposited();

    X11Screen() = delete;
};

}  // namespace platform
