#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The user's locale as the Windows-facing parts of the program name it: a language tag such as
/// "de-DE" and its Windows locale id (LCID). One table serves the interface language and the
/// operating-system facts, so both always agree.
struct UserLocale {
    std::string tag;   ///< "ll-CC"; the locale as written when it is unknown
    uint32_t lcid = 0; ///< 0 when the locale is unknown

    /// The locale of LC_ALL, else LC_MESSAGES, else LANG; unset, "C" and "POSIX" give en-US. A
    /// language without a territory ("de"), or with one the table lacks ("de_BE"), takes the
    /// language's first territory in the table.
    static UserLocale Current();

    /// The entry for a locale name ("de_DE.UTF-8@euro", "de-DE", "de"); lcid 0 when unknown.
    static UserLocale Lookup(std::string locale);
};

}  // namespace platform
