#pragma once

// Opens a file or a web address in the desktop's default program (xdg-open), started from an
// argument vector, never through a shell. Run as root from a user's session (sudo), the
// program is started as that user, so that the viewer runs in their session with their
// settings and never as root.

#include "platform/Process.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class DocumentOpener {
public:
    /// Starts a program without waiting for it to end; true when it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, const platform::ProcessOptions& options)>;

    /// The account a document is opened as: -1 for the program's own.
    struct Account {
        long uid = -1;
        long gid = -1;
    };

    /// The default launcher: the program runs in a session of its own (setsid --fork), so it
    /// neither blocks this program nor ends with it.
    static bool StartDetached(const std::vector<std::string>& argv, const platform::ProcessOptions& options);

    explicit DocumentOpener(Launcher launcher = StartDetached);

    /// Opens the file (an absolute path) or web address for the user who started the program.
    /// False (logged) when the opener could not be started or the target is refused.
    bool Open(const wxString& target) const;

    /// The argument vector and environment that open the target as the account.
    static std::vector<std::string> Command(const std::string& target, const Account& account,
                                            platform::ProcessOptions& options);

private:
    Launcher launcher_;
};
