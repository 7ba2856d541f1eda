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

    /// The user's runtime folder, for the program's locks and hand-over channels: in a host
    /// folder "<host>/run" (so that simulated machines never meet), else $XDG_RUNTIME_DIR when
    /// it is an absolute path, else PrivateTemp(). No trailing "/"; empty when none can be made.
    static std::string Runtime();

    /// Creates a new, empty file of mode 0600 named prefix + random digits + suffix in
    /// PrivateTemp(), exclusively and without following a link; its full path, or empty with
    /// the reason in error (a storage failure is also noted as the StorageFault).
    static std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                                      std::string& error);

    /// The account that started the program through sudo: only when this process really is
    /// root and SUDO_UID names another account with an absolute home folder; otherwise the
    /// home is empty (a variable alone must not send files elsewhere).
    struct Account {
        std::string home;  // no trailing "/"
        std::string name;  // the account's name
        long uid = -1;
        long gid = -1;
    };
    static Account SudoInvoker();

    /// A desktop and the account that owns it.
    struct DesktopOwner {
        std::string desktop;  // no trailing "/"
        long uid = -1;        // -1: the program's own account
        long gid = -1;
    };

    /// The desktop of the person who started the program, where their reports belong: under
    /// sudo (root with SUDO_UID naming another account) that account's XDG desktop and ids, so
    /// that what is put there can be handed to them; in a host folder the desktop of its
    /// "home" folder; otherwise Desktop().
    static DesktopOwner InvokingUserDesktop();

    /// Creates a new folder of mode 0700 named prefix + random characters inside Temp(),
    /// exclusively; its full path, or empty with the reason in error (a storage failure is also
    /// noted as the StorageFault).
    static std::string CreatePrivateFolder(const std::string& prefix, std::string& error);

    /// Removes a folder that CreatePrivateFolder made, with the files in it; a link inside is
    /// removed, never followed. False when anything stays.
    static bool RemovePrivateFolder(const std::string& folder);

    /// Removes what holders of CreatePrivateFolder(prefix) left behind when they were stopped
    /// before their clean-up (a power cut): the folders in Temp() named prefix and six
    /// characters that this account owns. Call it before anything makes such a folder anew.
    /// The number of folders removed.
    static int RemovePrivateFolders(const std::string& prefix);
};

}  // namespace platform
