#pragma once

#include <string>

namespace platform {

/// The folders of the user the program runs as: home, desktop and the temporary folder, with a
/// private folder inside it for the program's temporary files.
class UserFolders {
public:
    /// $HOME, else the account's home folder; no trailing "/".
    static std::string Home();

    /// $XDG_DESKTOP_DIR, else the XDG user-dirs file's desktop entry, else "Desktop" in the
    /// home folder; no trailing "/".
    static std::string Desktop();

    /// The temporary folder ($TMPDIR when absolute, else /tmp), ending with "/".
    static std::string Temp();

    /// The user's private (0700, owned) folder inside the temporary folder; when someone else
    /// has taken its well-known name, a fresh folder with a random name. Empty on failure.
    static std::string PrivateTemp();

    /// Creates a new, empty file of mode 0600 named prefix + random digits + suffix in
    /// PrivateTemp(), exclusively and without following a link; its full path, or empty with
    /// the reason in error.
    static std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                                      std::string& error);
};

}  // namespace platform
