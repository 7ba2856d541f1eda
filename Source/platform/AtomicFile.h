#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

/// Replaces files whole: readers see the old content or the new one, never a mix, and a crash
/// leaves one of the two.
class AtomicFile {
public:
    /// Writes text to a new file beside path (made with exclusive creation), flushes it to disk
    /// and renames it over path; the folders are made when missing. On failure path is left
    /// as it was and errno tells why.
    static bool Write(const std::string& path, const std::string& text, mode_t mode = 0644);
};

}  // namespace platform
