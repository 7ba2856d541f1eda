#pragma once

#include <cstddef>
#include <string>

namespace platform {

/// Random bytes from the kernel's random source.
class Randomness {
public:
    /// Fills the buffer; false (errno set) only when the kernel refuses.
    static bool Fill(unsigned char* buffer, size_t size);

    /// count lower-case hexadecimal digits; empty when count is below 1 or the kernel refuses
    /// (errno set).
    static std::string HexDigits(int count);
};

}  // namespace platform
