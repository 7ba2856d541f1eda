#pragma once

#include <string>

namespace hostsim {

/// The 128 bytes of a panel's EDID whose first detailed timing is 1920 x 1080 at 60 Hz
/// (148.5 MHz, totals 2200 x 1125), as a simulated machine's DRM connector gives it. Header-only,
/// so that the description tests' machines can take it without the simulator's libraries.
inline std::string Edid1080p()
{
    std::string edid(128, '\0');
    const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (size_t i = 0; i < sizeof header; ++i)
        edid[i] = static_cast<char>(header[i]);
    const unsigned char timing[] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40};
    for (size_t i = 0; i < sizeof timing; ++i)
        edid[54 + i] = static_cast<char>(timing[i]);
    return edid;
}

}  // namespace hostsim
