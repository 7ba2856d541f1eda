/*
 * Fills buffers from the kernel's random source and turns random bytes into lowercase hex digits.
 */
#include "platform/Randomness.h"

#include <cerrno>
#include <sys/random.h>
#include <vector>

namespace platform {

bool Randomness::Fill(unsigned char* buffer, size_t size)
{
    // getrandom may return fewer bytes than asked or be interrupted, so the loop advances and
    // retries until the buffer is full.
    while (size > 0) {
        const ssize_t got = getrandom(buffer, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        buffer += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::string Randomness::HexDigits(int count)
{
    if (count < 1)
        return std::string();
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    if (!Fill(bytes.data(), bytes.size()))
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    // Each byte gives one digit from its low four bits, so count bytes yield exactly count digits.
    for (const unsigned char b : bytes)
        out += digits[b & 0x0F];
    return out;
}

}  // namespace platform
