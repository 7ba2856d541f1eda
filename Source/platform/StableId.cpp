/*
 * Derives fixed identities from a seed string with FNV-1a. Tag folds each byte into a 32-bit hash,
 * and Guid folds each byte into a 128-bit one and formats it as UUID text. Neither keeps state, so
 * a seed gives the same value in every call.
 */
#include "platform/StableId.h"

#include <cstdio>

namespace platform {

uint32_t StableId::Tag(std::string_view seed)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char c : seed) {
        hash ^= c;
        hash *= 16777619u;
    }
    hash &= 0x7FFFFFFFu;
    // Clearing the top bit can leave 0 (a hash of 0x80000000 becomes 0), so 1 takes its place and
    // a tag is never zero.
    return hash == 0 ? 1 : hash;
}

std::string StableId::Guid(std::string_view seed)
{
    using u128 = unsigned __int128;
    u128 hash = (static_cast<u128>(0x6c62272e07bb0142ull) << 64) | 0x62b821756295c58dull;
    const u128 prime = (static_cast<u128>(1) << 88) | 0x13Bu;
    for (const unsigned char c : seed) {
        hash ^= c;
        hash *= prime;
    }
    unsigned char b[16];
    for (int i = 15; i >= 0; --i) {
        b[i] = static_cast<unsigned char>(hash & 0xFF);
        hash >>= 8;
    }
    // The low nibble is kept and the high one set to 8, so 0x3F becomes 0x8F; below, the top two
    // bits of b[8] become 10, so 0xFF becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x80);  // version 8: name-based, own hash
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

}  // namespace platform
